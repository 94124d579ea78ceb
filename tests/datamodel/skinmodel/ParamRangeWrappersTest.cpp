/*
 * Tests wrappers that expose one field of a capture parameter's description (its default, minimum
 * or maximum) as a parameter of its own. The settable wrappers write the field back into the
 * parameter and describe themselves with an unbounded float range. The read-only wrappers narrow
 * their range to the field they show. Each wrapper is notified of any change to the parameter's
 * description. A disconnected wrapper falls back to the default captured in its description.
 */
#include "datamodel/skinmodel/ParamRangeWrappers.h"
#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace Orvik::DataModel
{
namespace
{

using Objects::CCaptureParam;
using Objects::CParamInfo;
using Testing::CEventCounter;

// The most negative finite float, not the smallest positive one, bounds the settable wrappers from
// below.
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHighest = std::numeric_limits<float>::max();

// A model parameter p: range 0 to 10, default 5, named "Gain" in dB.
void Describe(CCaptureParam& param)
{
    param.SetName("Gain");
    param.SetUnit("dB");
    param.SetMin(0.0f);
    param.SetMax(10.0f);
    param.SetDefault(5.0f);
}

// A wrapper is named after the parameter plus its field, and its description's default is the
// field's value when the wrapper is created.
TEST(ParamRangeWrappersTest, SettableWrappersReadAndWriteTheirFieldWithAnOpenRange)
{
    struct Case
    {
        EParamRangeField field;
        const char* name;
        float value;
        float descriptionDefault;
    };
    const Case cases[] = {
        {EParamRangeField::Default, "Gain Default", 5.0f, 5.0f},
        {EParamRangeField::Min, "Gain Min", 0.0f, 0.0f},
        {EParamRangeField::Max, "Gain Max", 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam param;
        Describe(param);
        std::unique_ptr<CParamRangeWrapper> wrapper(CreateParamRangeWrapper(param, c.field));

        EXPECT_EQ(wrapper->GetValue(), c.value);
        const CParamInfo& info = wrapper->GetInfo();
        EXPECT_STREQ(info.GetName(), c.name);
        EXPECT_STREQ(info.GetUnit(), "dB");
        EXPECT_EQ(info.GetDefault(), c.descriptionDefault);
        EXPECT_EQ(info.GetMin(), kLowest);
        EXPECT_EQ(info.GetMax(), kHighest);

        CEventCounter changed(wrapper->GetValueChangedEvent());
        wrapper->SetValue(2.0f);
        EXPECT_EQ(wrapper->GetValue(), 2.0f);
        EXPECT_EQ(changed.Count(), 1);
        // Writing the value the field already holds fires no second notification.
        wrapper->SetValue(2.0f);
        EXPECT_EQ(changed.Count(), 1);
    }
}

TEST(ParamRangeWrappersTest, SettingTheMinimumMovesTheParametersRangeButNotItsValue)
{
    CCaptureParam param;
    Describe(param);
    param.SetValue(1.0f);
    std::unique_ptr<CParamRangeWrapper> min(CreateParamRangeWrapper(param, EParamRangeField::Min));
    std::unique_ptr<CParamRangeWrapper> max(CreateParamRangeWrapper(param, EParamRangeField::Max));

    min->SetValue(2.0f);
    // Neither the range nor the parameter's value is checked or corrected, so the range becomes
    // 2..1.5 while the value stays 1.0 outside it.
    max->SetValue(1.5f); // below the minimum: not checked
    EXPECT_EQ(param.GetMin(), 2.0f);
    EXPECT_EQ(param.GetMax(), 1.5f);
    EXPECT_EQ(param.GetValue(), 1.0f);
}

// The Default wrapper keeps the parameter's 0..10 range, while the Min and Max wrappers collapse
// their range onto the single value they show.
TEST(ParamRangeWrappersTest, ReadOnlyWrappersCollapseTheirRangeOnTheirField)
{
    struct Case
    {
        EParamRangeField field;
        const char* name;
        float value, min, max, defaultValue;
    };
    const Case cases[] = {
        {EParamRangeField::Default, "Gain Default", 5.0f, 0.0f, 10.0f, 5.0f},
        {EParamRangeField::Min, "Gain Min", 0.0f, 0.0f, 0.0f, 0.0f},
        {EParamRangeField::Max, "Gain Max", 10.0f, 10.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam param;
        Describe(param);
        std::unique_ptr<CConstParamRangeWrapper> wrapper(CreateConstParamRangeWrapper(param, c.field));
        EXPECT_EQ(wrapper->GetValue(), c.value);
        EXPECT_STREQ(wrapper->GetInfo().GetName(), c.name);
        EXPECT_EQ(wrapper->GetInfo().GetMin(), c.min);
        EXPECT_EQ(wrapper->GetInfo().GetMax(), c.max);
        EXPECT_EQ(wrapper->GetInfo().GetDefault(), c.defaultValue);
    }
}

TEST(ParamRangeWrappersTest, AnyChangeOfTheDescriptionNotifiesEveryWrapper)
{
    CCaptureParam param;
    Describe(param);
    std::unique_ptr<CParamRangeWrapper> defaultValue(
        CreateParamRangeWrapper(param, EParamRangeField::Default));
    std::unique_ptr<CParamRangeWrapper> min(CreateParamRangeWrapper(param, EParamRangeField::Min));
    std::unique_ptr<CConstParamRangeWrapper> max(CreateConstParamRangeWrapper(param, EParamRangeField::Max));
    CEventCounter defaultChanged(defaultValue->GetValueChangedEvent());
    CEventCounter minChanged(min->GetValueChangedEvent());
    CEventCounter maxChanged(max->GetValueChangedEvent());

    // A rename notifies all three wrappers, settable or not, since each wrapper's name is built
    // from the parameter's name.
    param.SetName("Level");
    EXPECT_EQ(defaultChanged.Count(), 1);
    EXPECT_EQ(minChanged.Count(), 1);
    EXPECT_EQ(maxChanged.Count(), 1);

    // Changing the maximum is visible through the read-only Max wrapper at once and notifies it
    // again.
    param.SetMax(12.0f);
    EXPECT_EQ(max->GetValue(), 12.0f);
    EXPECT_EQ(maxChanged.Count(), 2);
}

TEST(ParamRangeWrappersTest, DisconnectedWrapperKeepsItsDescriptionsDefaultAndOutlivesTheParameter)
{
    std::unique_ptr<CConstParamRangeWrapper> max;
    {
        CCaptureParam param;
        Describe(param);
        max.reset(CreateConstParamRangeWrapper(param, EParamRangeField::Max));
        // After Disconnect, later changes to the parameter are not seen, and the wrapper may
        // outlive the parameter.
        max->Disconnect();
        param.SetMax(20.0f);
    }
    // The disconnected wrapper reads its description default, 10, captured before the maximum
    // became 20.
    EXPECT_EQ(max->GetValue(), 10.0f);
}

} // namespace
} // namespace Orvik::DataModel
