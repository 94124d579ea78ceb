/*
 * Tests how controls, meters and scratch pads are exposed as skin parameters. Each parameter is
 * created through a CPropertyExposer, and only when the skin has asked for its identifier. A
 * control's exposed value is its position on 0..1, mapped onto the parameter's range when written
 * and read back from it when the parameter moves. Gesture begin and end calls pass through to the
 * control's parameter while the model is connected. Pixel ranges are exposed as whole numbers.
 */
#include "datamodel/skinwrappers/ControlWrappers.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::CEventCounter;
using Objects::CCaptureParam;
using Testing::CSkin;

// A float parameter from 0 to 10 holding 3.7.
struct CGain : CCaptureParam
{
    // On 0..10, the value 3.7 puts every control at position 0.37.
    CGain()
    {
        SetMin(0.0f);
        SetMax(10.0f);
        SetValue(3.7f);
    }
};

TEST(ControlWrappersTest, AControlsValueIsItsPosition)
{
    CGain gain, x, y;
    Controls::CParamControl knob(gain), padX(x), padY(y);
    CSkin skin;
    // Only the identifiers listed here are created by the expose calls that follow.
    skin.Ask({"k.value", "pad.x_value", "pad.y_value"});
    CPropertyExposer knobExposer(skin.model, "k");
    ASSERT_TRUE(ExposeControlValue(knobExposer, nullptr, knob));
    CPropertyExposer padExposer(skin.model, "pad");
    // The prefix lets one exposer give a pad's two axes distinct names, "pad.x_value" and
    // "pad.y_value".
    ASSERT_TRUE(ExposeControlValue(padExposer, "x_", padX));
    ASSERT_TRUE(ExposeControlValue(padExposer, "y_", padY));
    EXPECT_NE(skin.Param("pad.x_value"), nullptr);
    EXPECT_NE(skin.Param("pad.y_value"), nullptr);

    auto* value = skin.Param("k.value");
    ASSERT_NE(value, nullptr);
    const auto& info = value->GetInfo();
    EXPECT_STREQ(info.GetName(), "k.value");
    EXPECT_EQ(info.GetType(), Objects::kParamTypeFloat);
    EXPECT_EQ(info.GetMin(), 0.0f);
    EXPECT_EQ(info.GetMax(), 1.0f);
    // The description's default is the control's position when exposed: 3.7 on 0..10 gives 0.37.
    EXPECT_FLOAT_EQ(info.GetDefault(), 0.37f);
    EXPECT_FLOAT_EQ(value->GetValue(), 0.37f);

    CEventCounter changed(value->GetValueChangedEvent());
    // Position 0.8 maps to 8.0 on the gain's 0..10 range.
    value->SetValue(0.8f);
    EXPECT_FLOAT_EQ(gain.GetValue(), 8.0f);
    EXPECT_EQ(changed.Count(), 1);
    // The control keeps to its axis; a write that moves nothing announces nothing.
    value->SetValue(1.5f);
    EXPECT_FLOAT_EQ(knob.GetPosition(), 1.0f);
    EXPECT_FLOAT_EQ(gain.GetValue(), 10.0f);
    value->SetValue(1.0f);
    EXPECT_EQ(changed.Count(), 2);
    // A disabled control takes nothing.
    knob.Enable(false);
    value->SetValue(0.2f);
    EXPECT_FLOAT_EQ(gain.GetValue(), 10.0f);
    EXPECT_EQ(changed.Count(), 2);
    // The parameter moved by anybody moves the value.
    gain.SetValue(5.0f);
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_FLOAT_EQ(value->GetValue(), 0.5f);
}

