#include "audio/vst/AutomationEchoes.h"

#include <gtest/gtest.h>

#include "tests/support/HostRounding.h"

#include <cstdint>
#include <vector>

// What counts as a host's playback of the values an effect sent it: in order (the last one taken again, too),
// within the host's rounding, however many are on their way, until the echo window after the last value sent
// is over or a value of the host's own comes after them. What the host sets while the user's gesture is open
// for it ends nothing.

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

// What the effect sends and what the host sets, in order: `sent` a value the effect sent, else one the host
// sets and whether it is an echo, and whether the user's gesture is open for the host then; when:
// milliseconds and audio blocks after the case began.
struct EchoStep
{
    bool sent;
    float value;
    bool echo = false;
    std::int64_t ms = 0;
    std::uint64_t blocks = 0;
    bool gestureOpen = false;
};

EchoStep Send(float value, std::int64_t ms = 0, std::uint64_t blocks = 0)
{
    return {true, value, false, ms, blocks};
}

EchoStep Arrive(float value, bool echo, std::int64_t ms = 10, std::uint64_t blocks = 1)
{
    return {false, value, echo, ms, blocks};
}

// A value the host sets before it heard the end of the user's gesture.
EchoStep DuringGesture(float value, bool echo, std::int64_t ms = 10, std::uint64_t blocks = 1)
{
    return {false, value, echo, ms, blocks, true};
}

struct EchoCase
{
    const char* name;
    std::vector<EchoStep> steps;
};

void RunEchoCases(const std::vector<EchoCase>& cases)
{
    for (const EchoCase& c : cases)
    {
        CAutomationEchoes echoes(3);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const EchoStep& step = c.steps[i];
            if (step.sent)
                echoes.Sent(1, step.value, At(step.ms, step.blocks));
            else
                EXPECT_EQ(echoes.IsEcho(1, step.value, At(step.ms, step.blocks), step.gestureOpen), step.echo)
                    << c.name << ": step " << i << ", " << step.value;
        }
    }
}

