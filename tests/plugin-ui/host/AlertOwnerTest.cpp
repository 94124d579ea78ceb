#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <future>
#include <optional>
#include <string>

// The first box an editor shows as it opens (its preset's skin is missing) belongs to the host's top-level
// window that holds the editor, however deep inside it the host's window for the editor sits, and takes the
// keyboard at once: a window manager keeps it with that window, and Return or Escape answer it without a
// click. Hosts put the editor's window inside their own in two ways: a slot that is there before the open,
// or a window of its own at the open that they embed in their window afterwards (XEmbed, as a socket does).
// A user answers on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

class AlertOwnerTest : public ::testing::Test, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&HostCallback);
        ASSERT_NE(m_effect, nullptr);
        std::string chunk = WithPresetSkin(ProgramChunk(m_effect), m_folder.Path() + "/gone.xml");
        m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    }
    void TearDown() override
    {
        if (m_effect != nullptr && m_host)
        {
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        m_host.reset();
        if (m_top != 0)
            XDestroyWindow(m_display, m_top);
        CloseHostedPlugin();
    }

    // The host's top-level window, with a socket below a strip of the host's own, where the editor goes.
    void MakeTopLevelWithSocket()
    {
        constexpr int kStrip = 30;
        m_top = Orvik::Testing::NewHostWindow(m_display, 40, 40, kSkinWidth, kSkinHeight + kStrip);
        m_socket = XCreateSimpleWindow(m_display, m_top, 0, kStrip, kSkinWidth, kSkinHeight, 0, 0, 0);
        XMapWindow(m_display, m_socket);
        XSync(m_display, False);
    }
    Window TransientOwnerOf(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
    }
    // The first box of the fallback, once it shows and has the keyboard (a report of the screen if not).
    Window AwaitFirstBox()
    {
        const Window box = m_user->AwaitFocused(kPluginName);
        EXPECT_NE(box, 0u) << "no box with the keyboard; " << m_user->Screen();
        return box;
    }
    // The box belongs to the host's top-level window and keeps the keyboard: the key (Escape or Return)
    // answers it.
    void ExpectOwnedByTheTopLevelAndAnswered(Window box, KeySym key = XK_Escape)
    {
        EXPECT_TRUE(WaitFor([&] { return TransientOwnerOf(box) == m_top; }))
            << "transient for 0x" << std::hex << TransientOwnerOf(box) << ", not the top-level 0x" << m_top;
        EXPECT_EQ(m_user->Focused(), box) << m_user->Screen();
        m_user->Key(key);
        EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(box); }))
            << XKeysymToString(key) << " did not reach the box";
    }
    // The host activates one of its windows, as a host does without a window manager (with one, the
    // manager does the same on the host's request); the box takes the keyboard back.
    void ActivateAndExpectTheBoxToTakeTheKeyboardBack(Window activated, Window box)
    {
        XSetInputFocus(m_display, activated, RevertToParent, CurrentTime);
        XSync(m_display, False);
        EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == box; }))
            << "0x" << std::hex << activated << " kept the keyboard; " << m_user->Screen();
    }

    AEffect* m_effect = nullptr;
    Window m_top = 0;
    Window m_socket = 0;
};

// The host's window for the editor is a socket inside its top-level window from the start.
TEST_F(AlertOwnerTest, TheFirstBoxInASocketBelongsToTheTopLevelAndHasTheKeyboard)
{
    MakeTopLevelWithSocket();
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_socket));
    const Window box = AwaitFirstBox();
    ASSERT_NE(box, 0u);
    ExpectOwnedByTheTopLevelAndAnswered(box);
    EXPECT_EQ(opened.get(), 1);
}

// The host opens the editor in a window of its own, a top-level window when the box shows, and then embeds
// that window in its socket: the box follows to the top-level window that now holds the editor, and keeps
// the keyboard.
TEST_F(AlertOwnerTest, TheFirstBoxFollowsTheEditorsWindowIntoTheHostsTopLevel)
{
    MakeTopLevelWithSocket();
    const Window plug =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0);
    m_windows.push_back(plug);
    XSync(m_display, False);
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(plug));
    const Window box = AwaitFirstBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(opened.get(), 1);

    XReparentWindow(m_display, plug, m_socket, 0, 0);
    XMapWindow(m_display, plug);
    XSync(m_display, False);
    ExpectOwnedByTheTopLevelAndAnswered(box);
}

