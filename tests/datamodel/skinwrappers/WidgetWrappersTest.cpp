#include "datamodel/skinwrappers/WidgetWrappers.h"

#include "gui/lightwidgets/LightWidgetInput.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/gui/FakeWidget.h"

#include <gtest/gtest.h>
#include <optional>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::CEventCounter;
using Testing::CBoxWidget;
using Testing::CSkin;

// A 100 x 100 host whose root holds the light widget "knob" at (10, 10), 20 x 20. The host holds the native
// keyboard focus, so a light widget given the focus is told at once.
struct CHost
{
    CHost()
    {
        host.focused = true;
        root.SetHostWidget(&host, &input.GetInputManager());
        root.SetMouseSensitive(false);
        root.AddChild(&knob, false);
    }
    ~CHost() { root.RemoveAllChildren(); }
    GUI::Testing::CFakeWidget host{{100, 100}, 0};
    // The input is made once the root exists, and its storage comes first so that it outlives the root.
    std::optional<GUI::CLightWidgetInput> inputStorage;
    CBoxWidget root{{100, 100}};
    CBoxWidget knob{{20, 20}, {10, 10}};
    GUI::CLightWidgetInput& input = inputStorage.emplace(host, root);
};

TEST(WidgetWrappersTest, OpacityFollowsTheWidgetWhoeverChangesIt)
{
    CBoxWidget knob({20, 20});
    knob.SetOpacity(0.5f);
    CSkin skin;
    skin.Ask({"knob.opacity"});
    CPropertyExposer exposer(skin.model, "knob");
    ASSERT_TRUE(ExposeWidgetProperties(exposer, knob));
    Testing::ExpectDescription(
        skin, {"knob.opacity", nullptr, 0, 1, 0.5f, Objects::kParamTypeFloat, 0.25f, "0.25"});
    auto* opacity = skin.Param("knob.opacity");
    ASSERT_NE(opacity, nullptr);
    CEventCounter changed(opacity->GetValueChangedEvent());

    opacity->SetValue(0.25f);
    EXPECT_EQ(knob.GetOpacity(), 0.25f);
    EXPECT_EQ(changed.Count(), 1);
    // The widget announces changes only: writing its current value notifies nothing.
    opacity->SetValue(0.25f);
    EXPECT_EQ(changed.Count(), 1);
    knob.SetOpacity(0.75f);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(opacity->GetValue(), 0.75f);
    // Not clamped on the way: a light widget keeps what it is given.
    opacity->SetValue(2.0f);
    EXPECT_EQ(knob.GetOpacity(), 2.0f);

    // Detached, the parameter keeps its default and hears the widget no more.
    skin.model.DisconnectObjects();
    knob.SetOpacity(0.1f);
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_EQ(opacity->GetValue(), 0.5f);
    opacity->SetValue(0.9f);
    EXPECT_EQ(knob.GetOpacity(), 0.1f);
    EXPECT_EQ(changed.Count(), 4);
}

TEST(WidgetWrappersTest, FocusAndMouseOverFollowTheHost)
{
    CHost h;
    CSkin skin;
    skin.Ask({"knob.focus", "knob.mouse_over"});
    CPropertyExposer exposer(skin.model, "knob");
    ASSERT_TRUE(ExposeWidgetProperties(exposer, h.knob));
    auto* focus = skin.Param("knob.focus");
    auto* mouseOver = skin.ConstParam("knob.mouse_over");
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(mouseOver, nullptr);
    // The pointer is read-only to the skin.
    EXPECT_EQ(skin.Param("knob.mouse_over"), nullptr);
    // Both default to 0, whatever the widget's state, and show two decimals.
    for (const char* id : {"knob.focus", "knob.mouse_over"})
        Testing::ExpectDescription(skin, {id, nullptr, 0, 1, 0, Objects::kParamTypeBool, 1, "1.00"});

    CEventCounter focusChanged(focus->GetValueChangedEvent());
    focus->SetValue(0.3f);
    EXPECT_TRUE(h.knob.HasFocus());
    EXPECT_EQ(focus->GetValue(), 1.0f);
    focus->SetValue(0.0f);
    EXPECT_FALSE(h.knob.HasFocus());
    EXPECT_EQ(focus->GetValue(), 0.0f);
    EXPECT_EQ(focusChanged.Count(), 2);

    CEventCounter overChanged(mouseOver->GetValueChangedEvent());
    GUI::IMouseTarget& mouse = h.input.GetMouseTarget();
    mouse.OnMouseEnter(Testing::CPointer(15, 15));
    EXPECT_EQ(mouseOver->GetValue(), 1.0f);
    mouse.OnMouseMove(Testing::CPointer(60, 60));
    EXPECT_EQ(mouseOver->GetValue(), 0.0f);
    mouse.OnMouseMove(Testing::CPointer(20, 20));
    mouse.OnMouseLeave(Testing::CPointer(99, 99));
    EXPECT_EQ(overChanged.Count(), 4);
}

TEST(WidgetWrappersTest, ExposesInOrderAndStopsAtARefusal)
{
    CBoxWidget knob({20, 20}), lamp({20, 20}), text({20, 20});
    CSkin skin;
    skin.Ask({"knob.*", "lamp.*", "text.opacity.info"});
    // "knob.focus" is taken: the opacity after it is never made.
    ASSERT_TRUE(skin.model.AddParam("knob.focus", new Objects::CCaptureParam(), 1, 1));
    CPropertyExposer knobExposer(skin.model, "knob");
    EXPECT_FALSE(ExposeWidgetProperties(knobExposer, knob));
    EXPECT_NE(skin.ConstParam("knob.mouse_over"), nullptr);
    EXPECT_FALSE(skin.Has("knob.opacity"));

    CPropertyExposer lampExposer(skin.model, "lamp");
    EXPECT_TRUE(ExposeWidgetProperties(lampExposer, lamp));
    for (const char* id : {"lamp.mouse_over", "lamp.focus", "lamp.opacity"})
        EXPECT_TRUE(skin.Has(id)) << id;

    // Only what the skin refers to is made: here the opacity's description alone.
    CPropertyExposer textExposer(skin.model, "text");
    EXPECT_TRUE(ExposeWidgetProperties(textExposer, text));
    EXPECT_TRUE(skin.Has("text.opacity.info"));
    EXPECT_FALSE(skin.Has("text.opacity"));
    EXPECT_FALSE(skin.Has("text.focus"));

    CPropertyExposer anonymous(skin.model, "");
    EXPECT_TRUE(ExposeWidgetProperties(anonymous, text));
}

TEST(WidgetWrappersTest, DisconnectedWrappersMayOutliveTheirWidget)
{
    CSkin skin;
    skin.Ask({"knob.*"});
    auto* knob = new CBoxWidget({20, 20});
    knob->SetOpacity(0.5f);
    CPropertyExposer exposer(skin.model, "knob");
    ASSERT_TRUE(ExposeWidgetProperties(exposer, *knob));
    skin.model.DisconnectObjects();
    delete knob;

    // Nothing of the widget is reached any more, neither now nor when the model destroys the wrappers.
    EXPECT_EQ(skin.Param("knob.opacity")->GetValue(), 0.5f);
    skin.Param("knob.opacity")->SetValue(1.0f);
    skin.Param("knob.focus")->SetValue(1.0f);
    EXPECT_EQ(skin.ConstParam("knob.mouse_over")->GetValue(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