TEST(AutomationEchoes, TakesTheValuesSentInOrderWhileTheHostKeepsPlayingThemBack)
{
    constexpr auto kWindowBlocks = CAutomationEchoes::kEchoBlocks;
    constexpr auto kWindowMs = CAutomationEchoes::kEchoMs;
    RunEchoCases({
        {"every value played back late",
         {Send(0.1f), Send(0.2f), Send(0.3f), Send(0.4f), Arrive(0.1f, true), Arrive(0.2f, true),
          Arrive(0.3f, true), Arrive(0.4f, true)}},
        {"a value heard several times",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.2f, true), Arrive(0.2f, true), Arrive(0.3f, true),
          Arrive(0.3f, true)}},
        {"the last value only", {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.3f, true)}},
        {"a value sent twice comes back twice",
         {Send(0.1f), Send(0.2f), Send(0.1f), Arrive(0.1f, true), Arrive(0.2f, true), Arrive(0.1f, true)}},
        {"an earlier value after a later echo is the host's",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.2f, true), Arrive(0.1f, false)}},
        // A host plays back in order, then follows its own lane: what comes after its own value is its own.
        {"a value of the host's own ends the awaiting of every value sent before it",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.1f, true), Arrive(0.25f, false), Arrive(0.2f, false),
          Arrive(0.3f, false), Send(0.4f), Arrive(0.4f, true)}},
        {"what the host sets during the gesture ends nothing",
         {Send(0.1f), Send(0.2f), DuringGesture(0.25f, false), Send(0.3f), DuringGesture(0.7f, false),
          Arrive(0.1f, true), Arrive(0.2f, true), Arrive(0.3f, true)}},
        {"a value farther from one sent than a host rounds is not that one",
         {Send(0.5f), DuringGesture(0.5f + 2.0f * CAutomationEchoes::kHostRounding, false),
          Arrive(0.5f, true)}},
        {"a value set back after one of the host's own is the host's",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.2f, true), Arrive(0.3f, true), Arrive(0.2f, false),
          Arrive(0.3f, false)}},
        {"a value set back after one of the host's own, with no echo",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.9f, false, 300, 30), Arrive(0.3f, false, 600, 60)}},
        // A host that records the user's pass (from the value it held when the gesture began) and plays the
        // touched range back at once: its first value is its own, and so is all that follows.
        {"a recorded range played back at once",
         {Send(0.675f), Send(0.65f), Send(0.625f), Send(0.6f), Arrive(0.7f, false, 20, 2),
          Arrive(0.675f, false, 30, 3), Arrive(0.65f, false, 40, 4), Arrive(0.625f, false, 50, 5),
          Arrive(0.6f, false, 60, 6)}},
        // Drags back and forth over one range, with Undo and Redo after each: a drag's echo that repeats a
        // value of an earlier drag, and one that comes after the next drag began, are in order.
        {"drags back and forth over one range",
         {Send(0.52f, 0, 0),
          Send(0.58f, 10, 1),
          Send(0.64f, 20, 2),
          Send(0.70f, 30, 3),
          Arrive(0.52f, true, 35, 4),
          Arrive(0.58f, true, 40, 4),
          Send(0.46f, 200, 20),
          Send(0.70f, 300, 30),
          Arrive(0.64f, true, 310, 31),
          Arrive(0.70f, true, 320, 32),
          Send(0.64f, 400, 40),
          Arrive(0.46f, true, 405, 41),
          Arrive(0.70f, true, 406, 41),
          Send(0.58f, 410, 41),
          Send(0.52f, 420, 42),
          Arrive(0.64f, true, 425, 43),
          Send(0.46f, 430, 43),
          Arrive(0.58f, true, 440, 44),
          Arrive(0.52f, true, 450, 45),
          Arrive(0.46f, true, 460, 46),
          Arrive(0.58f, false, 470, 47)}},
        // Values the host never plays back (a controller's, where the host echoes only the editor's) and a
        // pause longer than the window: the next gesture's echoes are awaited from its own values.
        {"a value never played back and a pause before the next gesture",
         {Send(0.3f, 0, 0), Send(0.8f, 1, 0), Arrive(0.3f, true, 40, 4), Send(0.4f, 5000, 400),
          Send(0.5f, 5100, 410), Arrive(0.4f, true, 5300, 430), Arrive(0.5f, true, 5400, 440)}},
        {"no echo for the window's blocks and milliseconds: the host does not echo",
         {Send(0.1f), Send(0.2f), Arrive(0.2f, false, kWindowMs + 1, kWindowBlocks),
          Arrive(0.2f, false, kWindowMs + 2, kWindowBlocks)}},
        {"the window runs from the last value sent",
         {Send(0.1f, 0, 0), Send(0.2f, kWindowMs - 100, kWindowBlocks),
          Arrive(0.1f, true, kWindowMs + 200, 2 * kWindowBlocks)}},
        {"echoes half a second late at 64-frame blocks",
         {Send(0.1f, 0, 0), Send(0.2f, 10, 7), Send(0.3f, 20, 14), Arrive(0.1f, true, 220, 152),
          Arrive(0.2f, true, 500, 345), Arrive(0.3f, true, 520, 359)}},
        {"many blocks in a short time are still within the window",
         {Send(0.1f), Send(0.2f), Arrive(0.2f, true, kWindowMs, 10 * kWindowBlocks)}},
        {"a long time in few blocks is still within the window",
         {Send(0.1f), Send(0.2f), Arrive(0.2f, true, 3 * kWindowMs, kWindowBlocks - 1)}},
        {"a starved audio thread: seconds in few blocks",
         {Send(0.1f), Send(0.2f), Arrive(0.1f, true, 3 * kWindowMs, 3),
          Arrive(0.2f, true, 3 * kWindowMs, 4)}},
        {"a stalled audio thread is waited for no longer than the most",
         {Send(0.1f), Send(0.2f), Arrive(0.1f, false, CAutomationEchoes::kMaxEchoMs + 1, 1)}},
        {"no block for longer than the window",
         {Send(0.1f), Send(0.2f), Arrive(0.1f, false, kWindowMs + 1, 0)}},
        {"an echo taken begins no window",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.1f, true, kWindowMs - 1, kWindowBlocks - 1),
          Arrive(0.2f, false, kWindowMs + 1, kWindowBlocks),
          Arrive(0.3f, false, kWindowMs + 2, kWindowBlocks)}},
        {"a stalled audio thread is waited for no longer than the most, whatever came back",
         {Send(0.1f), Send(0.2f), Send(0.3f), Arrive(0.1f, true, CAutomationEchoes::kMaxEchoMs - 1, 1),
          Arrive(0.2f, false, CAutomationEchoes::kMaxEchoMs + 1, 2)}},
        {"nothing sent", {Arrive(0.0f, false)}},
    });
}

