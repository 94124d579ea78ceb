#include "gui/lightwidgets/LightWidgetAdapter.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/widgets/controls/ControlTestSupport.h"
#include "widgets/controls/GUIImageActionButton.h"
#include "widgets/controls/GUIImageParamButton.h"
#include "widgets/controls/GUIImageParamKnob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A quick series of clicks as the window's native events bring them, each press and release with its click
// count: every click of the series reaches a push button, and a control that gives a double click a meaning
// still gets it.

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;

// A knob without images: taken as solid over its 20 x 20 pixels.
class CSolidKnob : public CGUIImageParamKnob
{
public:
    using CGUIImageParamKnob::CGUIImageParamKnob;
    bool HitTest(const C2DPoint& point) override
    {
        return point.x >= 0 && point.y >= 0 && point.x < 20 && point.y < 20;
    }
};

class ClickSeriesTest : public GUI::Testing::CWindowTest
{
protected:
    // `clicks` quick clicks at one place, counted 1, 2, 3, ... as the presenter counts them.
    void ClickSeries(int clicks, int x = 5, int y = 5)
    {
        CWindowDriver driver(m_window);
        for (int click = 1; click <= clicks; ++click)
        {
            driver.MouseDown(x, y, CWindowDriver::EButton::kLeft, 0, click);
            driver.MouseUp(x, y, CWindowDriver::EButton::kLeft, 0, click);
        }
    }
};

TEST_F(ClickSeriesTest, APushButtonActsOnEveryClickOfASeries)
{
    for (int clicks : {1, 2, 3, 4, 7})
    {
        SCOPED_TRACE(clicks);
        GUI::Testing::CCounter command;
        Objects::CAction action(&command, 0);
        CGUIInvisibleActionButton actionButton(&action);
        actionButton.GetButtonGraphics().SetSize(C2DSize(10, 10));
        {
            GUI::CLightWidgetAdapter host(&actionButton, false);
            ASSERT_TRUE(host.CreateInNativeView(m_content));
            ClickSeries(clicks);
        }
        EXPECT_EQ(command.count, clicks) << "action runs";

        // A stepping button over a parameter with more positions than clicks: one step per click.
        CountedParam counted;
        CGUIInvisibleParamButton stepper(counted.param);
        stepper.GetControl().SetPositionsCount(10);
        stepper.GetButtonGraphics().SetSize(C2DSize(10, 10));
        {
            GUI::CLightWidgetAdapter host(&stepper, false);
            ASSERT_TRUE(host.CreateInNativeView(m_content));
            ClickSeries(clicks);
        }
        EXPECT_FLOAT_EQ(counted.param.GetValue(), static_cast<float>(clicks) / 9.0f) << "steps";
        EXPECT_EQ(counted.Count("begin"), clicks);
        EXPECT_EQ(counted.Count("end"), clicks);
    }
}

// A knob's double click opens its value entry; the clicks of a longer series around it change nothing.
TEST_F(ClickSeriesTest, AKnobsDoubleClickStillOpensItsValueEntry)
{
    const struct Case
    {
        int clicks;
        size_t dialogs;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clicks);
        DialogLog dialogs;
        CountedParam counted(0.3f);
        CSolidKnob knob(counted.param);
        knob.GetControl().SetPositionsCount(-1);
        knob.GetKnobGraphics().SetSize(C2DSize(20, 20));
        GUI::CLightWidgetAdapter host(&knob, false);
        ASSERT_TRUE(host.CreateInNativeView(m_content));
        ClickSeries(c.clicks);
        EXPECT_EQ(DialogLog::Entries().size(), c.dialogs);
        EXPECT_EQ(counted.param.GetValue(), 0.3f);
        EXPECT_EQ(counted.Count("begin"), counted.Count("end"));
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
