#include <gtest/gtest.h>

#include "platform/vst/ERect.h"
#include "tests/plugin-ui/host/EndedEditorHost.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Presets whose own skin is missing, opened in a test host: while the fallback's boxes wait for the user, the
// state the host saves (a program chunk, the bank) names the preset's skin, not the skin shown in its place:
// with the box up, after a close that left it unanswered, at the reopen that brings it back, for each of two
// editors with its box, and across a drag and its Undo taken meanwhile. Chunks so saved open the preset's
// skin once its folder is back, with no box. Both plug-ins, without a window manager and under openbox. A
// user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

struct SUnansweredCase
{
    bool mono;
    EEndSetup setup;
};

std::ostream& operator<<(std::ostream& out, const SUnansweredCase& c)
{
    return out << (c.mono ? "ChorusMono" : "ChorusStereo") << "_"
               << kEndSetupNames[static_cast<int>(c.setup)];
}

// How a chunk names the preset's own skin.
std::string NamesOwnSkin(const std::string& path)
{
    return "<useDefault>0</useDefault><skinFile>" + path + "</skinFile>";
}

// The bank as the host saves it.
std::string BankChunk(AEffect* effect)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
    return data != nullptr && size > 0
               ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
               : std::string();
}

class UnansweredSkinStateTest : public ::testing::TestWithParam<SUnansweredCase>, protected CEndedEditorHost
{
protected:
    void SetUp() override
    {
        if (const char* skip =
                StartEndedEditorHost(GetParam().setup, GetParam().mono ? "ChorusMono" : "ChorusStereo"))
            GTEST_SKIP() << skip;
        ASSERT_FALSE(ManagerMissing()) << "no window manager (Debian: apt-get install openbox)";
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override
    {
        for (AEffect* effect : m_effects)
            CloseEffect(effect);
        StopEndedEditorHost();
    }

    const char* BoxTitle() const { return GetParam().mono ? kMonoPluginName : kPluginName; }
    // A new instance of the case's plug-in, closed at the test's end; with a chunk restored when one is given
    // (a program's or, with `program` false, the bank).
    AEffect* NewEffect(const std::string& chunk = {}, bool program = true)
    {
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
        AEffect* effect = entry != nullptr ? entry(&HostCallback) : nullptr;
        if (effect == nullptr)
            return nullptr;
        m_effects.push_back(effect);
        if (!chunk.empty())
            m_host->Dispatch(effect, effSetChunk, const_cast<char*>(chunk.data()),
                             static_cast<VstIntPtr>(chunk.size()), program ? 1 : 0);
        return effect;
    }
    // A new instance whose program names the preset's own skin.
    AEffect* NewEffectWithSkin(const std::string& path)
    {
        AEffect* effect = NewEffect();
        if (effect == nullptr)
            return nullptr;
        const std::string chunk = WithPresetSkin(ProgramChunk(effect), path);
        m_host->Dispatch(effect, effSetChunk, const_cast<char*>(chunk.data()),
                         static_cast<VstIntPtr>(chunk.size()), 1);
        return effect;
    }
    // The boxes and dialogs of ours on the screen: shown windows of the libraries that belong to a window.
    int BoxesShown() const
    {
        int boxes = 0;
        for (Window window : OursShown())
            boxes += OwnerOf(window) != 0 ? 1 : 0;
        return boxes;
    }
    // The width of the editor in the host's window, 0 while it shows none.
    int EditorWidth(Window host) const
    {
        XWindowAttributes attributes{};
        const Window editor = Orvik::Testing::FirstChildOf(m_display, host);
        return editor != 0 && XGetWindowAttributes(m_display, editor, &attributes) ? attributes.width : 0;
    }

    std::vector<AEffect*> m_effects;
};

// The preset's skin folder is moved away and a new instance restores the preset: the session opens with the
// box up. The program chunk and the bank saved then, after a close that leaves the box unanswered and after
// the reopen that brings it back name the preset's skin; the program saved meanwhile, restored while the box
// is up, asks nothing again. Once the folder is back, a new instance that restores either chunk saved with
// the box up opens the preset's skin, and no box.
TEST_P(UnansweredSkinStateTest, ChunksSavedWhileTheBoxIsUpOpenThePresetsSkinOnceItIsBack)
{
    const std::string skins = m_folder.Path() + "/skins";
    const std::string away = m_folder.Path() + "/skins-away";
    const std::string own = CopyFactorySkin(skins, "own", 660);
    AEffect* saved = NewEffectWithSkin(own);
    ASSERT_NE(saved, nullptr);
    const std::string preset = ProgramChunk(saved);
    ASSERT_NE(preset.find(NamesOwnSkin(own)), std::string::npos) << preset;
    std::filesystem::rename(skins, away);

    SHostedEditor editor;
    editor.library = BoxTitle();
    editor.effect = NewEffect(preset);
    ASSERT_NE(editor.effect, nullptr);
    OpenWithFirstBox(editor, 40);
    ASSERT_EQ(EditorWidth(editor.window), kSkinWidth) << "the fallback does not show";
    const std::string program = ProgramChunk(editor.effect);
    const std::string bank = BankChunk(editor.effect);
    EXPECT_NE(program.find(NamesOwnSkin(own)), std::string::npos) << program;
    EXPECT_NE(bank.find(NamesOwnSkin(own)), std::string::npos) << bank;

    m_host->Dispatch(editor.effect, effEditClose);
    EXPECT_TRUE(WaitFor([&] { return BoxesShown() == 0; })) << m_user->Screen();
    EXPECT_NE(ProgramChunk(editor.effect).find(NamesOwnSkin(own)), std::string::npos);
    OpenWithFirstBox(editor, 40);
    EXPECT_NE(ProgramChunk(editor.effect).find(NamesOwnSkin(own)), std::string::npos);
    EXPECT_NE(BankChunk(editor.effect).find(NamesOwnSkin(own)), std::string::npos);
    // The host restores the program it saved meanwhile: the box goes on, none asks again.
    ASSERT_EQ(m_host->Dispatch(editor.effect, effSetChunk, const_cast<char*>(program.data()),
                               static_cast<VstIntPtr>(program.size()), 1),
              1);
    EXPECT_NE(ProgramChunk(editor.effect).find(NamesOwnSkin(own)), std::string::npos);
    const std::string name = BoxTitle();
    EXPECT_EQ(AnswerChainOf(editor), (std::vector<std::string>{name, name, kEndedChooserTitle, name}));
    EXPECT_TRUE(WaitFor([&] { return BoxesShown() == 0; })) << m_user->Screen();
    // The user's answer (the skin dialog cancelled) made the global skin the preset's.
    EXPECT_NE(ProgramChunk(editor.effect).find("<useDefault>1</useDefault>"), std::string::npos);
    m_host->Dispatch(editor.effect, effEditClose);

    std::filesystem::rename(away, skins);
    for (const bool isProgram : {true, false})
    {
        SCOPED_TRACE(isProgram ? "program chunk" : "bank");
        AEffect* restored = NewEffect(isProgram ? program : bank, isProgram);
        ASSERT_NE(restored, nullptr);
        const Window window = PlacedHostWindow(40, 400);
        ASSERT_TRUE(OpenEditorShown(restored, window)) << m_user->Screen();
        EXPECT_TRUE(WaitFor([&] { return EditorWidth(window) == 660; }))
            << "the editor shows a skin " << EditorWidth(window) << " pixels wide";
        // Anything posted by the open has run once the editor's thread answered a later call.
        ERect* rect = nullptr;
        m_host->Dispatch(restored, effEditGetRect, &rect);
        EXPECT_EQ(BoxesShown(), 0) << m_user->Screen();
        EXPECT_NE(ProgramChunk(restored).find(NamesOwnSkin(own)), std::string::npos);
        m_host->Dispatch(restored, effEditClose);
    }
}

// Two editors whose presets' skin is missing, each with its box, the second one's up front: each program
// chunk names its preset's skin. The user drags Gain in the first editor, whose box waits beneath the other
// one's, then clicks its Undo: the state of either step keeps the preset's skin, and no box asks again. Each
// chain, answered in turn (the skin dialog cancelled), makes the global skin the preset's.
TEST_P(UnansweredSkinStateTest, TwoEditorsEachWithItsBoxAndADragUndoneMeanwhile)
{
    const std::string gone = m_folder.Path() + "/gone.xml";
    SHostedEditor waiting;
    SHostedEditor front;
    for (SHostedEditor* editor : {&waiting, &front})
    {
        editor->library = BoxTitle();
        editor->effect = NewEffectWithSkin(gone);
        ASSERT_NE(editor->effect, nullptr);
    }
    OpenWithFirstBox(waiting, 40);
    OpenWithFirstBox(front, 760);
    ASSERT_TRUE(m_user->Viewable(waiting.box)) << m_user->Screen();
    for (const SHostedEditor* editor : {&waiting, &front})
        EXPECT_NE(ProgramChunk(editor->effect).find(NamesOwnSkin(gone)), std::string::npos);

    const float gain = waiting.effect->getParameter(waiting.effect, kGain);
    Orvik::Testing::MovePointerTo(m_display, waiting.window, kGainKnobX, kGainKnobY);
    Orvik::Testing::PressLeftButton(m_display, true);
    for (int move = 1; move <= 4; ++move)
        Orvik::Testing::MovePointerTo(m_display, waiting.window, kGainKnobX, kGainKnobY - 10 * move);
    Orvik::Testing::PressLeftButton(m_display, false);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor([&] { return waiting.effect->getParameter(waiting.effect, kGain) != gain; }))
        << "the drag moved nothing; " << m_user->Screen();
    EXPECT_NE(ProgramChunk(waiting.effect).find(NamesOwnSkin(gone)), std::string::npos);
    m_user->Click(waiting.window, kUndoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return waiting.effect->getParameter(waiting.effect, kGain) == gain; }))
        << "the Undo did nothing; " << m_user->Screen();
    EXPECT_NE(ProgramChunk(waiting.effect).find(NamesOwnSkin(gone)), std::string::npos);
    EXPECT_TRUE(m_user->Viewable(waiting.box)) << m_user->Screen();
    EXPECT_EQ(BoxesShown(), 2) << m_user->Screen();

    // The user turns to the front editor: its box comes forward with the keyboard. Each chain goes to its end
    // once, no box of it asking again.
    m_user->Click(front.window, kSkinWidth / 2, kSkinHeight / 2);
    const std::string name = BoxTitle();
    const std::vector<std::string> chain{name, name, kEndedChooserTitle, name};
    EXPECT_EQ(AnswerChainOf(front), chain);
    EXPECT_EQ(AnswerChainOf(waiting), chain);
    EXPECT_TRUE(WaitFor([&] { return BoxesShown() == 0; })) << m_user->Screen();
    for (const SHostedEditor* editor : {&waiting, &front})
    {
        const std::string answered = ProgramChunk(editor->effect);
        EXPECT_NE(answered.find("<useDefault>1</useDefault>"), std::string::npos) << answered;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnansweredSkinStateTest,
                         ::testing::Values(SUnansweredCase{false, EEndSetup::NoManager},
                                           SUnansweredCase{true, EEndSetup::NoManager},
                                           SUnansweredCase{false, EEndSetup::Openbox},
                                           SUnansweredCase{true, EEndSetup::Openbox}),
                         [](const ::testing::TestParamInfo<SUnansweredCase>& info)
                         {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
