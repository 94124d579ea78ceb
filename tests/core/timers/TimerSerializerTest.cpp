/*
 * Tests the serializer that puts many periodic commands onto a single registration with a base
 * timer provider. The expected schedules fit a base period equal to the greatest common divisor of
 * the entries' periods, each rounded up to a multiple of 10 ms, with each entry running when the
 * base ticks it has seen add up to its period. TickLog turns a run of fake base ticks into a
 * string such as "|a|b|", so a whole schedule is compared at once. Further cases cover duplicate
 * entries, resetting elapsed time, the enabled state, moving to another provider, changes made
 * during a tick and deletion from a tick.
 */
#include "core/timers/TimerSerializer.h"
#include "tests/core/threads/ThreadTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

namespace Orvik::System
{
namespace
{

using Core::ICommand;
using Testing::CFakeTimerProvider;
using Testing::CFunctionCommand;
using Testing::CTrackedCommand;

// Appends its name to a shared log when it runs.
class CLoggingCommand : public ICommand
{
public:
    CLoggingCommand(std::string& log, char name) : m_log(log), m_name(name) {}
    void Execute() override { m_log += m_name; }

private:
    std::string& m_log;
    char m_name;
};

// Runs the base ticks and reports what ran in each, ticks separated by '|'.
std::string TickLog(CFakeTimerProvider& base, std::string& log, int ticks)
{
    std::string result;
    for (int i = 0; i < ticks; ++i)
    {
        // log is cleared before each tick so each segment holds only that tick's runs, and the '|'
        // marks the tick even when nothing ran.
        log.clear();
        base.Tick();
        result += log + "|";
    }
    return result;
}

TEST(CTimerSerializerTest, RoundsPeriodsUpToMultiplesOfTenMilliseconds)
{
    struct Case
    {
        int periodMs;
        int baseTickMs;
    };
    // Zero and negative periods still tick at 10 ms and others round up to the next multiple of
    // 10, e.g. 33 to 40; INT_MAX expects 2147483640, the largest multiple of 10 an int holds.
    const Case cases[] = {{0, 10},
                          {-5, 10},
                          {5, 10},
                          {9, 10},
                          {10, 10},
                          {11, 20},
                          {15, 20},
                          {25, 30},
                          {33, 40},
                          {100, 100},
                          {INT_MAX, 2147483640}};
    for (const Case& c : cases)
    {
        CFakeTimerProvider base;
        CTimerSerializer serializer(&base);
        EXPECT_EQ(base.Count(), 0);
        CFunctionCommand command([] {});
        serializer.AddTimer(c.periodMs, &command);
        EXPECT_EQ(base.PeriodOf(&serializer), c.baseTickMs) << c.periodMs << " ms";
        EXPECT_EQ(base.Count(), 1);
    }
}

TEST(CTimerSerializerTest, BaseTimerTicksAtTheGreatestCommonDivisorOfThePeriods)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    CFunctionCommand first([] {});
    CFunctionCommand second([] {});
    CFunctionCommand third([] {});

    serializer.AddTimer(25, &first);
    // 25 rounds up to 30; adding 40 makes the base gcd(30, 40) = 10.
    EXPECT_EQ(base.PeriodOf(&serializer), 30);
    serializer.AddTimer(40, &second);
    EXPECT_EQ(base.PeriodOf(&serializer), 10);

    ICommand* removed = &second;
    serializer.RemoveTimer(removed, false);
    // Removing without destroy leaves the caller's pointer as it was.
    EXPECT_EQ(removed, &second);
    EXPECT_EQ(base.PeriodOf(&serializer), 30);

    serializer.AddTimer(60, &second);
    serializer.AddTimer(90, &third);
    // gcd(30, 60, 90) = 30; removing first leaves gcd(60, 90) = 30, and removing third then leaves
    // 60.
    EXPECT_EQ(base.PeriodOf(&serializer), 30);
    removed = &first;
    serializer.RemoveTimer(removed, false);
    EXPECT_EQ(base.PeriodOf(&serializer), 30);
    removed = &third;
    serializer.RemoveTimer(removed, false);
    EXPECT_EQ(base.PeriodOf(&serializer), 60);

    removed = &second;
    serializer.RemoveTimer(removed, false);
    // With no entries left the serializer holds no registration with the base.
    EXPECT_EQ(base.Count(), 0);

