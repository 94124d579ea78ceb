#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The built stereo plug-in driven as a host drives it while its editor shows a menu, a dialog, a file panel
// or a box: whatever the editor runs is the editor's, so closing, reopening or deleting it ends that run as
// cancelled before anything of the editor goes; opening never waits for the user; a skin that does not load
// leaves the next one of the chain on the screen. A user answers on the screen (Xvfb with XTest); skipped
// without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

class EditorRunsTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { StopScreenHost(); }

    AEffect* NewEffect() { return CreateEffect(&HostCallback); }
    // The size of the editor's window in the host's, 0 x 0 while it shows none.
    std::pair<int, int> EditorSize(Window host)
    {
        XWindowAttributes attributes{};
        const Window editor = Orvik::Testing::FirstChildOf(m_display, host);
        return editor != 0 && XGetWindowAttributes(m_display, editor, &attributes)
                   ? std::make_pair(attributes.width, attributes.height)
                   : std::make_pair(0, 0);
    }
    bool Drawn(Window host)
    {
        return !Orvik::Testing::ShownPixels(m_display, Orvik::Testing::FirstChildOf(m_display, host)).empty();
    }
    void Open(AEffect* effect, Window host)
    {
        ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(host)), 1);
        ASSERT_TRUE(WaitFor([&] { return Drawn(host); }));
    }
    void SetChunk(AEffect* effect, std::string chunk)
    {
        m_host->Dispatch(effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    }
};

enum class Ending
{
    CloseThenDelete,
    DeleteOnly,
    OpenElsewhere,
};

// Two editors open; the first shows a file panel (opened by a menu action that runs after the menu has
// gone), its settings dialog or its About box; the host closes it and deletes it, deletes it only, or opens
// it in another window. The panel, dialog or box ends at once, before the editor goes or moves, and the
// other editor goes on.
TEST_F(EditorRunsTest, ClosingDeletingOrReopeningEndsWhatTheEditorShows)
{
    const Window firstHost = NewHostWindow(20, 20);
    const Window secondHost = NewHostWindow(20, 20 + kSkinHeight + 300);
    const Window elsewhere = NewHostWindow(700, 20);
    for (const SMenuWindow& c : {kLoadPanel, kSettingsDialog, kAboutBox})
    {
        for (Ending ending : {Ending::CloseThenDelete, Ending::DeleteOnly, Ending::OpenElsewhere})
        {
            SCOPED_TRACE(std::string(c.title) + ", ending " + std::to_string(static_cast<int>(ending)));
            AEffect* first = NewEffect();
            AEffect* second = NewEffect();
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            Open(first, firstHost);
            Open(second, secondHost);
            ASSERT_TRUE(m_user->ChooseFromMenu(firstHost, kMenuButtonX, kMenuButtonY, c.arrow, c.presses));
            ASSERT_NE(m_user->AwaitFocused(c.title), 0u) << "nothing showed";

            switch (ending)
            {
            case Ending::CloseThenDelete:
                m_host->Dispatch(first, effEditClose);
                EXPECT_EQ(m_user->Titled(c.title), 0u) << "still shown after the editor closed";
                m_host->Dispatch(first, effClose);
                break;
            case Ending::DeleteOnly:
                m_host->Dispatch(first, effClose);
                EXPECT_EQ(m_user->Titled(c.title), 0u) << "still shown after the effect went";
                break;
            case Ending::OpenElsewhere:
                EXPECT_EQ(m_host->Dispatch(first, effEditOpen, AsParent(elsewhere)), 1);
                EXPECT_EQ(m_user->Titled(c.title), 0u) << "still shown after the editor moved";
                EXPECT_TRUE(WaitFor([&] { return Drawn(elsewhere); }));
                m_host->Dispatch(first, effEditClose);
                m_host->Dispatch(first, effClose);
                break;
            }
            // Whatever was left would answer into freed objects: nothing may be left to answer.
            m_user->Key(XK_Escape);
            EXPECT_NE(ProgramChunk(second).find("<useDefault>1</useDefault>"), std::string::npos);
            EXPECT_TRUE(WaitFor([&] { return Drawn(secondHost); }));
            m_host->Dispatch(second, effEditClose);
            m_host->Dispatch(second, effClose);
        }
    }
}

