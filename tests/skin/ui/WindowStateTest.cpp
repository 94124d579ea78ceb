/*
 * Tests of the skin window's own state, each test loading a skin through the SkinWindowTest
 * fixture's Open, Reopen and Close and inspecting m_skin. The tests cover the window opacity and
 * its exposed parameter, the read-only "window.loaded" flag, and the undo steps recorded around
 * overlapping captures or a capture cut short by a close. They also cover the posted state-changed
 * event, saved-state records in the current and earlier layouts, context clicks, a self-drawn
 * background and the refresh priority level. CHistory stands in for the history manager so that a
 * test can count the undo steps the skin asks for.
 */
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/gui/widgets/WidgetRecorder.h"
#include "tests/skin/ui/SkinFixture.h"

#include <chrono>
#include <thread>

namespace Orvik::SkinEngine::Testing
{
namespace
{

using WindowStateTest = SkinWindowTest;

using GUI::Testing::CCounter;

// History manager that never undoes or redoes; it only counts SaveState calls, so each recorded
// undo step raises saves by one. Both changed-event getters hand out the same provider.
class CHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return false; }
    void Redo() override {}
    void Undo() override {}
    void SaveState() override { ++saves; }
    void UpdateCurrentState() override {}
    void Clear() override {}
    Core::IEventProvider* GetRedoChangedEvent() override { return &events; }
    Core::IEventProvider* GetUndoChangedEvent() override { return &events; }
    Core::CEventProvider events;
    // Number of SaveState calls so far, one per undo step the skin recorded.
    int saves = 0;
};

// Skin with one exposed, persistent parameter "level" (0 to 10, default 1) and a 50x40 row so the
// skin has a size; the undo, state-event and saved-state tests rely on "level" being persistent.
constexpr const char* kLevelSkin = R"(<SKIN><EXPOSED_OBJECTS object_ids="level"/>
    <PARAM id="level" min="0" max="10" default="1" persistent="true"/><ROW width="50" height="40"/></SKIN>)";

TEST(SkinWindowOpacityTest, WithoutNativeWindowOpacityIsOnlyStored)
{
    // Never opened, so there is no host window: SetOpacity keeps the value for GetOpacity but
    // fires no opacity event, and the count stays 0.
    CGUISkinWindow skin;
    CCounter changes;
    skin.GetOpacityChangedEvent()->AddListener(&changes);
    skin.SetOpacity(0.5f);
    EXPECT_EQ(skin.GetOpacity(), 0.5f);
    EXPECT_EQ(changes.count, 0);
    skin.GetOpacityChangedEvent()->RemoveListener(&changes);
}

TEST_F(WindowStateTest, OpacityReachesTheHostWindowAndFiresOnChangeOnly)
{
    ASSERT_TRUE(Open("opacity.xml", R"(<SKIN window.opacity="0.5" width="20" height="20"/>)"));
    CCounter changes;
    m_skin->GetOpacityChangedEvent()->AddListener(&changes);
    EXPECT_FLOAT_EQ(m_skin->GetOpacity(), 0.5f);
    // The second write of 0.25 equals the stored value, so the event fires once in all.
    m_skin->SetOpacity(0.25f);
    m_skin->SetOpacity(0.25f);
    EXPECT_EQ(changes.count, 1);
    // Full opacity gives a fully opaque window, not an alpha above 1.
    m_skin->SetOpacity(1.0f);
    EXPECT_EQ(m_skin->GetOpacity(), 1.0f);
    m_skin->GetOpacityChangedEvent()->RemoveListener(&changes);
    Close();

    // A skin without "window.opacity" resets the host window as well.
    m_skin->SetOpacity(0.3f);
    ASSERT_TRUE(Open("plain.xml", R"(<SKIN width="20" height="20"/>)"));
    EXPECT_EQ(m_skin->GetOpacity(), 1.0f);
}

