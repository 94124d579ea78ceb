/*
 * Tests CMIDICCMessage, its timer proxy CConstMIDICCMessageTimerProxy, and the sizes of
 * CMIDIController's lists. SetMessage fires the changed event on a real change, or whenever it is
 * forced. The proxy gathers the source's changes and reports them once per timer tick, and its
 * timer is created and removed along with the proxy.
 */
#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDIController.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;

// A message to hand to SetMessage.
class CMessage : public CMIDICCMessage
{
public:
    // Builds a message through the setters, so it can be handed to SetMessage as a source.
    CMessage(int channel, int number, int value)
    {
        SetChannel(channel);
        SetNumber(number);
        SetValue(value);
    }
};

TEST(MIDICCMessageTest, SetMessageFiresOnceUnlessEqualWithoutForce)
{
    CMIDICCMessage message;
    EXPECT_EQ(message.GetChannel(), 0);
    EXPECT_EQ(message.GetNumber(), 0);
    EXPECT_EQ(message.GetValue(), 0);
    CEventCounter changed(message.GetChangedEvent());

    message.SetMessage(CMessage(2, 7, 100), false);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(message.GetChannel(), 2);
    EXPECT_EQ(message.GetNumber(), 7);
    EXPECT_EQ(message.GetValue(), 100);
    message.SetMessage(CMessage(2, 7, 100), false);
    // An equal message without force fires nothing; forced, it fires even though nothing changed.
    EXPECT_EQ(changed.Count(), 1);
    message.SetMessage(CMessage(2, 7, 100), true);
    EXPECT_EQ(changed.Count(), 2);
    message.SetValue(100);
    message.SetChannel(2);
    // The single setters fire only on a real change, and 100 and 2 are already held.
    EXPECT_EQ(changed.Count(), 2);
    message.SetValue(101);
    EXPECT_EQ(changed.Count(), 3);
}

TEST(MIDICCMessageTest, ProxyFoldsChangesIntoOneNotificationPerTick)
{
    Orvik::Testing::CFakeTimerProvider timers;
    CMIDICCMessage source;
    CConstMIDICCMessageTimerProxy proxy(&source, &timers);
    // The proxy starts its timer with a period of 50, which is also its refresh time.
    EXPECT_EQ(timers.Period(), 50);
    EXPECT_EQ(proxy.GetRefreshTime(), 50);
    CEventCounter changed(proxy.GetChangedEvent());

    for (int value = 1; value <= 10; ++value)
        source.SetMessage(CMessage(1, 20, value), true);
    // Ten forced changes before a tick fire nothing on the proxy; then one tick brings one
    // notification with the last value, 10.
    EXPECT_EQ(changed.Count(), 0);
    timers.Tick();
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(proxy.GetValue(), 10);
    EXPECT_EQ(proxy.GetNumber(), 20);
    timers.Tick();
    // A tick with no source change fires nothing.
    EXPECT_EQ(changed.Count(), 1);

    // The same message forced again is news for the proxy too.
    source.SetMessage(CMessage(1, 20, 10), true);
    timers.Tick();
    // The forced repeat counts as news at the next tick.
    EXPECT_EQ(changed.Count(), 2);
}

TEST(MIDICCMessageTest, ProxyReplacesItsTimerAndLeavesTheSourceWhenDestroyed)
{
    Orvik::Testing::CFakeTimerProvider timers;
    CMIDICCMessage source;
    {
        CConstMIDICCMessageTimerProxy proxy(&source, &timers);
        proxy.SetRefreshTime(100);
        EXPECT_EQ(proxy.GetRefreshTime(), 100);
        EXPECT_EQ(timers.Count(), 1);
        // Changing the refresh time replaces the timer rather than adding one: there is still one
        // timer, now at 100.
        EXPECT_EQ(timers.Period(), 100);
    }
    // Destroying the proxy removes its timer.
    EXPECT_EQ(timers.Count(), 0);
    // No listener is left behind: a change after the proxy's death touches nothing (ASan would see it).
    source.SetMessage(CMessage(3, 4, 5), true);
}

TEST(MIDIControllerTest, SizesFollowTheParameterCounts)
{
    CMIDIController controller(9, 0);
    EXPECT_EQ(controller.GetInputCCSettings().GetCount(), 9);
    EXPECT_EQ(controller.GetOutputCCSettings().GetCount(), 0);
    EXPECT_EQ(controller.GetAutomationSettings().GetCount(), 0);
    // The mutable and const accessors give the same item.
    EXPECT_EQ(&controller.GetInputCCSettings().GetItem(3),
              &static_cast<const CMIDIController&>(controller).GetInputCCSettings().GetConstItem(3));
    const IMIDICCSetting& input = controller.GetInputCCSettings().GetConstItem(8);
    // A new input setting is off and has a linear curve.
    EXPECT_FALSE(input.IsEnabled());
    EXPECT_EQ(input.GetCurve(), DataModel::Objects::kValueCurveLinear);
    EXPECT_EQ(controller.GetLastMessage().GetValue(), 0);

    CMIDIController outputs(1, 3);
    EXPECT_EQ(outputs.GetOutputCCSettings().GetCount(), 3);
    ASSERT_EQ(outputs.GetAutomationSettings().GetCount(), 3);
    // The automation settings follow the output count and start enabled.
    EXPECT_TRUE(outputs.GetAutomationSettings().GetConstItem(2).IsEnabled());
}

} // namespace
} // namespace Orvik::Audio::Plugin
