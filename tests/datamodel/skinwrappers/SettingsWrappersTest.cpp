/*
 * Tests the factories that wrap a MIDI CC setting's channel, number, curve, enable flag and range
 * ends, a bare CBool and a master capture parameter as float parameter wrappers. The first test
 * reads each wrapper's description through the common wrapper interface. The others write floats,
 * then check the converted field, the notification counts and the forwarding of capture. Each
 * factory result is owned by a unique_ptr in the test.
 */
#include "datamodel/skinwrappers/SettingsWrappers.h"

#include <gtest/gtest.h>
#include <memory>

namespace Orvik::DataModel
{
namespace
{

using Audio::Plugin::CMIDICCSetting;

// Counts the notifications of one event.
struct CCounter : Core::ICommand
{
    // Each test that attaches a counter removes it with RemoveListener before the counter leaves
    // scope.
    void Execute() override { ++count; }
    int count = 0;
};

TEST(SettingsWrappersTest, DescriptionsMatchTheColumns)
{
    CMIDICCSetting setting;
    // The expected type, range and default for each factory. The boolean passed to the channel
    // factory switches between a 1..16 range defaulting to 1 and a 0..16 range defaulting to 0.
    struct Case
    {
        std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>> wrapper;
        int type;
        float min, max, defaultValue;
    } cases[] = {
        {std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>>(
             CreateSettingsChannelWrapper(&setting, true)),
         Objects::kParamTypeInt, 1, 16, 1},
        {std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>>(
             CreateSettingsChannelWrapper(&setting, false)),
         Objects::kParamTypeInt, 0, 16, 0},
        {std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>>(
             CreateSettingsNumberWrapper(&setting)),
         Objects::kParamTypeInt, 0, 127, 65},
        {std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>>(
             CreateSettingsCurveWrapper(&setting)),
         Objects::kParamTypeInt, 0, 12, 6},
        {std::unique_ptr<TICaptureObjectWrapper<float, Objects::IConstParamInfo>>(
             CreateSettingsEnableWrapper(&setting)),
         Objects::kParamTypeBool, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        const Objects::IConstParamInfo& info = c.wrapper->GetInfo();
        EXPECT_EQ(info.GetType(), c.type);
        EXPECT_EQ(info.GetMin(), c.min);
        EXPECT_EQ(info.GetMax(), c.max);
        EXPECT_EQ(info.GetDefault(), c.defaultValue);
    }
}

TEST(SettingsWrappersTest, WritesConvertAndAlwaysNotify)
{
    CMIDICCSetting setting;
    std::unique_ptr<CSettingsIntWrapper> channel(CreateSettingsChannelWrapper(&setting, false));
    std::unique_ptr<CSettingsCurveWrapper> curve(CreateSettingsCurveWrapper(&setting));
    CCounter counter;
    channel->GetValueChangedEvent()->AddListener(&counter);
    // The float 3.9 becomes channel 3. Rewriting 3.0, which the channel already holds, still
    // raises the count to 2.
    channel->SetValue(3.9f);
    EXPECT_EQ(setting.GetChannel(), 3) << "a typed 3.9 truncates";
    channel->SetValue(3.0f);
    EXPECT_EQ(counter.count, 2) << "every write notifies, changed or not";
    channel->GetValueChangedEvent()->RemoveListener(&counter);

    curve->SetValue(6.0f);
    EXPECT_EQ(setting.GetCurve(), static_cast<Objects::EParamValueCurve>(6));
    // The curve wrapper reads the setting live, so a change made on the setting itself shows up in
    // GetValue.
    setting.SetCurve(static_cast<Objects::EParamValueCurve>(12));
    EXPECT_EQ(curve->GetValue(), 12.0f) << "a change by other means is read, not announced";

    Objects::CBool flag(false);
    std::unique_ptr<CSettingsBoolWrapper> useGlobal(CreateSettingsBoolWrapper(&flag));
    // Any nonzero float, here 0.25, sets the flag, and 0 clears it.
    useGlobal->SetValue(0.25f);
    EXPECT_TRUE(flag.GetValue());
    useGlobal->SetValue(0.0f);
    EXPECT_FALSE(flag.GetValue());
    // After Disconnect, writes leave the flag untouched and GetValue reports 0.
    useGlobal->Disconnect();
    useGlobal->SetValue(1.0f);
    EXPECT_FALSE(flag.GetValue()) << "a disconnected wrapper reaches no owner";
    EXPECT_EQ(useGlobal->GetValue(), 0.0f);
}

TEST(SettingsWrappersTest, TheMasterWrapperRelaysOnlyRealChangesAndGestures)
{
    Objects::CCaptureParam master;
    // The wrapper takes its description from the master, whose min is 1 after
    // DescribeSettingsChannel with true.
    DescribeSettingsChannel(master, true);
    master.SetValue(1.0f);
    std::unique_ptr<CSettingsMasterWrapper> wrapper(CreateSettingsMasterWrapper(&master));
    EXPECT_EQ(wrapper->GetInfo().GetMin(), 1.0f);
    CCounter changes, begins;
    wrapper->GetValueChangedEvent()->AddListener(&changes);
    wrapper->GetBeginCaptureEvent()->AddListener(&begins);
    // Unlike the channel wrapper, the second write of 5.0 equals the master's value and adds no
    // change notification.
    wrapper->SetValue(5.0f);
    wrapper->SetValue(5.0f);
    EXPECT_EQ(master.GetValue(), 5.0f);
    EXPECT_EQ(changes.count, 1);
    // BeginCapture is forwarded to the master and fires the wrapper's begin event once.
    wrapper->BeginCapture();
    EXPECT_TRUE(master.IsCapturing());
    EXPECT_EQ(begins.count, 1);
    wrapper->EndCapture();
    EXPECT_FALSE(wrapper->IsCapturing());
    wrapper->GetValueChangedEvent()->RemoveListener(&changes);
    wrapper->GetBeginCaptureEvent()->RemoveListener(&begins);
}

TEST(SettingsWrappersTest, RangeWrappersDefaultToTheParameterEnds)
{
    CMIDICCSetting setting;
    Objects::CParamInfo param(Objects::kParamTypeFloat, "Rate", "Hz");
    param.SetMin(0.1f);
    param.SetMax(20.0f);
    // The bool picks the lower or upper end of the range. Each wrapper defaults to that end of
    // param, 0.1 or 20, and copies its unit "Hz".
    std::unique_ptr<CSettingsFloatWrapper> min(CreateSettingsRangeWrapper(&setting, true, param));
    std::unique_ptr<CSettingsFloatWrapper> max(CreateSettingsRangeWrapper(&setting, false, param));
    EXPECT_EQ(min->GetInfo().GetDefault(), 0.1f);
    EXPECT_EQ(max->GetInfo().GetDefault(), 20.0f);
    EXPECT_STREQ(max->GetInfo().GetUnit(), "Hz");
    // Writing the upper-end wrapper stores 12.5 as the setting's max.
    max->SetValue(12.5f);
    EXPECT_EQ(setting.GetMax(), 12.5f);
}

} // namespace
} // namespace Orvik::DataModel
