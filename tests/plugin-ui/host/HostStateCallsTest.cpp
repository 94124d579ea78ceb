#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The built stereo plug-in driven as a host drives it, with the editor open, through the calls a host makes
// of the state and of the effect's end: a state that names a skin that does not load answers at once, shows
// the next skin of the chain and tells the user only afterwards; two host threads' state calls run one after
// the other; effClose calls nothing back, whatever the editor had still to tell the host. A user answers on
// the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What reached the host, and what reached it while the test was inside effClose.
std::mutex s_stateCallsLock;
std::vector<VstInt32> s_stateCallsOpcodes;
std::atomic<bool> s_insideClose{false};
std::atomic<int> s_callsInsideClose{0};

VstIntPtr CountingHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (s_insideClose.load())
        ++s_callsInsideClose;
    std::lock_guard<std::mutex> guard(s_stateCallsLock);
    s_stateCallsOpcodes.push_back(opcode);
    return 0;
}

int CallsOf(VstInt32 opcode)
{
    std::lock_guard<std::mutex> guard(s_stateCallsLock);
    return static_cast<int>(std::count(s_stateCallsOpcodes.begin(), s_stateCallsOpcodes.end(), opcode));
}

// The titles of the fallback's notices when the preset's own skin fails and the user cancels the skin
// dialog: the parsing report, the error, the dialog, and the note that the global skin loads. The boxes
// are titled with the plug-in's name.
const std::vector<std::string> kPresetSkinNotices = {kPluginName, kPluginName,
                                                     "Choose skin for current preset", kPluginName};

class HostStateCallsTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_stateCallsLock);
            s_stateCallsOpcodes.clear();
        }
        s_insideClose = false;
        s_callsInsideClose = 0;
        if (const char* skip = StartScreenHost(Library()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        // A skin of the preset's own, 660 pixels wide: the factory skin, shown in its place by the fallback,
        // is 652.
        m_ownSkin = CopyFactorySkin(m_folder.Path() + "/skins", "own", 660);
    }
    void TearDown() override { StopScreenHost(); }
    virtual const char* Library() const { return "ChorusStereo"; }
    // The title of the library's boxes.
    virtual const char* BoxTitle() const { return kPluginName; }

    AEffect* NewEffect() { return CreateEffect(&CountingHostCallback); }
    Window EditorOf(Window host) { return Orvik::Testing::FirstChildOf(m_display, host); }
    std::pair<int, int> EditorSize(Window host)
    {
        XWindowAttributes attributes{};
        const Window editor = EditorOf(host);
        return editor != 0 && XGetWindowAttributes(m_display, editor, &attributes)
                   ? std::make_pair(attributes.width, attributes.height)
                   : std::make_pair(0, 0);
    }
    // The editor shows a skin: more than the one colour of an empty view.
    bool ShowsASkin(Window host)
    {
        const Window editor = EditorOf(host);
        return editor != 0 && !Orvik::Testing::ShownPixels(m_display, editor).empty() &&
               Orvik::Testing::ColoursIn(m_display, editor) > 1;
    }
    void Open(AEffect* effect, Window host)
    {
        ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(host)), 1);
        ASSERT_TRUE(WaitFor([&] { return ShowsASkin(host); }));
    }
    VstIntPtr SetChunk(AEffect* effect, std::string& chunk)
    {
        return m_host->Dispatch(effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    }
    std::string GoneSkin() const { return m_folder.Path() + "/gone.xml"; }
    // True once the call returned while nothing answers a box: a call that waits for one never does. (Which
    // comes first, its return or a box posted by it, is the scheduler's choice, not the library's.)
    bool ReturnsWithNoBoxAnswered(const std::future<VstIntPtr>& answer)
    {
        return WaitFor([&] { return Ready(answer); });
    }

    void ExpectTheHostsSkinToStandWhenTheSkinDialogIsCancelled();

    std::string m_ownSkin;
};

std::string ProgramNameOf(AEffect* effect)
{
    char name[kVstMaxProgNameLen + 8] = {};
    effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0.0f);
    return name;
}

