/*
 * Checks TCaptureObjectLink as a plain copy from a read-only float object to a writable one. The
 * fixture ranges both parameters 0..10 with the source at 3 and the destination at 0. The link
 * copies and forwards gestures only while enabled. Enabling transfers the current value unless the
 * link triggers on modify. Pausing holds changes back until resumption, and replacing or dropping
 * an end keeps the enabled flag. The tests also pin how gestures are begun and ended on the
 * destination when the link is enabled, paused or reconnected mid-gesture.
 */
#include "datamodel/links/CaptureObjectLink.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using CopyLink =
    TCaptureObjectLink<TIConstCaptureObject<float, IConstParamInfo>, TICaptureObject<float, IConstParamInfo>>;
using Testing::CEventCounter;
using Testing::SetUpParam;

// Two parameters ranged 0..10 and a plain copy link between them, not yet enabled.
class CaptureObjectLinkTest : public ::testing::Test
{
protected:
    CaptureObjectLinkTest()
    {
        SetUpParam(source, 0.0f, 10.0f, 3.0f);
        SetUpParam(destination, 0.0f, 10.0f, 0.0f);
    }

    CCaptureParam source;
    CCaptureParam destination;
};

TEST_F(CaptureObjectLinkTest, CopiesOnlyOnceEnabled)
{
    CopyLink link(&source, &destination);
    CEventCounter written(destination.GetValueChangedEvent());
    CEventCounter enableChanged(link.GetEnableChangedEvent());
    source.SetValue(4.0f);
    // Source changes made before enabling are not copied.
    EXPECT_EQ(written.Count(), 0);
    EXPECT_FALSE(link.IsEnabled());

    // Enabling copies the current 4 at once. Enabling again changes nothing and sends no second
    // notification.
    link.Enable(true);
    EXPECT_EQ(destination.GetValue(), 4.0f);
    EXPECT_EQ(written.Count(), 1);
    EXPECT_EQ(enableChanged.Count(), 1);
    link.Enable(true);
    EXPECT_EQ(enableChanged.Count(), 1);

    source.SetValue(7.0f);
    EXPECT_EQ(destination.GetValue(), 7.0f);
    // Disabling stops copying and sends the second enable notification.
    link.Enable(false);
    source.SetValue(8.0f);
    EXPECT_EQ(destination.GetValue(), 7.0f);
    EXPECT_EQ(enableChanged.Count(), 2);
}

TEST_F(CaptureObjectLinkTest, ModifyTriggerCopiesOnlySourceChanges)
{
    CopyLink link(&source, nullptr);
    // With trigger-on-modify, enabling, setting the destination and a pause/resume cycle all leave
    // the destination at 0 though the source holds 3. Only the source change to 5 below is copied.
    link.SetTriggerOnModify(true);
    link.Enable(true);
    link.SetDestination(&destination);
    link.Pause(true);
    link.Pause(false);
    EXPECT_EQ(destination.GetValue(), 0.0f);

    source.SetValue(5.0f);
    EXPECT_EQ(destination.GetValue(), 5.0f);
}

TEST_F(CaptureObjectLinkTest, EnablingDuringAGestureBeginsItBeforeTheFirstTransfer)
{
    CopyLink link(&source, &destination);
    source.BeginCapture();
    bool capturingAtWrite = false;
    // The callback records whether the destination was already inside a gesture when the value
    // arrived.
    CEventCounter written(destination.GetValueChangedEvent(),
                          [&] { capturingAtWrite = destination.IsCapturing(); });

    link.Enable(true);
    EXPECT_EQ(written.Count(), 1);
    // Because the source was mid-gesture, enabling began the destination's gesture before the
    // transfer wrote.
    EXPECT_TRUE(capturingAtWrite);

    // Disabling ends the gesture it forwarded, so the destination is not left capturing.
    link.Enable(false);
    EXPECT_FALSE(destination.IsCapturing());
}

