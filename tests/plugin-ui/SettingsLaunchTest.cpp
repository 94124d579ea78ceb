#include "audio/plugin/settings/MIDIController.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/values/Bool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/widgets/ButtonMessages.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/runtime/Runtime.h"
#include "platform/appkit/views/AppKit.h"
#include "tests/plugin-ui/EditorFixture.h"

#include <functional>
#include <iterator>
#include <regex>
#include <thread>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using namespace Cocoa;

struct CCounter : public Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

Cocoa::id ModalWindow()
{
    return Cocoa::objc_msgSend<Cocoa::id>(Cocoa::NSApp(), Cocoa::sel_registerName("modalWindow"));
}

constinit const Cocoa::TMessage<void(Cocoa::NSInteger)> kSelectTabAt("selectTabViewItemAtIndex:");

// The first view of the class below the view (depth first) that the test accepts.
Cocoa::id FindView(Cocoa::id view, Cocoa::Class viewClass, const std::function<bool(Cocoa::id)>& accept)
{
    if (GUI::OSX::kIsKindOfClass(view, viewClass) && (!accept || accept(view)))
        return view;
    Cocoa::id subviews = GUI::OSX::kSubviews(view);
    for (Cocoa::NSUInteger i = 0; i < GUI::OSX::kCount(subviews); ++i)
        if (Cocoa::id found = FindView(GUI::OSX::kObjectAtIndex(subviews, i), viewClass, accept))
            return found;
    return nullptr;
}

// The first button titled so; "check" stands for the first check box without a title (the visible page's
// "use global" box, which has a label of its own).
Cocoa::id FindButton(Cocoa::id view, const std::string& title)
{
    static const auto buttonClass = Cocoa::objc_getClass("NSButton");
    const std::string wanted = title == "check" ? "" : title;
    return FindView(view, buttonClass,
                    [&](Cocoa::id button)
                    { return GUI::OSX::kUTF8String(GUI::OSX::kTitle(button)) == wanted; });
}

struct CModalPlay
{
    std::vector<std::string> clicks;
    std::string title;
    bool played = false;
};

void Play(CFRunLoopTimerRef, void* info)
{
    auto* play = static_cast<CModalPlay*>(info);
    Cocoa::id window = ModalWindow();
    if (window == nullptr || play->played)
        return;
    play->played = true;
    play->title = GUI::OSX::kUTF8String(GUI::OSX::kTitle(window));
    static const auto tabViewClass = Cocoa::objc_getClass("NSTabView");
    for (const auto& title : play->clicks)
    {
        if (title.rfind("tab:", 0) == 0)
        {
            Cocoa::id tabView = FindView(GUI::OSX::kContentView(window), tabViewClass, nullptr);
            ASSERT_NE(tabView, nullptr);
            kSelectTabAt(tabView, std::stoi(title.substr(4)));
            continue;
        }
        Cocoa::id button = FindButton(GUI::OSX::kContentView(window), title);
        EXPECT_NE(button, nullptr) << title;
        if (button != nullptr)
            GUI::OSX::kPerformClick(button, nullptr);
    }
}

// Runs the command while a repeating timer of the modal mode clicks the buttons of the given titles in
// the dialog once it is on screen (the last click should leave it). Answers the dialog's title.
std::string RunClicking(const std::function<void()>& command, std::vector<std::string> clicks)
{
    CModalPlay play{std::move(clicks), {}, false};
    CFRunLoopTimerContext context{0, &play, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0.02, 0, 0, Play, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, Cocoa::NSModalPanelRunLoopMode);
    command();
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, Cocoa::NSModalPanelRunLoopMode);
    CFRelease(timer);
    return play.title;
}

// A modal run that switches Learn on for the first row of the MIDI Input page once the dialog is on screen,
// then receives a control change on another thread (as the audio thread does), and clicks Ok ten ticks of
// its 20 ms timer later: by then the Learn buttons' 50 ms timer, if it runs in the modal run at all, has
// ticked.
struct CLearnPlay
{
    IMIDICCMessage* lastMessage;
    int ticks = 0;
    int receivedAt = -1;
};