// With the editor showing the preset's own skin, the host restores a program chunk or selects a program whose
// skin is gone: the call returns before any box shows, the editor shows the factory skin (never an empty
// view), the state saved while the box is up names the gone skin, and the fallback's notices come after, in
// order.
TEST_F(HostStateCallsTest, AStateNamingAMissingSkinAnswersAtOnceAndShowsTheNextSkinOfTheChain)
{
    for (const VstInt32 call : {effSetChunk, effSetProgram})
    {
        SCOPED_TRACE(call == effSetChunk ? "program chunk" : "program change");
        AEffect* effect = NewEffect();
        ASSERT_NE(effect, nullptr);
        const Window host = NewHostWindow(20, 20);
        std::string own = WithPresetSkin(ProgramChunk(effect), m_ownSkin);
        std::string gone = WithPresetSkin(ProgramChunk(effect), GoneSkin());
        // Program 1 keeps the missing skin (stored while no editor is open); program 0 shows the own one.
        m_host->Dispatch(effect, effSetProgram, nullptr, 1);
        ASSERT_EQ(SetChunk(effect, gone), 1);
        m_host->Dispatch(effect, effSetProgram, nullptr, 0);
        ASSERT_EQ(SetChunk(effect, own), 1);
        Open(effect, host);
        ASSERT_EQ(EditorSize(host), std::make_pair(660, kSkinHeight));

        std::future<VstIntPtr> answer = call == effSetChunk
                                            ? m_host->DispatchLater(effect, effSetChunk, gone.data(),
                                                                    static_cast<VstIntPtr>(gone.size()), 1)
                                            : m_host->DispatchLater(effect, effSetProgram, nullptr, 1);
        const bool returned = ReturnsWithNoBoxAnswered(answer);
        EXPECT_TRUE(returned) << "the state call waited for a box";
        if (returned)
        {
            EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
            EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
            EXPECT_NE(ProgramChunk(effect).find("<useDefault>0</useDefault><skinFile>" + GoneSkin()),
                      std::string::npos);
        }
        EXPECT_EQ(m_user->Answer(4, "Choose"), kPresetSkinNotices);
        const VstIntPtr result = answer.get();
        if (call == effSetChunk)
        {
            EXPECT_EQ(result, 1);
        }
        EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
        EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
        m_host->Dispatch(effect, effEditClose);
        m_host->Dispatch(effect, effClose);
    }
}

// The bank as the host saves it: one program's part.
std::string StoredProgram(AEffect* effect, int index)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    const std::string bank = data != nullptr && size > 0 ? std::string(static_cast<const char*>(data)) : "";
    const std::string open = "<Preset" + std::to_string(index) + ">";
    const std::string close = "</Preset" + std::to_string(index) + ">";
    const size_t from = bank.find(open);
    const size_t to = bank.find(close);
    return from != std::string::npos && to != std::string::npos ? bank.substr(from, to - from) : "";
}

// One host thread restores a chunk whose skin is gone; a second one selects program 2 as soon as the first
// call returned or a box showed. The first call runs whole before the second: the second saves program 0 as
// the first restored it, name and skin (the gone one, its box unanswered when the program was left; never the
// skin from before, half restored), and the state in the end is the one of that order.
TEST_F(HostStateCallsTest, ASecondHostThreadsStateCallRunsAfterTheFirstNeverInsideIt)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    char goneName[] = "Gone";
    effect->dispatcher(effect, effSetProgramName, 0, 0, goneName, 0.0f);
    effect->setParameter(effect, kGain, 0.7f);
    std::string gone = WithPresetSkin(ProgramChunk(effect), GoneSkin());
    char ownName[] = "Own";
    effect->dispatcher(effect, effSetProgramName, 0, 0, ownName, 0.0f);
    effect->setParameter(effect, kGain, 0.123f);
    std::string own = WithPresetSkin(ProgramChunk(effect), m_ownSkin);
    ASSERT_EQ(SetChunk(effect, own), 1);
    m_host->Dispatch(effect, effSetProgram, nullptr, 2);
    const std::string secondName = ProgramNameOf(effect);
    const float secondGain = effect->getParameter(effect, kGain);
    m_host->Dispatch(effect, effSetProgram, nullptr, 0);
    ASSERT_EQ(ProgramNameOf(effect), "Own");
    Open(effect, host);
    ASSERT_EQ(EditorSize(host), std::make_pair(660, kSkinHeight));

    std::future<VstIntPtr> chunk =
        m_host->DispatchLater(effect, effSetChunk, gone.data(), static_cast<VstIntPtr>(gone.size()), 1);
    // The second call starts as soon as the first has returned or shown a box, whichever the scheduler
    // lets come first; if it ran inside the first, the bank would keep a half-restored program.
    ASSERT_TRUE(WaitFor([&] { return Ready(chunk) || m_user->Titled("") != 0; }));
    std::future<VstIntPtr> program =
        std::async(std::launch::async,
                   [effect] { return effect->dispatcher(effect, effSetProgram, 0, 2, nullptr, 0.0f); });
    EXPECT_TRUE(ReturnsWithNoBoxAnswered(chunk)) << "the state call waited for a box";
    EXPECT_TRUE(WaitFor([&] { return Ready(program); }));
    m_user->Answer(4, "Choose");
    EXPECT_EQ(chunk.get(), 1);
    program.wait();

    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 2);
    EXPECT_EQ(ProgramNameOf(effect), secondName);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, kGain), secondGain);
    const std::string first = StoredProgram(effect, 0);
    EXPECT_NE(first.find("<progName>Gone</progName>"), std::string::npos) << first;
    EXPECT_NE(first.find("<useDefault>0</useDefault><skinFile>" + GoneSkin()), std::string::npos) << first;
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
    m_host->Dispatch(effect, effEditClose);
    m_host->Dispatch(effect, effClose);
}