// A host that keeps what it heard as 7-bit steps, as three decimals or through %g plays every value of a
// drag back rounded, the coarse and the fine (one pixel a move, and a tenth of that with Shift), and the
// value Undo and Redo sent: each is its echo. A value of the host's farther away is its own.
TEST(AutomationEchoes, TakesAValuePlayedBackRoundedByTheHost)
{
    using Orvik::Testing::HostRounding;
    struct Rounding
    {
        const char* name;
        HostRounding rounding;
    };
    const Rounding roundings[] = {{"7-bit steps", HostRounding::kSteps127},
                                  {"three decimals", HostRounding::kThreeDecimals},
                                  {"%g", HostRounding::kShortestText}};
    // Positions of a knob of 200 steps: some are not the float nearest their decimal text (71 / 200).
    const auto position = [](int n) { return static_cast<float>(n) / 200.0f; };
    for (const Rounding& rounding : roundings)
        for (const float step : {1.0f, 0.1f})
        {
            CAutomationEchoes echoes(1);
            std::vector<float> values;
            for (int move = 0; move < 12; ++move)
                values.push_back(position(64) + step * static_cast<float>(move) / 200.0f);
            values.push_back(position(64)); // Undo
            values.push_back(values[11]);   // Redo
            values.push_back(position(71));
            std::uint64_t block = 0;
            for (const float value : values)
                echoes.Sent(0, value, At(static_cast<std::int64_t>(block), block));
            for (const float value : values)
            {
                ++block;
                EXPECT_TRUE(echoes.IsEcho(0, Orvik::Testing::KeptAs(rounding.rounding, value),
                                          At(static_cast<std::int64_t>(block), block)))
                    << rounding.name << ", moves of " << step << " positions: " << value << " played back as "
                    << Orvik::Testing::KeptAs(rounding.rounding, value);
            }
            EXPECT_FALSE(
                echoes.IsEcho(0, Orvik::Testing::KeptAs(rounding.rounding, position(90)), At(100, 100)))
                << rounding.name;
        }
}