void PlayLearn(CFRunLoopTimerRef, void* info)
{
    auto* play = static_cast<CLearnPlay*>(info);
    Cocoa::id window = ModalWindow();
    if (window == nullptr)
        return;
    Cocoa::id content = GUI::OSX::kContentView(window);
    ++play->ticks;
    if (play->receivedAt < 0)
    {
        static const auto tabViewClass = Cocoa::objc_getClass("NSTabView");
        kSelectTabAt(FindView(content, tabViewClass, nullptr), 1);
        Cocoa::id learn = FindButton(content, "Learn");
        ASSERT_NE(learn, nullptr);
        GUI::OSX::kPerformClick(learn, nullptr);
        std::thread(
            [play]
            {
                CMIDICCMessage received;
                received.SetChannel(3);
                received.SetNumber(7);
                play->lastMessage->SetMessage(received, true);
            })
            .join();
        play->receivedAt = play->ticks;
    }
    else if (play->ticks == play->receivedAt + 10)
    {
        GUI::OSX::kPerformClick(FindButton(content, "Ok"), nullptr);
    }
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fully connected editor, open over the factory skin, with the flags and the MIDI controller of the
// chorus's nine parameters.
class SettingsLaunchTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The global settings hold MIDI input settings for the nine parameters.
        CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>
            inputs(m_params.GetCount()), outputs;
        m_settings->Init(inputs, outputs);
        m_connections.midiController = &m_controller;
        m_connections.midiInputDefault = &m_useGlobalInput;
        m_connections.midiOutputDefault = &m_useGlobalOutput;
        m_connections.automationOutputDefault = &m_useGlobalAutomation;
        m_connections.historyManager = &m_history;
        Connect();
        m_editor->GetStateChangedEvent()->AddListener(&m_stateChanged);
        ASSERT_TRUE(Open());
        // Opening may rewrite the preferences; only what the dialogs do counts here.
        m_prefs = m_folder.Path() + "/prefs/global.pref";
        std::filesystem::remove(m_prefs);
    }
    void TearDown() override
    {
        m_editor->GetStateChangedEvent()->RemoveListener(&m_stateChanged);
        EditorTest::TearDown();
    }
    // A copy of the factory skin named by its SKIN element.
    std::string SkinCopy(const std::string& file, const std::string& name)
    {
        const std::string text =
            std::regex_replace(ReadAll(kFactorySkin), std::regex("name=\"Chorus\""), "name=\"" + name + "\"",
                               std::regex_constants::format_first_only);
        const std::string path = m_data + "/Skins/" + file;
        std::ofstream(path) << text;
        return path;
    }
    std::string SkinName() { return m_editor->GetSkinWindow().GetName(); }

    CMIDIController m_controller{m_params.GetCount(), 0};
    DataModel::Objects::CBool m_useGlobalInput{false};
    DataModel::Objects::CBool m_useGlobalOutput{false};
    DataModel::Objects::CBool m_useGlobalAutomation{false};
    CCounter m_stateChanged;
    std::string m_prefs;
};

TEST_F(SettingsLaunchTest, PresetSettingsOkWithoutChangeRecordsACheckpointAndTellsTheHost)
{
    const std::string skin = m_editor->GetSkinFile();
    const std::string title = RunClicking([&] { m_editor->OpenPresetSettings(); }, {"Ok"});
    EXPECT_EQ(title, "Current Preset Settings");
    EXPECT_EQ(m_history.checkpoints, 1);
    EXPECT_EQ(m_stateChanged.count, 1);
    EXPECT_EQ(m_editor->GetSkinFile(), skin);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(SettingsLaunchTest, CancelChangesNothingInEitherMode)
{
    m_controller.GetInputCCSettings().GetItem(0).SetNumber(7);
    for (bool global : {false, true})
    {
        const std::string title =
            RunClicking([&] { global ? m_editor->OpenGlobalSettings() : m_editor->OpenPresetSettings(); },
                        global ? std::vector<std::string>{"Cancel"}
                               : std::vector<std::string>{"check", "tab:1", "check", "Cancel"});
        EXPECT_EQ(title, global ? "Global Settings" : "Current Preset Settings");
    }
    EXPECT_EQ(m_history.checkpoints, 0);
    EXPECT_EQ(m_stateChanged.count, 0);
    EXPECT_FALSE(m_useGlobalInput.GetValue());
    EXPECT_EQ(m_controller.GetInputCCSettings().GetItem(0).GetNumber(), 7);
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
}

TEST_F(SettingsLaunchTest, PresetUseGlobalMIDIInputTakesTheGlobalSettings)
{
    CMIDICCSettings global(m_params.GetCount());
    global.GetItem(0).SetNumber(30);
    m_settings->SetInputCCSettings(global);
    m_controller.GetInputCCSettings().GetItem(0).SetNumber(7);
    RunClicking([&] { m_editor->OpenPresetSettings(); }, {"tab:1", "check", "Ok"});
    EXPECT_TRUE(m_useGlobalInput.GetValue());
    EXPECT_EQ(m_controller.GetInputCCSettings().GetItem(0).GetNumber(), 30);
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
}

// The skin check box newly set: the preset takes the global skin, loaded afresh also when it is the file
// shown.
TEST_F(SettingsLaunchTest, PresetSwitchingToTheGlobalSkinLoadsItAfresh)
{
    const std::string global = GlobalSkin();
    const std::string own = SkinCopy("own.xml", "Own");
    SetPresetSkin(own);
    ASSERT_EQ(SkinName(), "Own");
    RunClicking([&] { m_editor->OpenPresetSettings(); }, {"check", "Ok"});
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), global);
    EXPECT_EQ(SkinName(), "Chorus");

    // The preset's own skin is the global file: the flag changes, and the file is read again.
    SetPresetSkin(global);
    ASSERT_FALSE(m_editor->UsesGlobalSkin());
    SkinCopy("default.xml", "Rewritten");
    RunClicking([&] { m_editor->OpenPresetSettings(); }, {"check", "Ok"});
    EXPECT_TRUE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), global);
    EXPECT_EQ(SkinName(), "Rewritten");
    EXPECT_EQ(m_stateChanged.count, 2);
}