// The editor's own Undo brings back a state whose skin has gone meanwhile: the editor shows the factory skin,
// and while the fallback's box is up the host's state calls answer (no box runs under the state lock).
TEST_F(HostStateCallsTest, UndoToAStateWhoseSkinIsGoneFallsBackWithoutHoldingTheState)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    const std::string usesGlobal = ProgramChunk(effect);
    const std::string doomed = CopyFactorySkin(m_folder.Path() + "/skins", "doomed", 664);
    std::string withDoomed = WithPresetSkin(usesGlobal, doomed);
    std::string global = usesGlobal;
    Open(effect, host);
    // The user's first edit (a click on Gain): the host's loads after it are steps of their own.
    const int ends = CallsOf(audioMasterEndEdit);
    m_user->Click(host, kGainKnobX, kGainKnobY);
    ASSERT_TRUE(WaitFor([&] { return CallsOf(audioMasterEndEdit) > ends; })) << "the click began no gesture";
    ASSERT_EQ(SetChunk(effect, withDoomed), 1);
    ASSERT_EQ(SetChunk(effect, global), 1);
    ASSERT_TRUE(WaitFor([&] { return EditorSize(host) == std::make_pair(kSkinWidth, kSkinHeight); }));
    ASSERT_EQ(std::remove(doomed.c_str()), 0);

    // The factory presets, the preset's skin, then Undo (Use Global Skin is off: the global skin is in use).
    ASSERT_TRUE(m_user->ChooseFromMenu(host, kMenuButtonX, kMenuButtonY, XK_Down, 3));
    ASSERT_NE(m_user->AwaitFocused(kPluginName), 0u);
    std::future<std::string> name =
        std::async(std::launch::async, [effect] { return ProgramNameOf(effect); });
    const bool answered = name.wait_for(kHangGuard) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the host's state call waited for the box";
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
    EXPECT_EQ(m_user->Answer(4, "Choose"), kPresetSkinNotices);
    name.wait();
    EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
    m_host->Dispatch(effect, effEditClose);
    m_host->Dispatch(effect, effClose);
}

class HostStateCallsMonoTest : public HostStateCallsTest
{
protected:
    const char* Library() const override { return "ChorusMono"; }
    const char* BoxTitle() const override { return "Dovrel's Chorus (Mono)"; }
};