TEST_F(CaptureObjectLinkTest, ForwardsGesturesWhileEnabled)
{
    CopyLink link(&source, &destination);
    link.Enable(true);
    CEventCounter begins(destination.GetBeginCaptureEvent());
    CEventCounter ends(destination.GetEndCaptureEvent());
    source.BeginCapture();
    EXPECT_TRUE(destination.IsCapturing());
    source.EndCapture();
    EXPECT_FALSE(destination.IsCapturing());
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

TEST_F(CaptureObjectLinkTest, PauseIgnoresChangesAndResumeCatchesUp)
{
    CopyLink link(&source, &destination);
    link.Enable(true);
    CEventCounter enableChanged(link.GetEnableChangedEvent());

    // A gesture that ends during the pause is ended on the destination at resumption.
    source.BeginCapture();
    link.Pause(true);
    source.SetValue(9.0f);
    source.EndCapture();
    // While paused, neither the value 9 nor the source's end reaches the destination, which stays
    // at 3 and capturing.
    EXPECT_EQ(destination.GetValue(), 3.0f);
    EXPECT_TRUE(destination.IsCapturing());
    link.Pause(false);
    EXPECT_FALSE(destination.IsCapturing());
    EXPECT_EQ(destination.GetValue(), 9.0f);

    // A gesture that begins during the pause is begun on the destination at resumption.
    link.Pause(true);
    source.BeginCapture();
    EXPECT_FALSE(destination.IsCapturing());
    link.Pause(false);
    EXPECT_TRUE(destination.IsCapturing());
    // Pausing and resuming never touch the enabled flag's event.
    EXPECT_EQ(enableChanged.Count(), 0);
}

TEST_F(CaptureObjectLinkTest, EnablingWithoutSourceOnlySetsTheFlag)
{
    CopyLink link(nullptr, &destination);
    CEventCounter enableChanged(link.GetEnableChangedEvent());
    // With no source, enabling raises the flag and notifies, but the destination stays at 0.
    link.Enable(true);
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(enableChanged.Count(), 1);
    EXPECT_EQ(destination.GetValue(), 0.0f);

    // Replacing the source of an enabled link notifies off, then on, and transfers.
    link.SetSource(&source);
    // One notification came from the first enable, and replacing the source of an enabled link
    // adds two more, off then on, and transfers 3.
    EXPECT_EQ(enableChanged.Count(), 3);
    EXPECT_EQ(destination.GetValue(), 3.0f);
    source.SetValue(6.0f);
    EXPECT_EQ(destination.GetValue(), 6.0f);
}

TEST_F(CaptureObjectLinkTest, DisconnectKeepsTheLinkEnabledWithoutEnds)
{
    CopyLink link(&source, &destination);
    link.Enable(true);
    // Disconnect clears both ends but leaves the flag set, so later source changes and gestures
    // reach nothing.
    link.Disconnect();
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(link.GetSource(), nullptr);
    EXPECT_EQ(link.GetDestination(), nullptr);
    source.SetValue(8.0f);
    source.BeginCapture();
    EXPECT_EQ(destination.GetValue(), 3.0f);
    EXPECT_FALSE(destination.IsCapturing());
}

// Dropping the destination must not leave it inside a gesture that nobody will end.
TEST_F(CaptureObjectLinkTest, DisconnectAndNewDestinationEndTheForwardedGesture)
{
    CopyLink link(&source, &destination);
    link.Enable(true);
    source.BeginCapture();
    ASSERT_TRUE(destination.IsCapturing());
    link.Disconnect();
    // Disconnecting mid-gesture ends the destination's forwarded gesture.
    EXPECT_FALSE(destination.IsCapturing());

    CCaptureParam other;
    link.SetSource(&source);
    link.SetDestination(&destination);
    // Ends the source gesture begun earlier, so the next begin is forwarded freshly to the
    // reconnected destination.
    source.EndCapture();
    source.BeginCapture();
    ASSERT_TRUE(destination.IsCapturing());
    // Switching destinations mid-gesture ends the gesture on the one being dropped.
    link.SetDestination(&other);
    EXPECT_FALSE(destination.IsCapturing());
}

TEST(CaptureObjectLinkLifetimeTest, DestroyingTheLinkDetachesItFromTheSource)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 1.0f);
    SetUpParam(destination, 0.0f, 10.0f, 0.0f);
    {
        CopyLink link(&source, &destination);
        link.Enable(true);
        EXPECT_EQ(destination.GetValue(), 1.0f);
    }
    source.SetValue(2.0f);
    source.BeginCapture();
    // The destroyed link left no listener behind: the source's change and gesture reach neither
    // the destination's value nor its capture state.
    EXPECT_EQ(destination.GetValue(), 1.0f);
    EXPECT_FALSE(destination.IsCapturing());
}

} // namespace
} // namespace Orvik::DataModel::Objects