// "Ok" with the skin's path unchanged loads the skin afresh (what changed in its folder since shows): the
// preset's own skin in the preset's settings, the global skin in the global settings for a preset on it.
TEST_F(SettingsLaunchTest, OkLoadsTheSkinAfreshAlsoWhenItsPathIsUnchanged)
{
    const std::string own = SkinCopy("own.xml", "Own");
    SetPresetSkin(own);
    ASSERT_EQ(SkinName(), "Own");
    SkinCopy("own.xml", "Own again");
    RunClicking([&] { m_editor->OpenPresetSettings(); }, {"Ok"});
    EXPECT_FALSE(m_editor->UsesGlobalSkin());
    EXPECT_EQ(m_editor->GetSkinFile(), own);
    EXPECT_EQ(SkinName(), "Own again");

    const std::string global = GlobalSkin();
    m_editor->UseGlobalSkin();
    ASSERT_EQ(SkinName(), "Chorus");
    SkinCopy("default.xml", "Global again");
    RunClicking([&] { m_editor->OpenGlobalSettings(); }, {"Ok"});
    EXPECT_EQ(GlobalSkin(), global);
    EXPECT_EQ(m_editor->GetSkinFile(), global);
    EXPECT_EQ(SkinName(), "Global again");
    // The preset's Ok and the switch to the global skin; the same global skin changes no state.
    EXPECT_EQ(m_history.checkpoints, 2);
    EXPECT_TRUE(Alerts().empty());
}

// A new global skin reaches "global.pref" and reloads only a preset that uses the global skin.
TEST_F(SettingsLaunchTest, GlobalSkinChangeIsSavedAndReloadsOnlyAPresetOnTheGlobalSkin)
{
    const std::string other = SkinCopy("other.xml", "Other");
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, other);
    EXPECT_EQ(RunClicking([&] { m_editor->OpenGlobalSettings(); }, {"Browse...", "Ok"}), "Global Settings");
    EXPECT_EQ(GlobalSkin(), other);
    EXPECT_NE(ReadAll(m_prefs).find("other.xml"), std::string::npos);
    EXPECT_EQ(m_editor->GetSkinFile(), other);
    EXPECT_EQ(SkinName(), "Other");
    EXPECT_EQ(m_history.checkpoints, 1);
    EXPECT_EQ(m_stateChanged.count, 0);

    const std::string own = SkinCopy("own.xml", "Own");
    SetPresetSkin(own);
    Cocoa::Script::QueuePanelAnswer(Cocoa::NSModalResponseOK, kFactorySkin);
    RunClicking([&] { m_editor->OpenGlobalSettings(); }, {"Browse...", "Ok"});
    EXPECT_EQ(GlobalSkin(), kFactorySkin);
    EXPECT_EQ(m_editor->GetSkinFile(), own);
    EXPECT_EQ(SkinName(), "Own");
    EXPECT_EQ(m_history.checkpoints, 1);
    EXPECT_EQ(m_stateChanged.count, 0);
}

// Without one of the connections a dialog works with, the command shows nothing and changes nothing.
TEST_F(SettingsLaunchTest, DialogsNeedEveryConnectionTheyUse)
{
    m_connections.automationOutputDefault = nullptr;
    Connect();
    EXPECT_EQ(RunClicking([&] { m_editor->OpenPresetSettings(); }, {"Ok"}), "");
    m_connections.midiController = nullptr;
    Connect();
    EXPECT_EQ(RunClicking([&] { m_editor->OpenGlobalSettings(); }, {"Ok"}), "");
    EXPECT_EQ(m_history.checkpoints, 0);
    EXPECT_EQ(m_stateChanged.count, 0);
    EXPECT_FALSE(std::filesystem::exists(m_prefs));
}

// Learn while the dialog runs modally: switched on before any control change it keeps the row; the next one
// received is taken, and Ok keeps it.
TEST_F(SettingsLaunchTest, LearnInTheModalDialogKeepsTheRowUntilTheNextControlChange)
{
    IMIDICCSetting& first = m_controller.GetInputCCSettings().GetItem(0);
    first.SetChannel(2);
    first.SetNumber(20);
    RunClicking([&] { m_editor->OpenPresetSettings(); }, {"tab:1", "Learn", "Ok"});
    EXPECT_EQ(first.GetChannel(), 2) << "no control change received yet: nothing to take";
    EXPECT_EQ(first.GetNumber(), 20);

    CLearnPlay play{&m_controller.GetLastMessage()};
    CFRunLoopTimerContext context{0, &play, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0.02, 0, 0, PlayLearn, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, Cocoa::NSModalPanelRunLoopMode);
    m_editor->OpenPresetSettings();
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, Cocoa::NSModalPanelRunLoopMode);
    CFRelease(timer);
    ASSERT_GE(play.receivedAt, 0);
    EXPECT_EQ(first.GetChannel(), 3);
    EXPECT_EQ(first.GetNumber(), 7);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
