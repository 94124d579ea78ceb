#include "gui/osx/OSXEvents.h"
#include "widgets/controls/GUIImageParamButton.h"
#include "widgets/controls/GUIImageParamJoystick.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/controls/GUIImageParamToggleSwitch.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/controls/ParamScratchPad.h"
#include "widgets/controls/SkinLinearParamSlider.h"

#include "tests/widgets/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;

// Every control that takes keys, over a parameter at 0.5 (default 0): a key held down (its press and two
// auto-repeats) opens one gesture, which the loss of the keyboard (another window, or another control the
// pointer moved onto) ends once; the key's release and a second loss end nothing more, and the next press
// is a gesture of its own. What the hold leaves: the steps made (a stepping control), nothing (a button,
// whose press steps at its release only), or the switch off again.
TEST(KeyboardLossTest, EndsTheHeldKeysGestureOnceInEveryControlThatTakesKeys)
{
    enum class ELeaves
    {
        kSteps,
        kNothing,
        kOff
    };
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<GUI::ILightWidget>(CountedParam&, CountedParam& other)> make;
        int key;
        ELeaves leaves;
    };
    const std::vector<SCase> cases = {
        {"knob", [](CountedParam& p, CountedParam&) { return std::make_unique<CGUIImageParamKnob>(p.param); },
         GUI::kUp, ELeaves::kSteps},
        {"slider",
         [](CountedParam& p, CountedParam&) { return std::make_unique<CSkinLinearParamSlider>(p.param); },
         GUI::kDown, ELeaves::kSteps},
        {"value text",
         [](CountedParam& p, CountedParam&) { return std::make_unique<CGUIParamTextControl>(p.param, true); },
         GUI::kPageUp, ELeaves::kSteps},
        // The pads step y with Up; x is the other parameter.
        {"scratch pad",
         [](CountedParam& p, CountedParam& x)
         { return std::make_unique<CParamScratchPad>(x.param, p.param, x.param); },
         GUI::kUp, ELeaves::kSteps},
        {"joystick",
         [](CountedParam& p, CountedParam& x)
         {
             auto stick = std::make_unique<CGUIImageParamJoystick>(x.param, p.param, x.param);
             // Its keys step one pixel's worth of its travel.
             stick->GetJoystickGraphics().SetSize(C2DSize(100, 100));
             return stick;
         },
         GUI::kUp, ELeaves::kSteps},
        {"button",
         [](CountedParam& p, CountedParam&) { return std::make_unique<CGUIInvisibleParamButton>(p.param); },
         GUI::kUp, ELeaves::kNothing},
        {"toggle switch",
         [](CountedParam& p, CountedParam&)
         { return std::make_unique<CGUIInvisibleParamToggleSwitch>(p.param); },
         GUI::kReturn, ELeaves::kOff},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountedParam counted(0.5f, 0.0f);
        CountedParam other(0.5f, 0.0f);
        std::unique_ptr<GUI::ILightWidget> widget = c.make(counted, other);
        Driver drive(*widget);
        GUI::Private::CDummyEvent lost;
        for (int press = 0; press < 3; ++press)
            ASSERT_TRUE(drive.KeyDown(CKey(c.key)));
        EXPECT_EQ(counted.Log(), (std::vector<std::string>{"begin"}));
        const float held = counted.param.GetValue();

        drive.Keys().OnKillFocus(lost);
        EXPECT_EQ(counted.Log(), (std::vector<std::string>{"begin", "end"}));
        const float value = counted.param.GetValue();
        switch (c.leaves)
        {
        case ELeaves::kSteps:
            EXPECT_NE(value, 0.5f);
            EXPECT_EQ(value, held);
            break;
        case ELeaves::kNothing:
            EXPECT_EQ(value, 0.5f);
            break;
        case ELeaves::kOff:
            EXPECT_EQ(value, 0.0f);
            break;
        }
        drive.KeyUp(CKey(c.key));
        drive.Keys().OnKillFocus(lost);
        EXPECT_EQ(counted.Log(), (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(counted.param.GetValue(), value);
        EXPECT_TRUE(other.Log().empty());

        drive.Type(CKey(c.key));
        EXPECT_EQ(counted.Log(), (std::vector<std::string>{"begin", "end", "begin", "end"}));
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