// The host activates its top-level window after the editor's first box came up (a host shows and focuses its
// plug-in window once the open returned; a window manager gives that window the keyboard): the box takes the
// keyboard back, so Return or Escape still answer it without a click.
TEST_F(AlertOwnerTest, TheFirstBoxTakesTheKeyboardBackWhenTheHostActivatesItsTopLevel)
{
    MakeTopLevelWithSocket();
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_socket));
    const Window box = AwaitFirstBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(opened.get(), 1);

    ActivateAndExpectTheBoxToTakeTheKeyboardBack(m_top, box);
    ExpectOwnedByTheTopLevelAndAnswered(box);
}

// The host opens the editor in a short-lived window of its own, and once the box shows moves the editor's
// window into the window that replaces it, destroys the first and activates the new one: the box belongs to
// the new window (never to the destroyed one) and takes the keyboard back.
TEST_F(AlertOwnerTest, TheFirstBoxFollowsTheEditorIntoTheWindowThatReplacesTheOneItOpenedIn)
{
    const Window first = Orvik::Testing::NewHostWindow(m_display, 40, 40, kSkinWidth, kSkinHeight);
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(first));
    const Window box = AwaitFirstBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(opened.get(), 1);
    ASSERT_TRUE(WaitFor([&] { return TransientOwnerOf(box) == first; }));
    const Window editor = Orvik::Testing::FirstChildOf(m_display, first);
    ASSERT_NE(editor, 0u);

    m_top = Orvik::Testing::NewHostWindow(m_display, 60, 60, kSkinWidth, kSkinHeight);
    XReparentWindow(m_display, editor, m_top, 0, 0);
    XDestroyWindow(m_display, first);
    ActivateAndExpectTheBoxToTakeTheKeyboardBack(m_top, box);
    ExpectOwnedByTheTopLevelAndAnswered(box, XK_Return);
}

// The host's panel that holds the editor's slot is a top-level window of its own while the editor opens (a
// toolkit makes a native child before the window it goes in); once the box shows, the host puts the panel in
// its plug-in window and activates that window: the box follows and takes the keyboard back.
TEST_F(AlertOwnerTest, TheFirstBoxTakesTheKeyboardBackWhenTheHostActivatesTheWindowItPutTheEditorInLater)
{
    MakeTopLevelWithSocket();
    const Window panel =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0);
    m_windows.push_back(panel);
    const Window slot = XCreateSimpleWindow(m_display, panel, 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0);
    XMapWindow(m_display, slot);
    XSync(m_display, False);
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(slot));
    const Window box = AwaitFirstBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(opened.get(), 1);

    XReparentWindow(m_display, panel, m_socket, 0, 0);
    XMapWindow(m_display, panel);
    ActivateAndExpectTheBoxToTakeTheKeyboardBack(m_top, box);
    ExpectOwnedByTheTopLevelAndAnswered(box, XK_Return);
}

// A host that reopens several editors activates their windows one after another once the first box shows:
// the box takes the keyboard back from each, not only from the window that holds its own editor.
TEST_F(AlertOwnerTest, TheFirstBoxTakesTheKeyboardBackFromEachPluginWindowTheHostActivates)
{
    AEffect* other = CreateEffect(&HostCallback);
    ASSERT_NE(other, nullptr);
    const Window otherWindow = NewHostWindow(760, 40);
    ASSERT_EQ(m_host->Dispatch(other, effEditOpen, AsParent(otherWindow)), 1);
    MakeTopLevelWithSocket();
    std::future<VstIntPtr> opened = m_host->DispatchLater(m_effect, effEditOpen, AsParent(m_socket));
    const Window box = AwaitFirstBox();
    if (box != 0)
    {
        EXPECT_EQ(opened.get(), 1);
        for (const Window activated : {m_top, otherWindow})
            ActivateAndExpectTheBoxToTakeTheKeyboardBack(activated, box);
        ExpectOwnedByTheTopLevelAndAnswered(box, XK_Return);
    }
    m_host->Dispatch(other, effEditClose);
    m_host->Dispatch(other, effClose);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