// A value sent after the echo was over is awaited for a window of its own, and the old echo's last value is
// no echo then (here set while the new gesture is open for the host, so that it ends nothing).
TEST(AutomationEchoes, AValueSentAfterTheEchoBeginsAWindowOfItsOwn)
{
    constexpr std::int64_t kLater = 5000;
    CAutomationEchoes echoes(1);
    echoes.Sent(0, 0.1f, At(0, 0));
    EXPECT_TRUE(echoes.IsEcho(0, 0.1f, At(20, 2)));
    echoes.Sent(0, 0.2f, At(kLater, 5000));
    EXPECT_FALSE(echoes.IsEcho(0, 0.1f, At(kLater + 20, 5002), true));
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

// A host that sets one value every block, a value the drag passed through: a Touch host back on its lane
// after the gesture, or an echo that comes again and again. It is taken for the echo for the window after
// the last value sent (a second and 8 blocks), never longer, and is the host's from then on.
TEST(AutomationEchoes, AValueSetEveryBlockIsAwaitedNoLongerThanTheWindow)
{
    for (const std::int64_t msPerBlock :
         {std::int64_t{1}, std::int64_t{12}, std::int64_t{46}, std::int64_t{400}})
    {
        CAutomationEchoes echoes(1);
        // Through 0.5 and on, the last value sent at block 10.
        for (int n = 0; n <= 10; ++n)
            echoes.Sent(0, 0.55f - 0.01f * static_cast<float>(n),
                        At(msPerBlock * n, static_cast<std::uint64_t>(n)));
        int taken = 0;
        std::uint64_t firstObeyed = 0;
        for (std::uint64_t block = 11; block < 3000 && firstObeyed == 0; ++block)
        {
            const auto ms = msPerBlock * static_cast<std::int64_t>(block);
            if (echoes.IsEcho(0, 0.5f, At(ms, block)))
                ++taken;
            else
                firstObeyed = block;
        }
        ASSERT_NE(firstObeyed, 0u) << msPerBlock << " ms a block: the lane was never obeyed";
        const std::int64_t after = msPerBlock * static_cast<std::int64_t>(firstObeyed - 10);
        EXPECT_GT(after, CAutomationEchoes::kEchoMs) << msPerBlock << " ms a block";
        EXPECT_GE(firstObeyed - 10, CAutomationEchoes::kEchoBlocks) << msPerBlock << " ms a block";
        EXPECT_LE(after, CAutomationEchoes::kEchoMs +
                             std::max<std::int64_t>(msPerBlock, msPerBlock * CAutomationEchoes::kEchoBlocks))
            << msPerBlock << " ms a block: obeyed " << after << " ms after the last value sent";
        EXPECT_GT(taken, 0) << msPerBlock << " ms a block";
        // Once obeyed, the lane stays the host's.
        for (std::uint64_t block = firstObeyed + 1; block < firstObeyed + 20; ++block)
            EXPECT_FALSE(echoes.IsEcho(0, 0.5f, At(msPerBlock * static_cast<std::int64_t>(block), block)));
    }
}

// A pointer of a thousand moves a second dragging for a second, a host that plays back every value a few
// blocks late and sets its own value now and then while the gesture is open for it: every value sent is told
// apart, in order, the host's never.
TEST(AutomationEchoes, EveryValueOfASecondsFastDragIsToldApart)
{
    constexpr int kMoves = 1000;
    constexpr int kLateBlocks = 4;
    constexpr int kMovesPerBlock = 46;
    const auto value = [](int n) { return static_cast<float>(n) / 2048.0f; };
    CAutomationEchoes echoes(1);
    int echoed = 0;
    int hosts = 0;
    int hostsSet = 0;
    for (int n = 0; n < kMoves + kLateBlocks * kMovesPerBlock; ++n)
    {
        const auto block = static_cast<std::uint64_t>(n / kMovesPerBlock);
        if (n < kMoves)
            echoes.Sent(0, value(n), At(n, block));
        const int late = n - kLateBlocks * kMovesPerBlock;
        if (late < 0)
            continue;
        echoed += echoes.IsEcho(0, value(late), At(n, block)) ? 1 : 0;
        if (late % 100 == 0 && n < kMoves)
        {
            ++hostsSet;
            hosts += echoes.IsEcho(0, 0.9f, At(n, block), true) ? 0 : 1;
        }
    }
    EXPECT_EQ(echoed, kMoves);
    EXPECT_EQ(hosts, hostsSet);
    EXPECT_GT(hostsSet, 0);
}

// More values on their way than the record holds: the newest kSlots are echoes, older ones not (here set while
// the gesture is open for the host, so that they end nothing).
TEST(AutomationEchoes, KeepsTheNewestValuesOnly)
{
    CAutomationEchoes echoes(1);
    const auto slots = static_cast<int>(CAutomationEchoes::kSlots);
    // The older values apart from the newer by more than a host rounds.
    const auto value = [&](int n)
    { return n < slots ? 0.1f : 0.5f + static_cast<float>(n - slots) / 65536.0f; };
    for (int n = 0; n < 2 * slots; ++n)
        echoes.Sent(0, value(n), At(0, 0));
    EXPECT_FALSE(echoes.IsEcho(0, value(slots - 1), At(1, 1), true));
    EXPECT_TRUE(echoes.IsEcho(0, value(slots), At(1, 1)));
    EXPECT_TRUE(echoes.IsEcho(0, value(2 * slots - 1), At(1, 1)));
}

} // namespace
} // namespace OrvikExt::VSTPlugin