// A preset whose own skin is missing: the open returns with the factory skin shown before any box; the
// state answers at once meanwhile, naming the preset's skin; then the parsing report, the error box, the skin
// dialog (cancelled here) and the note that the global skin loads follow, belonging to the editor.
TEST_F(EditorRunsTest, OpeningWithAMissingPresetSkinReturnsBeforeAnyBoxShows)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    SetChunk(effect, WithPresetSkin(ProgramChunk(effect), m_folder.Path() + "/gone.xml"));

    // The box may show while the host's thread is still on its way back from the call, but only after the
    // open's work: the factory skin is in place by then, and the open returns while the box waits unanswered.
    std::future<VstIntPtr> opened = m_host->DispatchLater(effect, effEditOpen, AsParent(host));
    ASSERT_NE(m_user->AwaitFocused(kPluginName), 0u);
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    const bool returned = WaitFor([&] { return Ready(opened); });
    EXPECT_TRUE(returned) << "the open waited for a box";
    if (returned)
    {
        EXPECT_EQ(opened.get(), 1);
        EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
        // While the box is up the state names the preset's skin, not the one shown in its place.
        EXPECT_NE(ProgramChunk(effect).find("<useDefault>0</useDefault><skinFile>"), std::string::npos);
    }
    const std::vector<std::string> seen = m_user->Answer(4, "Choose");
    EXPECT_EQ(seen, (std::vector<std::string>{kPluginName, kPluginName, "Choose skin for current preset",
                                              kPluginName}));
    if (!returned)
        opened.wait();
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    m_host->Dispatch(effect, effEditClose);
    m_host->Dispatch(effect, effClose);
}

// The boxes the fallback shows after the open are the editor's: closing it (here from a second host thread,
// while the host's editor thread goes on idling) ends the one shown and none of the others comes.
TEST_F(EditorRunsTest, ClosingEndsTheFallbacksBoxesShownAfterTheOpen)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    SetChunk(effect, WithPresetSkin(ProgramChunk(effect), m_folder.Path() + "/gone.xml"));
    std::future<VstIntPtr> opened = m_host->DispatchLater(effect, effEditOpen, AsParent(host));
    ASSERT_NE(m_user->AwaitFocused(kPluginName), 0u);
    ASSERT_TRUE(WaitFor([&] { return Ready(opened); })) << "the open waited for a box";
    std::thread([effect] { effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f); }).join();
    EXPECT_EQ(m_user->Titled(""), 0u) << m_user->TitleOf(m_user->Titled(""));
    m_host->Dispatch(effect, effClose);
}