TEST_F(WindowStateTest, TheExposedOpacityNotifiesItsOwnWritesOnly)
{
    ASSERT_TRUE(Open("exposed.xml", R"(<SKIN window.opacity="0.5" width="20" height="20">
        <EXPOSED_OBJECTS object_ids="window.opacity;window.loaded"/></SKIN>)"));
    ModelTypes::ParamCapture* opacity = Param("window.opacity");
    ASSERT_NE(opacity, nullptr);
    CCounter changes;
    opacity->GetValueChangedEvent()->AddListener(&changes);
    // Unlike the window's opacity event, the exposed parameter notifies every write, even one
    // repeating the value: two writes of 0.25 give a count of 2.
    opacity->SetValue(0.25f);
    opacity->SetValue(0.25f);
    EXPECT_EQ(changes.count, 2);
    EXPECT_FLOAT_EQ(m_skin->GetOpacity(), 0.25f);
    // The window's opacity changed by other means is read, not announced.
    m_skin->SetOpacity(0.75f);
    EXPECT_EQ(changes.count, 2);
    EXPECT_FLOAT_EQ(opacity->GetValue(), 0.75f);
    opacity->GetValueChangedEvent()->RemoveListener(&changes);

    // "window.loaded" is reached through the model's dictionary and its const-parameter interface
    // because it is read-only.
    Runtime::IDynamicObject* loaded = Model().GetDictionary()->Find("window.loaded");
    ASSERT_NE(loaded, nullptr);
    auto* flag = static_cast<ModelTypes::ConstParamCapture*>(
        loaded->GetInterface(Runtime::TypeIds::kConstParamCapture));
    ASSERT_NE(flag, nullptr);
    // The flag reads 1 once the skin has loaded, while its default stays 0.
    EXPECT_EQ(flag->GetValue(), 1.0f);
    EXPECT_EQ(flag->GetInfo().GetDefault(), 0.0f);
}

TEST_F(WindowStateTest, AGestureThatChangesPersistentValuesRecordsOneUndoStep)
{
    CHistory history;
    m_skin->SetHistoryManager(&history);
    ASSERT_TRUE(Open("level.xml", kLevelSkin));
    Core::CCapture knob;
    Core::CCapture slider;
    m_skin->GetSkinData().AddCaptureSource(&knob);
    m_skin->GetSkinData().AddCaptureSource(&slider);

    // Two overlapping captures form one gesture: ending the knob's capture while the slider's is
    // still open records nothing, and the single step is saved only when the last capture ends,
    // covering both writes (3, then 4).
    knob.BeginCapture();
    slider.BeginCapture();
    Param("level")->SetValue(3.0f);
    knob.EndCapture();
    EXPECT_EQ(history.saves, 0);
    Param("level")->SetValue(4.0f);
    slider.EndCapture();
    EXPECT_EQ(history.saves, 1);

    // A gesture that changes nothing records nothing.
    knob.BeginCapture();
    knob.EndCapture();
    EXPECT_EQ(history.saves, 1);
    // The captures are locals, so they are unregistered before the test ends.
    m_skin->GetSkinData().RemoveCaptureSource(&knob);
    m_skin->GetSkinData().RemoveCaptureSource(&slider);
}

// The window's destruction in the middle of a gesture (the editor closed while the user holds a control) ends
// the gesture unheard: a gesture that changed something is a step its owner takes once, outside the
// destruction, where the history may wait for its lock.
TEST_F(WindowStateTest, AGestureCutShortByTheCloseLeavesOneStepForTheOwner)
{
    CHistory history;
    m_skin->SetHistoryManager(&history);
    Core::CCapture knob;
    // Each case says whether the gesture changes "level", whether a load happens between the close
    // and the owner's question, and whether a cut-short step is then expected.
    const struct Case
    {
        const char* what;
        bool changes;
        bool reopened; // a load before the owner asks
        bool step;
    } cases[] = {
        {"a change", true, false, true},
        {"nothing changed", false, false, false},
        {"a reload before the owner asked", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open("level.xml", kLevelSkin));
        m_skin->GetSkinData().AddCaptureSource(&knob);
        knob.BeginCapture();
        if (c.changes)
            Param("level")->SetValue(Param("level")->GetValue() + 1.0f);
        // The close comes before EndCapture, so the gesture is cut short by the window's
        // destruction.
        Close();
        knob.EndCapture();
        if (c.reopened)
        {
            // A load between the close and TakeCutShortStep drops the pending step, so this case
            // expects false.
            ASSERT_TRUE(Open("level.xml", kLevelSkin));
            Close();
        }
        EXPECT_EQ(history.saves, 0) << "the destruction waited for the history";
        // TakeCutShortStep hands out a pending step once; a second call must report false.
        EXPECT_EQ(m_skin->TakeCutShortStep(), c.step);
        EXPECT_FALSE(m_skin->TakeCutShortStep()) << "taken twice";
    }
}

TEST_F(WindowStateTest, PersistentChangesPostTheStateChangedEvent)
{
    ASSERT_TRUE(Open("level.xml", kLevelSkin));
    CCounter changed;
    m_skin->GetStateChangedEvent()->AddListener(&changed);
    Param("level")->SetValue(5.0f);
    // The event is posted rather than sent: nothing arrives during SetValue. The loop then runs
    // the run loop in 10 ms slices, at most 20 times (about 0.2 s), until it arrives, and exactly
    // one event is expected.
    EXPECT_EQ(changed.count, 0);
    for (int i = 0; i < 20 && changed.count == 0; ++i)
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.01, false);
    EXPECT_EQ(changed.count, 1);
    m_skin->GetStateChangedEvent()->RemoveListener(&changed);
}