// While the skin dialog is up (the missing-skin chain's, after the user answered its boxes, or the menu's
// "Set Preset Skin..."), the host restores a chunk that names another skin of the preset's own; the user then
// cancels the dialog with Escape. The host's skin stands: the editor shows it and the saved state names it.
void HostStateCallsTest::ExpectTheHostsSkinToStandWhenTheSkinDialogIsCancelled()
{
    for (const bool fromMenu : {false, true})
    {
        SCOPED_TRACE(fromMenu ? "Set Preset Skin..." : "the missing skin's dialog");
        AEffect* effect = NewEffect();
        ASSERT_NE(effect, nullptr);
        const Window host = NewHostWindow(20, 20);
        const std::string usesGlobal = ProgramChunk(effect);
        const std::string other = CopyFactorySkin(m_folder.Path() + "/skins", "other", 668);
        std::string withOther = WithPresetSkin(usesGlobal, other);
        if (fromMenu)
        {
            Open(effect, host);
            // The factory presets, then the preset's skin.
            ASSERT_TRUE(m_user->ChooseFromMenu(host, kMenuButtonX, kMenuButtonY, XK_Down, 2));
        }
        else
        {
            std::string own = WithPresetSkin(usesGlobal, m_ownSkin);
            ASSERT_EQ(SetChunk(effect, own), 1);
            Open(effect, host);
            std::string gone = WithPresetSkin(usesGlobal, GoneSkin());
            ASSERT_EQ(SetChunk(effect, gone), 1);
            // The parsing report and the error box come before the dialog.
            EXPECT_EQ(m_user->Answer(2, "Choose"), (std::vector<std::string>{BoxTitle(), BoxTitle()}));
        }
        const Window dialog = m_user->AwaitFocused("Choose skin for current preset");
        ASSERT_NE(dialog, 0u) << m_user->Screen();
        EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));

        ASSERT_EQ(SetChunk(effect, withOther), 1);
        EXPECT_TRUE(WaitFor([&] { return EditorSize(host) == std::make_pair(668, kSkinHeight); }))
            << "the host's skin did not show while the dialog was up";
        m_user->Key(XK_Escape);
        ASSERT_TRUE(WaitFor([&] { return !m_user->Viewable(dialog); }));
        // Read on the editor's thread once the dialog's run and what its cancel did have ended.
        const std::string saved = ProgramChunk(effect);
        EXPECT_NE(saved.find("<useDefault>0</useDefault>"), std::string::npos) << saved;
        EXPECT_NE(saved.find("other.xml"), std::string::npos) << saved;
        EXPECT_EQ(EditorSize(host), std::make_pair(668, kSkinHeight));
        EXPECT_TRUE(WaitFor([&] { return ShowsASkin(host); })) << "the editor is empty";
        EXPECT_EQ(m_user->Titled(BoxTitle()), 0u) << "a box is still up: " << m_user->Screen();
        m_host->Dispatch(effect, effEditClose);
        m_host->Dispatch(effect, effClose);
    }
}

TEST_F(HostStateCallsTest, ASkinTheHostSetWhileTheSkinDialogIsUpStandsWhenTheUserCancels)
{
    ExpectTheHostsSkinToStandWhenTheSkinDialogIsCancelled();
}

TEST_F(HostStateCallsMonoTest, ASkinTheHostSetWhileTheSkinDialogIsUpStandsWhenTheUserCancels)
{
    ExpectTheHostsSkinToStandWhenTheSkinDialogIsCancelled();
}

// The user drags the Gain knob and the host calls effClose before its next idle: nothing reaches the host
// from inside effClose, neither the requests the drag queued nor the end of the gesture the close makes. The
// same drag, idled, reaches the host.
TEST_F(HostStateCallsTest, NothingReachesTheHostFromInsideEffClose)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    // Opened and idled here, not on the host thread, which idles open editors by itself.
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f), 1);
    ASSERT_TRUE(WaitFor([&] { return ShowsASkin(host); }));

    // Two presses apart on the knob, so that the second is no double click.
    const auto drag = [&](int x, int rise, bool release)
    {
        const float before = effect->getParameter(effect, kGain);
        Orvik::Testing::MovePointerTo(m_display, host, x, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int step = 1; step <= 10; ++step)
            Orvik::Testing::MovePointerTo(m_display, host, x, kGainKnobY - rise * step);
        const bool moved = WaitFor([&] { return effect->getParameter(effect, kGain) != before; });
        if (release)
            Orvik::Testing::PressLeftButton(m_display, false);
        return moved;
    };
    ASSERT_TRUE(drag(kGainKnobX - 6, 5, true)) << "the knob did not follow the drag";
    EXPECT_TRUE(IdleUntil(effect, [] { return CallsOf(audioMasterEndEdit) == 1; }));
    EXPECT_EQ(CallsOf(audioMasterBeginEdit), 1);
    EXPECT_GE(CallsOf(audioMasterAutomate), 1);

    // Down again, still held when the host ends the effect.
    ASSERT_TRUE(drag(kGainKnobX + 6, -4, false)) << "the knob did not follow the drag";
    s_insideClose = true;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    s_insideClose = false;
    Orvik::Testing::PressLeftButton(m_display, false);
    EXPECT_EQ(s_callsInsideClose.load(), 0);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
