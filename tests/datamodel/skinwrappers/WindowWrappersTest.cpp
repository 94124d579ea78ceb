#include "datamodel/skinwrappers/WindowWrappers.h"

#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::CEventCounter;
using DataModel::Testing::ConvertText;
using Testing::CSkin;

// What the window parameters need of a skin window. Its opacity setter announces real changes, as the skin
// window does while it lies in a native window.
struct CWindow
{
    float GetOpacity() const { return opacity; }
    void SetOpacity(float value)
    {
        const bool changed = value != opacity;
        opacity = value;
        if (changed)
            opacityChanged.Notify();
    }
    bool IsLoaded() const { return loaded; }
    Core::IEventProvider* GetLoadedChangedEvent() { return &loadedChanged; }
    void SetLoaded(bool value)
    {
        loaded = value;
        loadedChanged.Notify();
    }
    float opacity = 0.5f;
    bool loaded = true;
    Core::CEventProvider opacityChanged;
    Core::CEventProvider loadedChanged;
};

TEST(WindowWrappersTest, TheWindowIsExposedUnderWholeNamesWhenAskedFor)
{
    CWindow window;
    CSkin skin;
    // The SKIN element has no id; the names need none.
    CPropertyExposer exposer(skin.model, nullptr);
    EXPECT_TRUE(ExposeWindowOpacity(exposer, window));
    EXPECT_TRUE(ExposeWindowLoaded(exposer, window));
    EXPECT_FALSE(skin.Has("window.opacity"));
    EXPECT_FALSE(skin.Has("window.loaded"));

    skin.Ask({"window.opacity", "window.loaded"});
    EXPECT_TRUE(ExposeWindowOpacity(exposer, window));
    EXPECT_TRUE(ExposeWindowLoaded(exposer, window));
    // The loaded flag defaults to 0 whatever the window's state.
    const Testing::CDescriptionCase cases[] = {
        {"window.opacity", "Window Opacity", 0, 1, 0.5f, Objects::kParamTypeFloat, 0.25f, "0.25"},
        {"window.loaded", "Window Loaded", 0, 1, 0, Objects::kParamTypeBool, 1, "Loaded"},
    };
    for (const Testing::CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);
    EXPECT_EQ(ConvertText(*skin.ConstParam("window.loaded")->GetInfo().GetValueToText(), 0), "Not loaded");
    EXPECT_EQ(skin.Param("window.loaded"), nullptr);

    // A name the model holds already is refused.
    CSkin taken;
    taken.Ask({"window.opacity"});
    ASSERT_TRUE(taken.model.AddParam("window.opacity", new Objects::CCaptureParam(), 1, 1));
    CPropertyExposer takenExposer(taken.model, nullptr);
    EXPECT_FALSE(ExposeWindowOpacity(takenExposer, window));
}

TEST(WindowWrappersTest, OpacityNotifiesEveryWriteAndNothingElse)
{
    CWindow window;
    CSkin skin;
    skin.Ask({"window.opacity"});
    CPropertyExposer exposer(skin.model, nullptr);
    ASSERT_TRUE(ExposeWindowOpacity(exposer, window));
    auto* opacity = skin.Param("window.opacity");
    ASSERT_NE(opacity, nullptr);
    CEventCounter changed(opacity->GetValueChangedEvent());

    opacity->SetValue(0.25f);
    opacity->SetValue(0.25f);
    EXPECT_EQ(window.opacity, 0.25f);
    EXPECT_EQ(changed.Count(), 2);
    // The window changed by other means announces nothing here; the next read sees it.
    window.SetOpacity(0.75f);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(opacity->GetValue(), 0.75f);
    // Not clamped on the way.
    opacity->SetValue(2.0f);
    EXPECT_EQ(window.opacity, 2.0f);

    // Its gestures are its own.
    CEventCounter begins(opacity->GetBeginCaptureEvent());
    opacity->BeginCapture();
    opacity->BeginCapture();
    EXPECT_TRUE(opacity->IsCapturing());
    EXPECT_EQ(begins.Count(), 1);

    // Detached: the opacity at creation, gesture ended silently, writes reach nothing but still notify.
    skin.model.DisconnectObjects();
    EXPECT_FALSE(opacity->IsCapturing());
    EXPECT_EQ(opacity->GetValue(), 0.5f);
    opacity->SetValue(0.1f);
    EXPECT_EQ(window.opacity, 2.0f);
    EXPECT_EQ(changed.Count(), 4);
}

TEST(WindowWrappersTest, LoadedFollowsTheWindow)
{
    CWindow window;
    window.loaded = false;
    CSkin skin;
    skin.Ask({"window.loaded"});
    CPropertyExposer exposer(skin.model, nullptr);
    ASSERT_TRUE(ExposeWindowLoaded(exposer, window));
    auto* loaded = skin.ConstParam("window.loaded");
    ASSERT_NE(loaded, nullptr);
    CEventCounter changed(loaded->GetValueChangedEvent());

    EXPECT_EQ(loaded->GetValue(), 0.0f);
    window.SetLoaded(true);
    EXPECT_EQ(loaded->GetValue(), 1.0f);
    window.SetLoaded(false);
    EXPECT_EQ(changed.Count(), 2);

    // Detached, it reads its default and hears the window no more.
    window.SetLoaded(true);
    skin.model.DisconnectObjects();
    window.SetLoaded(false);
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_EQ(loaded->GetValue(), 0.0f);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