TEST(ControlWrappersTest, GesturesAreThoseOfTheControlsParameter)
{
    CGain gain;
    Controls::CParamControl knob(gain);
    CSkin skin;
    skin.Ask({"k.value"});
    CPropertyExposer exposer(skin.model, "k");
    ASSERT_TRUE(ExposeControlValue(exposer, nullptr, knob));
    auto* value = skin.Param("k.value");
    CEventCounter begins(value->GetBeginCaptureEvent());
    CEventCounter ends(value->GetEndCaptureEvent());

    // A gesture begun on the exposed value is a gesture on the control's parameter capture.
    value->BeginCapture();
    EXPECT_TRUE(knob.GetParamCapture().IsCapturing());
    EXPECT_TRUE(value->IsCapturing());
    EXPECT_EQ(begins.Count(), 1);
    value->EndCapture();
    EXPECT_FALSE(knob.GetParamCapture().IsCapturing());
    EXPECT_FALSE(value->IsCapturing());
    EXPECT_EQ(ends.Count(), 1);

    // A gesture on the parameter by somebody else shows on the value.
    gain.BeginCapture();
    EXPECT_TRUE(value->IsCapturing());
    EXPECT_EQ(begins.Count(), 2);
    gain.EndCapture();
    EXPECT_FALSE(value->IsCapturing());
    EXPECT_EQ(ends.Count(), 2);

    // Detached, the gesture is the wrapper's own and the control hears nothing of it.
    skin.model.DisconnectObjects();
    value->BeginCapture();
    EXPECT_TRUE(value->IsCapturing());
    EXPECT_FALSE(knob.GetParamCapture().IsCapturing());
    EXPECT_FLOAT_EQ(value->GetValue(), 0.37f);
}

TEST(ControlWrappersTest, AMetersValueIsReadOnlyAndFollowsItsParameter)
{
    CGain level;
    Controls::CParamViewer meter(level);
    CSkin skin;
    skin.Ask({"m.value"});
    CPropertyExposer exposer(skin.model, "m");
    ASSERT_TRUE(ExposeViewerValue(exposer, meter));
    // A meter's value is exposed read-only, so it is only reachable as a const parameter.
    EXPECT_EQ(skin.Param("m.value"), nullptr);
    auto* value = skin.ConstParam("m.value");
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->GetInfo().GetDefault(), 0.37f);
    EXPECT_EQ(value->GetInfo().GetType(), Objects::kParamTypeFloat);

    CEventCounter changed(value->GetValueChangedEvent());
    // 9.0 on 0..10 reads as 0.9.
    level.SetValue(9.0f);
    EXPECT_FLOAT_EQ(value->GetValue(), 0.9f);
    EXPECT_EQ(changed.Count(), 1);
    level.BeginCapture();
    EXPECT_TRUE(value->IsCapturing());
    level.EndCapture();
    EXPECT_FALSE(value->IsCapturing());
}

TEST(ControlWrappersTest, AScratchPadsPixelRangesAreWholeNumbers)
{
    CGain x, y, z;
    GUIWidgets::CParamScratchPad pad(x, y, z);
    pad.SetYPixelRange(120);
    CSkin skin;
    skin.Ask({"pad.x_pixel_range", "pad.y_pixel_range"});
    CPropertyExposer exposer(skin.model, "pad");
    ASSERT_TRUE(ExposePixelRanges(exposer, pad));
    EXPECT_FALSE(skin.Has("pad.z_pixel_range"));
    // Pixel ranges run from 0 to 2^31 as a float, and the default is the pad's 120. The last two
    // fields are a sample value and the text it converts to.
    Testing::ExpectDescription(skin, {"pad.y_pixel_range", nullptr, 0, 2147483648.0f, 120, 1, 120, "120.00"});

    auto* range = skin.Param("pad.x_pixel_range");
    CEventCounter changed(range->GetValueChangedEvent());
    // 80.9 is stored as the whole number 80. The repeated write of 80 still notifies, so both
    // writes count.
    range->SetValue(80.9f);
    range->SetValue(80.0f);
    EXPECT_EQ(pad.GetXPixelRange(), 80);
    EXPECT_EQ(range->GetValue(), 80.0f);
    EXPECT_EQ(changed.Count(), 2);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