    // Starting over from no entries takes the new period as it is.
    serializer.AddTimer(20, &first);
    EXPECT_EQ(base.PeriodOf(&serializer), 20);
    EXPECT_EQ(base.Count(), 1);
}

TEST(CTimerSerializerTest, EachEntryRunsWhenItsPeriodIsReached)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::string log;
    CLoggingCommand a(log, 'a');
    CLoggingCommand b(log, 'b');
    serializer.AddTimer(20, &a);
    serializer.AddTimer(30, &b);
    // With a 10 ms base, a (20 ms) runs on ticks 2, 4 and 6 and b (30 ms) on ticks 3 and 6.
    EXPECT_EQ(TickLog(base, log, 6), "|a|b|a||ab|");
}

TEST(CTimerSerializerTest, SameCommandTwiceHasTwoEntriesAndRemovalTakesTheFirst)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::string log;
    CLoggingCommand a(log, 'a');
    serializer.AddTimer(10, &a);
    serializer.AddTimer(20, &a);
    // Periods 10 and 20 share a 10 ms base, so a runs once on tick 1 and twice on tick 2.
    EXPECT_EQ(TickLog(base, log, 2), "a|aa|");
    ICommand* removed = &a;
    // The first entry added, the 10 ms one, is removed, so the base rises to 20 and a runs once
    // per tick.
    serializer.RemoveTimer(removed, false);
    EXPECT_EQ(base.PeriodOf(&serializer), 20);
    EXPECT_EQ(TickLog(base, log, 2), "a|a|");
}

TEST(CTimerSerializerTest, ResetElapsedRestartsEveryPeriod)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::string log;
    CLoggingCommand fast(log, 'f');
    CLoggingCommand slow(log, 's');
    serializer.AddTimer(10, &fast);
    serializer.AddTimer(30, &slow);
    EXPECT_EQ(TickLog(base, log, 2), "f|f|");
    serializer.ResetElapsed();
    // slow had counted 20 ms; after the reset it needs three more ticks, so 's' comes on the third
    // tick instead of the first.
    EXPECT_EQ(TickLog(base, log, 4), "f|f|fs|f|");
}

TEST(CTimerSerializerTest, DisabledSerializerKeepsEntriesAndRegistersAgainWhenEnabled)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    int changes = 0;
    CFunctionCommand changed([&] { ++changes; });
    serializer.GetEnableChangedEvent()->AddListener(&changed);
    std::string log;
    CLoggingCommand a(log, 'a');
    CLoggingCommand b(log, 'b');
    CLoggingCommand c(log, 'c');

    EXPECT_TRUE(serializer.IsEnabled());
    serializer.AddTimer(10, &a);
    // A new tick moves the registration by disabling and enabling.
    EXPECT_EQ(changes, 2);
    serializer.AddTimer(30, &b);
    // The 30 ms entry keeps the 10 ms base, so no further change is fired.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TickLog(base, log, 2), "a|a|");

    // Disabling fires the event and drops the base registration; the repeated Enable(false) fires
    // nothing.
    serializer.Enable(false);
    EXPECT_FALSE(serializer.IsEnabled());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(base.Count(), 0);
    serializer.Enable(false);
    EXPECT_EQ(changes, 3);
    // An entry added while disabled is kept but does not register with the base.
    serializer.AddTimer(5, &c);
    EXPECT_EQ(base.Count(), 0);

    serializer.Enable(true);
    EXPECT_EQ(changes, 4);
    // Enabled again at gcd(10, 30, 10), c's 5 ms having rounded up to 10.
    EXPECT_EQ(base.PeriodOf(&serializer), 10);
    // b kept the 20 ms it had counted before.
    EXPECT_EQ(TickLog(base, log, 1), "abc|");
    serializer.GetEnableChangedEvent()->RemoveListener(&changed);
}

TEST(CTimerSerializerTest, EnablingWithoutEntriesRegistersNothing)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    serializer.Enable(false);
    serializer.Enable(true);
    // Enabling with no entries never calls AddTimer on the base.
    EXPECT_EQ(base.Count(), 0);
    EXPECT_EQ(base.Adds(), 0);
}

TEST(CTimerSerializerTest, SetTimerProviderMovesTheRegistration)
{
    CFakeTimerProvider first;
    CFakeTimerProvider second;
    CTimerSerializer serializer(&first);
    std::string log;
    CLoggingCommand a(log, 'a');
    serializer.AddTimer(20, &a);
    // The registration leaves the first provider and is made on the second at the same period, and
    // the serializer stays enabled.
    serializer.SetTimerProvider(&second);
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.PeriodOf(&serializer), 20);
    EXPECT_TRUE(serializer.IsEnabled());
    EXPECT_EQ(TickLog(second, log, 1), "a|");
}