// A preset whose own skin is missing; the host ends the editor while the fallback's boxes wait: it closes it
// at the first box or at the skin dialog, destroys its window first, or opens it in another window without a
// close. Nothing was answered for the user: the preset keeps its skin and the reopened (or moved) editor
// reports the missing skin again. An answer the user gave
// before the close counts: the skin dialog cancelled, the global skin stands, even though the box after it
// went with the close. Deleting the effect at the first box leaves nothing up.
TEST_F(EditorRunsTest, AClosedEditorsUnansweredBoxComesBackAtTheReopen)
{
    const std::string gone = m_folder.Path() + "/gone.xml";
    struct Case
    {
        const char* name;
        // Boxes and dialogs the user answers before the host ends the editor (the dialog with Escape).
        int answered;
        const char* upAtTheEnd;
        bool destroyWindow;
        bool deleteEffect;
        bool move;
        bool keepsPresetSkin;
    };
    const Case cases[] = {
        {"closed at the first box", 0, kPluginName, false, false, false, true},
        {"window destroyed at the first box", 0, kPluginName, true, false, false, true},
        {"closed at the skin dialog", 2, "Choose skin", false, false, false, true},
        {"closed after the dialog was cancelled", 3, kPluginName, false, false, false, false},
        {"deleted at the first box", 0, kPluginName, false, true, false, true},
        {"moved at the first box", 0, kPluginName, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AEffect* effect = NewEffect();
        ASSERT_NE(effect, nullptr);
        const Window host = NewHostWindow(20, 20);
        SetChunk(effect, WithPresetSkin(ProgramChunk(effect), gone));
        Open(effect, host);
        ASSERT_NE(m_user->AwaitFocused(kPluginName), 0u) << m_user->Screen();
        ASSERT_EQ(m_user->Answer(c.answered, "Choose").size(), static_cast<size_t>(c.answered));
        ASSERT_NE(m_user->AwaitFocused(c.upAtTheEnd), 0u) << m_user->Screen();
        if (c.deleteEffect)
        {
            m_host->Dispatch(effect, effClose);
            EXPECT_EQ(m_user->Titled(""), 0u) << m_user->Screen();
            continue;
        }
        if (c.move)
        {
            const Window elsewhere = NewHostWindow(40, 40);
            ASSERT_EQ(m_host->Dispatch(effect, effEditOpen, AsParent(elsewhere)), 1);
            EXPECT_NE(m_user->AwaitFocused(kPluginName), 0u) << "the moved editor did not report again";
            m_host->Dispatch(effect, effEditClose);
            EXPECT_EQ(m_user->Titled(""), 0u) << m_user->Screen();
            EXPECT_NE(ProgramChunk(effect).find("<useDefault>0</useDefault><skinFile>"), std::string::npos);
            m_host->Dispatch(effect, effClose);
            continue;
        }
        if (c.destroyWindow)
        {
            XDestroyWindow(m_display, host);
            m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), host), m_windows.end());
            XSync(m_display, False);
            EXPECT_TRUE(WaitFor([&] { return m_user->Titled("") == 0; })) << m_user->Screen();
        }
        m_host->Dispatch(effect, effEditClose);
        EXPECT_EQ(m_user->Titled(""), 0u) << m_user->Screen();
        const std::string saved = ProgramChunk(effect);
        EXPECT_EQ(saved.find("<useDefault>0</useDefault><skinFile>") != std::string::npos, c.keepsPresetSkin)
            << saved;

        const Window again = NewHostWindow(20, 20);
        Open(effect, again);
        if (c.keepsPresetSkin)
        {
            EXPECT_NE(m_user->AwaitFocused(kPluginName), 0u) << "the missing skin went unreported";
        }
        else
        {
            // Anything posted by the open has run once the editor's thread answered a later call.
            ERect* rect = nullptr;
            m_host->Dispatch(effect, effEditGetRect, &rect);
            EXPECT_EQ(m_user->Titled(""), 0u) << m_user->Screen();
        }
        EXPECT_EQ(EditorSize(again), std::make_pair(kSkinWidth, kSkinHeight));
        m_host->Dispatch(effect, effEditClose);
        EXPECT_EQ(m_user->Titled(""), 0u) << m_user->Screen();
        m_host->Dispatch(effect, effClose);
    }
}

// The preset has a skin of its own and the global skin is missing: "Use Global Skin" shows the factory skin
// (never a blank editor), with its menu, and the error box and the skin dialog come after. The global
// settings are read at the library's first use in the process, so after an earlier test's use the test runs
// again in a process of its own.
TEST_F(EditorRunsTest, UseGlobalSkinWithAMissingGlobalSkinShowsTheFactorySkinWithItsMenu)
{
    if (m_loadedBefore)
    {
        EXPECT_EQ(RunInNewProcess(), 0) << "it failed in a process of its own (see its output above)";
        return;
    }
    // The global settings the plug-in reads when its first editor opens name a skin that is gone.
    const std::string prefs = m_folder.Path() + "/Dovrel Audio/ChorusStereo";
    std::filesystem::create_directories(prefs);
    std::ofstream(prefs + "/global.pref") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          << "<GlobalSettings><version>2</version><skinFile>"
                                          << m_folder.Path() << "/gone.xml</skinFile></GlobalSettings>\n";
    const std::string own = CopyFactorySkin(m_folder.Path() + "/skins", "own", 660);
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    const Window host = NewHostWindow(20, 20);
    SetChunk(effect, WithPresetSkin(ProgramChunk(effect), own));
    Open(effect, host);
    ASSERT_EQ(EditorSize(host), std::make_pair(660, kSkinHeight));

    // The factory presets, the preset's skin, then "Use Global Skin".
    ASSERT_TRUE(m_user->ChooseFromMenu(host, kMenuButtonX, kMenuButtonY, XK_Down, 3));
    ASSERT_NE(m_user->AwaitFocused(kPluginName), 0u);
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    EXPECT_EQ(m_user->Answer(3, "Choose"),
              (std::vector<std::string>{kPluginName, kPluginName, "Choose global skin"}));
    EXPECT_EQ(EditorSize(host), std::make_pair(kSkinWidth, kSkinHeight));
    EXPECT_TRUE(Drawn(host));
    m_user->Click(host, kMenuButtonX, kMenuButtonY);
    const Window menu = m_user->AwaitMenu();
    ASSERT_NE(menu, 0u) << "the editor has no menu";
    m_user->Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(menu); }));
    m_host->Dispatch(effect, effEditClose);
    m_host->Dispatch(effect, effClose);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
