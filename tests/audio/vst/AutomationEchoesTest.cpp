#include "audio/vst/AutomationEchoes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What counts as a host's playback of the values an effect sent it: in order (the last one taken again, too),
// within a second of the last one sent, until a value of the host's own.

namespace OrvikExt::VSTPlugin
{
namespace
{

constexpr std::int64_t kEchoStart = 50000;

// A value the host sets, and whether it is an echo, `at` milliseconds after the last value sent.
struct EchoArrival
{
    float value;
    bool echo;
    std::int64_t at = 10;
};

struct EchoCase
{
    const char* name;
    std::vector<float> sent;
    std::vector<EchoArrival> arrivals;
};

TEST(AutomationEchoes, TakesTheValuesSentInOrderUntilTheHostsOwnOrASecondLater)
{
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
        {"the host's own value ends the echo",
         {0.1f, 0.2f, 0.3f},
         {{0.1f, true}, {0.25f, false}, {0.2f, false}, {0.3f, false}}},
        {"a value near one sent is not that one", {0.5f}, {{0.50001f, false}, {0.5f, false}}},
        {"a second after the last send", {0.1f, 0.2f}, {{0.1f, true, 1000}, {0.2f, false, 1001}}},
        {"nothing sent", {}, {{0.0f, false}}},
    };
    for (const EchoCase& c : cases)
    {
        CAutomationEchoes echoes(3);
        for (const float value : c.sent)
            echoes.Sent(1, value, kEchoStart);
        for (const EchoArrival& arrival : c.arrivals)
            EXPECT_EQ(echoes.IsEcho(1, arrival.value, kEchoStart + arrival.at), arrival.echo)
                << c.name << ": " << arrival.value;
    }
}

TEST(AutomationEchoes, EachParameterHasItsOwnRecord)
{
    CAutomationEchoes echoes(2);
    echoes.Sent(0, 0.5f, kEchoStart);
    echoes.Sent(1, 0.5f, kEchoStart);
    EXPECT_FALSE(echoes.IsEcho(1, 0.7f, kEchoStart)) << "the host's own value ends parameter 1's echo";
    EXPECT_TRUE(echoes.IsEcho(0, 0.5f, kEchoStart));
    EXPECT_FALSE(echoes.IsEcho(1, 0.5f, kEchoStart));
    // Outside the records: nothing is an echo, nothing is kept.
    echoes.Sent(2, 0.5f, kEchoStart);
    echoes.Sent(-1, 0.5f, kEchoStart);
    EXPECT_FALSE(echoes.IsEcho(2, 0.5f, kEchoStart));
    EXPECT_FALSE(echoes.IsEcho(-1, 0.5f, kEchoStart));
}

// More values than the record holds: the newest kSlots are echoes, older ones are the host's.
TEST(AutomationEchoes, KeepsTheNewestValuesOnly)
{
    CAutomationEchoes echoes(1);
    const auto slots = static_cast<int>(CAutomationEchoes::kSlots);
    const auto value = [](int n) { return static_cast<float>(n) / 1024.0f; };
    for (int n = 0; n < 3 * slots; ++n)
        echoes.Sent(0, value(n), kEchoStart);
    EXPECT_FALSE(echoes.IsEcho(0, value(2 * slots - 1), kEchoStart));

    for (int n = 0; n < 3 * slots; ++n)
        echoes.Sent(0, value(n), kEchoStart);
    EXPECT_TRUE(echoes.IsEcho(0, value(2 * slots), kEchoStart));
    EXPECT_TRUE(echoes.IsEcho(0, value(3 * slots - 1), kEchoStart));
}

} // namespace
} // namespace OrvikExt::VSTPlugin