TEST(CTimerSerializerTest, ChangesMadeByACommandDuringTheTickApplyFromTheNextOne)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::string log;
    CLoggingCommand b(log, 'b');
    CLoggingCommand d(log, 'd');
    bool acted = false;
    CFunctionCommand c([&] { log += 'c'; });
    CFunctionCommand a(
        [&]
        {
            log += 'a';
            // acted makes the changes happen only on the first tick; later ticks just log 'a'.
            if (acted)
                return;
            acted = true;
            ICommand* removed = &b;
            serializer.RemoveTimer(removed, false);
            serializer.AddTimer(10, &d);
            removed = &c;
            serializer.RemoveTimer(removed, false);
            serializer.AddTimer(10, &c);
        });
    serializer.AddTimer(10, &a);
    serializer.AddTimer(10, &b);
    serializer.AddTimer(10, &c);
    // On tick 1 the removed b and c are skipped though due, while d and the re-added c wait for
    // tick 2 and then run after a in the order they were added.
    EXPECT_EQ(TickLog(base, log, 2), "a|adc|");
}

TEST(CTimerSerializerTest, CommandMayRemoveItselfAndThenIsNotRunAgain)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::string log;
    CLoggingCommand b(log, 'b');
    CFunctionCommand* self = nullptr;
    CFunctionCommand a(
        [&]
        {
            log += 'a';
            ICommand* removed = self;
            // a removes its own entry mid-tick; b still runs in that tick and a never runs again.
            serializer.RemoveTimer(removed, false);
        });
    self = &a;
    serializer.AddTimer(10, &a);
    serializer.AddTimer(10, &b);
    EXPECT_EQ(TickLog(base, log, 2), "ab|b|");
}

TEST(CTimerSerializerTest, DestroyedByItsOwnCommandEndsTheTickAndUnregisters)
{
    CFakeTimerProvider base;
    // Allocated on the heap so a command can delete it during the tick.
    auto* serializer = new CTimerSerializer(&base);
    std::string log;
    CLoggingCommand b(log, 'b');
    CFunctionCommand a(
        [&]
        {
            log += 'a';
            // Deleting the serializer from its own tick ends that tick, so b never runs, and the
            // base registration goes with it.
            delete serializer;
        });
    serializer->AddTimer(10, &a);
    serializer->AddTimer(10, &b);
    EXPECT_EQ(TickLog(base, log, 1), "a|");
    EXPECT_EQ(base.Count(), 0);
}

TEST(CTimerSerializerTest, DestructorUnregistersOnlyWhenRegistered)
{
    CFakeTimerProvider base;
    CFunctionCommand a([] {});
    {
        CTimerSerializer serializer(&base);
        serializer.AddTimer(10, &a);
        EXPECT_EQ(base.Count(), 1);
    }
    EXPECT_EQ(base.Count(), 0);

    int removes = 0;
    {
        CTimerSerializer serializer(&base);
        serializer.AddTimer(10, &a);
        // Once disabled it is already unregistered, so the destructor makes no further RemoveTimer
        // call.
        serializer.Enable(false);
        removes = base.Removes();
    }
    EXPECT_EQ(base.Removes(), removes);
}

TEST(CTimerSerializerTest, RemoveTimerWithDestroyDestroysTheCommand)
{
    CFakeTimerProvider base;
    CTimerSerializer serializer(&base);
    std::atomic<int> runs{0};
    std::atomic<int> destructions{0};
    ICommand* registered = new CTrackedCommand(runs, destructions);
    ICommand* unknown = new CTrackedCommand(runs, destructions);
    serializer.AddTimer(10, registered);
    // With destroy true the command is deleted and the pointer nulled, whether it was registered
    // or, like unknown, never was.
    serializer.RemoveTimer(registered, true);
    serializer.RemoveTimer(unknown, true);
    EXPECT_EQ(registered, nullptr);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(destructions, 2);
    ICommand* none = nullptr;
    // A null pointer with destroy true is accepted.
    serializer.RemoveTimer(none, true);
    EXPECT_EQ(base.Count(), 0);
}

} // namespace
} // namespace Orvik::System