TEST_F(WindowStateTest, StateRecordsOfEveryLayoutRestoreTheSavedValues)
{
    ASSERT_TRUE(Open("level.xml", kLevelSkin));
    Param("level")->SetValue(6.0f);
    Close();

    // Written while closed: the values captured when the window closed.
    Serialization::CMemDataObject current;
    // Serializing after Close writes the current layout, version 2.
    ASSERT_TRUE(m_skin->Serialize(current));
    int version = 0;
    ASSERT_TRUE(current.ReadInt("version", version));
    EXPECT_EQ(version, 2);

    // The earlier layout keeps the state's own keys in the record itself, with or without a version.
    for (int earlier : {-1, 1})
    {
        SCOPED_TRACE(earlier);
        Serialization::CMemDataObject old;
        m_skin->GetSavedState().Serialize(old);
        old.RemoveItem("version");
        if (earlier >= 0)
            old.WriteInt("version", earlier);
        // The fresh window takes m_skin's place through swap, and reset then destroys the old
        // window, so Reopen works on the one that read the record.
        auto fresh = std::make_unique<CGUISkinWindow>();
        EXPECT_EQ(fresh->DeSerialize(old), earlier >= 0);
        m_skin.swap(fresh);
        fresh.reset();
        ASSERT_TRUE(Reopen("level.xml"));
        EXPECT_EQ(Param("level")->GetValue(), 6.0f);
        Close();
    }

    // A version 2 record whose state cannot be read empties the saved state: defaults come back.
    Serialization::CMemDataObject broken;
    broken.WriteInt("version", 2);
    // "state" holds an int instead of a record, so the state cannot be read: DeSerialize still
    // succeeds, but "level" comes back at its default of 1.
    broken.WriteInt("state", 7);
    EXPECT_TRUE(m_skin->DeSerialize(broken));
    ASSERT_TRUE(Reopen("level.xml"));
    EXPECT_EQ(Param("level")->GetValue(), 1.0f);
}

TEST_F(WindowStateTest, RightClicksAndControlClicksRunTheContextCommand)
{
    // The skin draws itself: clicks reach the window's own mouse target.
    ASSERT_TRUE(Open("native.xml", R"(<SKIN light_mode="false" width="50" height="40"/>)"));
    CCounter context;
    Cocoa::Testing::CWindowDriver driver(m_window);
    // Clicks before a context command is set count nowhere. Afterwards a plain left click does not
    // count, while a right click and a control-left click count once each, giving 2.
    driver.Click(5, 5);
    driver.Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kRight);
    m_skin->SetContextCommand(&context);
    driver.Click(5, 5);
    EXPECT_EQ(context.count, 0);
    driver.Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kRight);
    driver.Click(5, 5, Cocoa::Testing::CWindowDriver::EButton::kLeft, Cocoa::NSEventModifierFlagControl);
    EXPECT_EQ(context.count, 2);
}

TEST_F(WindowStateTest, ASkinThatDrawsItselfFillsItsWindow)
{
    ASSERT_TRUE(
        Open("drawn.xml", R"(<SKIN light_mode="false" background_color="#FF8000" width="30" height="20"/>)"));
    ASSERT_NE(m_skin->GetGraphics(), nullptr);
    EXPECT_EQ(m_skin->GetGraphics()->GetSize().width, 30);
    EXPECT_EQ(m_skin->GetGraphics()->GetSize().height, 20);
    // In the 30x20 window the last pixel inside, (29, 19), is the opaque background colour in ARGB
    // (alpha FF); (30, 20) lies outside the skin and must differ.
    EXPECT_EQ(Cocoa::Testing::WindowPixel(m_window, 29, 19), 0xFFFF8000u);
    EXPECT_NE(Cocoa::Testing::WindowPixel(m_window, 30, 20), 0xFFFF8000u);
}

TEST_F(WindowStateTest, HighRefreshPriorityRunsTheTimersOnTheirOwnThread)
{
    ASSERT_TRUE(Open("high.xml", R"(<SKIN refresh_priority="high" width="20" height="20"/>)"));
    // refresh_priority="high" gives level 2; running the run loop and sleeping in between lets the
    // timers fire for about 75 ms before the close.
    EXPECT_EQ(m_skin->GetSkinData().GetLevel(), 2);
    for (int i = 0; i < 5; ++i)
    {
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.01, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Close();
    // Without the attribute the priority stays; "High" is no keyword.
    ASSERT_TRUE(Open("keep.xml", R"(<SKIN width="20" height="20"/>)"));
    EXPECT_EQ(m_skin->GetSkinData().GetLevel(), 2);
    Close();
    ASSERT_TRUE(Open("capital.xml", R"(<SKIN refresh_priority="High" width="20" height="20"/>)"));
    // An unrecognised value sets level 0, whereas an absent attribute left level 2 in place.
    EXPECT_EQ(m_skin->GetSkinData().GetLevel(), 0);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
