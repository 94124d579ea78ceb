#include "audio/vst/AutomationEchoes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What counts as a host's playback of the values an effect sent it: in order (the last one taken again, too),
// whatever the host sets between them, however many are on their way, until the host plays nothing back for
// the echo window.

namespace OrvikExt::VSTPlugin
{
namespace
{

constexpr std::int64_t kEchoStart = 50000;
constexpr std::uint64_t kBlockStart = 7000;

CEchoClock At(std::int64_t ms, std::uint64_t blocks)
{
    return {kEchoStart + ms, kBlockStart + blocks};
}

// A value the host sets, whether it is an echo, and when: milliseconds and audio blocks after the values
// were sent.
struct EchoArrival
{
    float value;
    bool echo;
    std::int64_t ms = 10;
    std::uint64_t blocks = 1;
};

struct EchoCase
{
    const char* name;
    std::vector<float> sent;
    std::vector<EchoArrival> arrivals;
};

TEST(AutomationEchoes, TakesTheValuesSentInOrderWhileTheHostKeepsPlayingThemBack)
{
    constexpr auto kWindowBlocks = CAutomationEchoes::kEchoBlocks;
    constexpr auto kWindowMs = CAutomationEchoes::kMinEchoMs;
    const EchoCase cases[] = {
        {"every value played back late",
         {0.1f, 0.2f, 0.3f, 0.4f},
         {{0.1f, true}, {0.2f, true}, {0.3f, true}, {0.4f, true}}},
        {"a value heard several times",
         {0.1f, 0.2f, 0.3f},
         {{0.2f, true}, {0.2f, true}, {0.3f, true}, {0.3f, true}}},
        {"the last value only", {0.1f, 0.2f, 0.3f}, {{0.3f, true}}},
        {"a value sent twice comes back twice",
         {0.1f, 0.2f, 0.1f},
         {{0.1f, true}, {0.2f, true}, {0.1f, true}}},
        {"an earlier value after a later echo is the host's",
         {0.1f, 0.2f, 0.3f},
         {{0.2f, true}, {0.1f, false}}},
        {"the echoes after the host's own value are still echoes",
         {0.1f, 0.2f, 0.3f},
         {{0.1f, true}, {0.25f, false}, {0.2f, true}, {0.3f, true}}},
        {"a value near one sent is not that one", {0.5f}, {{0.50001f, false}, {0.5f, true}}},
        {"after the last echo, an earlier value is the host's",
         {0.1f, 0.2f, 0.3f},
         {{0.2f, true}, {0.3f, true}, {0.2f, false}, {0.3f, true}}},
        {"no echo for the window's blocks and milliseconds: the host does not echo",
         {0.1f, 0.2f},
         {{0.2f, false, kWindowMs + 1, kWindowBlocks}, {0.2f, false, kWindowMs + 2, kWindowBlocks}}},
        {"many blocks in a short time are still within the window",
         {0.1f, 0.2f},
         {{0.2f, true, kWindowMs, 10 * kWindowBlocks}}},
        {"a long time in few blocks is still within the window",
         {0.1f, 0.2f},
         {{0.2f, true, CAutomationEchoes::kLifetimeMs, kWindowBlocks - 1}}},
        {"a starved audio thread: seconds in few blocks",
         {0.1f, 0.2f},
         {{0.1f, true, 3 * CAutomationEchoes::kLifetimeMs, 3},
          {0.2f, true, 3 * CAutomationEchoes::kLifetimeMs, 4}}},
        {"a stalled audio thread is waited for no longer than the most",
         {0.1f, 0.2f},
         {{0.1f, false, CAutomationEchoes::kMaxEchoMs + 1, 1}}},
        {"no block for longer than the lifetime",
         {0.1f, 0.2f},
         {{0.1f, false, CAutomationEchoes::kLifetimeMs + 1, 0}}},
        {"each echo begins the window again",
         {0.1f, 0.2f, 0.3f},
         {{0.1f, true, kWindowMs - 1, kWindowBlocks - 1},
          {0.2f, true, 2 * kWindowMs - 2, 2 * kWindowBlocks - 2},
          {0.3f, true, 3 * kWindowMs - 3, 3 * kWindowBlocks - 3},
          {0.3f, false, 4 * kWindowMs, 4 * kWindowBlocks}}},
        {"nothing sent", {}, {{0.0f, false}}},
    };
    for (const EchoCase& c : cases)
    {
        CAutomationEchoes echoes(3);
        for (const float value : c.sent)
            echoes.Sent(1, value, At(0, 0));
        for (const EchoArrival& arrival : c.arrivals)
            EXPECT_EQ(echoes.IsEcho(1, arrival.value, At(arrival.ms, arrival.blocks)), arrival.echo)
                << c.name << ": " << arrival.value;
    }
}

// A value sent after the echo was over is awaited for a window of its own, and the old echo's last value is
// no echo then.
TEST(AutomationEchoes, AValueSentAfterTheEchoBeginsAWindowOfItsOwn)
{
    constexpr std::int64_t kLater = 5000;
    CAutomationEchoes echoes(1);
    echoes.Sent(0, 0.1f, At(0, 0));
    EXPECT_TRUE(echoes.IsEcho(0, 0.1f, At(20, 2)));
    echoes.Sent(0, 0.2f, At(kLater, 5000));
    EXPECT_FALSE(echoes.IsEcho(0, 0.1f, At(kLater + 20, 5002)));
    EXPECT_TRUE(echoes.IsEcho(0, 0.2f, At(kLater + 20, 5002)));
}

TEST(AutomationEchoes, EachParameterHasItsOwnRecord)
{
    CAutomationEchoes echoes(2);
    echoes.Sent(0, 0.5f, At(0, 0));
    echoes.Sent(1, 0.5f, At(0, 0));
    echoes.Sent(1, 0.6f, At(0, 0));
    EXPECT_TRUE(echoes.IsEcho(1, 0.6f, At(1, 1)));
    EXPECT_TRUE(echoes.IsEcho(0, 0.5f, At(1, 1))) << "parameter 1's echo passed parameter 0's";
    EXPECT_FALSE(echoes.IsEcho(1, 0.5f, At(1, 1)));
    // Outside the records: nothing is an echo, nothing is kept.
    echoes.Sent(2, 0.5f, At(0, 0));
    echoes.Sent(-1, 0.5f, At(0, 0));
    EXPECT_FALSE(echoes.IsEcho(2, 0.5f, At(1, 1)));
    EXPECT_FALSE(echoes.IsEcho(-1, 0.5f, At(1, 1)));
}

// A pointer of a thousand moves a second dragging for a second, a host that plays back every value a few
// blocks late and sets its own value now and then: every value sent is told apart, in order, the host's
// never.
TEST(AutomationEchoes, EveryValueOfASecondsFastDragIsToldApart)
{
    constexpr int kMoves = 1000;
    constexpr int kLateBlocks = 4;
    constexpr int kMovesPerBlock = 46;
    const auto value = [](int n) { return static_cast<float>(n) / 2048.0f; };
    CAutomationEchoes echoes(1);
    int echoed = 0;
    int hosts = 0;
    for (int n = 0; n < kMoves + kLateBlocks * kMovesPerBlock; ++n)
    {
        const auto block = static_cast<std::uint64_t>(n / kMovesPerBlock);
        if (n < kMoves)
            echoes.Sent(0, value(n), At(n, block));
        const int late = n - kLateBlocks * kMovesPerBlock;
        if (late < 0)
            continue;
        echoed += echoes.IsEcho(0, value(late), At(n, block)) ? 1 : 0;
        if (late % 100 == 0)
            hosts += echoes.IsEcho(0, 0.9f, At(n, block)) ? 0 : 1;
    }
    EXPECT_EQ(echoed, kMoves);
    EXPECT_EQ(hosts, kMoves / 100);
}

// More values on their way than the record holds: the newest kSlots are echoes, older ones the host's.
TEST(AutomationEchoes, KeepsTheNewestValuesOnly)
{
    CAutomationEchoes echoes(1);
    const auto slots = static_cast<int>(CAutomationEchoes::kSlots);
    const auto value = [](int n) { return static_cast<float>(n) / 65536.0f; };
    for (int n = 0; n < 2 * slots; ++n)
        echoes.Sent(0, value(n), At(0, 0));
    EXPECT_FALSE(echoes.IsEcho(0, value(slots - 1), At(1, 1)));
    EXPECT_TRUE(echoes.IsEcho(0, value(slots), At(1, 1)));
    EXPECT_TRUE(echoes.IsEcho(0, value(2 * slots - 1), At(1, 1)));
}

} // namespace
} // namespace OrvikExt::VSTPlugin
