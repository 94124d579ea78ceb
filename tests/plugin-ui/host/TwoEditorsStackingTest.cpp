#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <future>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Both plug-in libraries loaded in one host, as for a user with a mono and a stereo track, each showing its
// windows over an X connection and a thread of its own, under a window manager (openbox) as on a desktop: a
// window of ours that shows comes up above every other window of ours, those of the other library's editor
// included, so that the window that has the keyboard is the one the user sees. A host reopening both editors
// of presets whose skins are missing: the mono editor's first box waits while the stereo editor's boxes and
// skin chooser come one after another. A user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the screen shows under a window manager: the windows it manages, framed, and their order.
class CManagedScreen
{
public:
    explicit CManagedScreen(Display* display) : m_display(display) {}

    // The windows the manager manages (the clients in its frames).
    std::vector<Window> Clients() const
    {
        XSync(m_display, False);
        const std::vector<long> listed =
            Orvik::Testing::PropertyLongs(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST");
        return std::vector<Window>(listed.begin(), listed.end());
    }
    // The child of the root that holds the window: its frame.
    Window FrameOf(Window window) const { return Orvik::Testing::RootChildHolding(m_display, window); }
    // Where the window's frame is in the stacking order, from the bottom; -1 when it is not on the screen.
    long StackPlace(Window window) const
    {
        const std::vector<Window> order = Orvik::Testing::TopLevelWindows(m_display);
        const auto at = std::find(order.begin(), order.end(), FrameOf(window));
        return at == order.end() ? -1 : at - order.begin();
    }
    bool Shown(Window window) const
    {
        XWindowAttributes attributes{};
        return Orvik::Testing::Viewable(m_display, window, attributes);
    }
    // The shown windows of either library, named for it (WM_CLASS).
    std::vector<Window> OursShown() const
    {
        std::vector<Window> ours;
        for (Window client : Clients())
        {
            XClassHint hint{};
            if (!XGetClassHint(m_display, client, &hint))
                continue;
            const std::string name = hint.res_class != nullptr ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
            if ((name == kPluginName || name == kMonoPluginName) && Shown(client))
                ours.push_back(client);
        }
        return ours;
    }
    // The shown window of ours that is above all others of ours; 0 without one.
    Window TopmostOfOurs() const
    {
        Window topmost = 0;
        long highest = -1;
        for (Window window : OursShown())
        {
            const long place = StackPlace(window);
            if (place > highest)
            {
                highest = place;
                topmost = window;
            }
        }
        return topmost;
    }
    Window Focused() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }
    // Waits until a shown window of ours that is none of `before` has the keyboard; 0 when none came.
    Window AwaitNewFocused(const std::set<Window>& before) const
    {
        Window found = 0;
        WaitFor(
            [&]
            {
                const Window focus = Focused();
                const std::vector<Window> ours = OursShown();
                found = before.count(focus) == 0 && std::find(ours.begin(), ours.end(), focus) != ours.end()
                            ? focus
                            : 0;
                return found != 0;
            });
        return found;
    }
    // Our shown windows from the bottom up, each with its title, for a failure's message.
    std::string Stack() const
    {
        std::vector<std::pair<long, Window>> ours;
        for (Window window : OursShown())
            ours.emplace_back(StackPlace(window), window);
        std::sort(ours.begin(), ours.end());
        std::ostringstream out;
        out << "ours from the bottom:";
        for (const auto& [place, window] : ours)
            out << " [" << place << " 0x" << std::hex << window << std::dec << " \""
                << Orvik::Testing::WindowTitle(m_display, window) << "\"]";
        out << ", keyboard with 0x" << std::hex << Focused();
        return out.str();
    }

private:
    Display* m_display;
};

// Whether the host's windows are grouped (WM_HINTS naming a leader of the host's, as a toolkit does) or
// plain.
class TwoEditorsStackingTest : public ::testing::TestWithParam<bool>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost("ChorusStereo"))
            GTEST_SKIP() << skip;
        m_manager.emplace();
        ASSERT_TRUE(m_manager->Managing()) << "no window manager (Debian: apt-get install openbox)";
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_mono = dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusMono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_mono, nullptr) << dlerror();
        m_stereoEffect = CreateEffect(&HostCallback);
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto monoEntry = reinterpret_cast<MainEntry>(dlsym(m_mono, "VSTPluginMain"));
        m_monoEffect = monoEntry != nullptr ? monoEntry(&HostCallback) : nullptr;
        ASSERT_NE(m_stereoEffect, nullptr);
        ASSERT_NE(m_monoEffect, nullptr);
        m_monoHost.emplace();
        for (auto [effect, host] :
             {std::pair{m_stereoEffect, &*m_host}, std::pair{m_monoEffect, &*m_monoHost}})
        {
            std::string chunk = WithPresetSkin(ProgramChunk(effect), m_folder.Path() + "/gone.xml");
            host->Dispatch(effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
        }
        m_screen.emplace(m_display);
    }
    void TearDown() override
    {
        if (m_host && m_stereoEffect != nullptr)
        {
            m_host->Dispatch(m_stereoEffect, effEditClose);
            m_host->Dispatch(m_stereoEffect, effClose);
        }
        if (m_monoHost && m_monoEffect != nullptr)
        {
            m_monoHost->Dispatch(m_monoEffect, effEditClose);
            m_monoHost->Dispatch(m_monoEffect, effClose);
        }
        m_monoHost.reset();
        StopScreenHost();
        if (m_mono != nullptr)
            dlclose(m_mono);
        m_manager.reset();
    }

    // A host's plug-in window for an editor, framed by the window manager; grouped with the host's other
    // windows when the case asks.
    Window PluginWindow(int x, int y)
    {
        const Window window = NewHostWindow(x, y);
        if (GetParam())
        {
            if (m_leader == 0)
                m_leader = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
            XWMHints hints{};
            hints.flags = WindowGroupHint;
            hints.window_group = m_leader;
            XSetWMHints(m_display, window, &hints);
        }
        EXPECT_TRUE(WaitFor([&] { return m_screen->FrameOf(window) != window; }))
            << "the window was not framed";
        return window;
    }

    // Whether the window comes up above every other window of ours; a failure says where it is.
    ::testing::AssertionResult OnTopOfOurs(Window window, const std::string& what) const
    {
        if (WaitFor([&] { return m_screen->TopmostOfOurs() == window; }))
            return ::testing::AssertionSuccess();
        std::ostringstream failure;
        failure << what << " (0x" << std::hex << window << std::dec << ") is not above our others; "
                << m_screen->Stack();
        return ::testing::AssertionFailure() << failure.str();
    }

    std::optional<COwnWindowManager> m_manager;
    std::optional<CManagedScreen> m_screen;
    std::optional<CHostThread> m_monoHost;
    void* m_mono = nullptr;
    AEffect* m_stereoEffect = nullptr;
    AEffect* m_monoEffect = nullptr;
    Window m_leader = 0;
};

TEST_P(TwoEditorsStackingTest, EachWindowThatFollowsABoxComesUpAboveEveryWindowOfOurs)
{
    // The host shows the mono editor's window last, above the stereo editor's, as a user's last choice.
    const Window stereoWindow = PluginWindow(80, 80);
    const Window monoWindow = PluginWindow(40, 40);
    std::future<VstIntPtr> monoOpened =
        m_monoHost->DispatchLater(m_monoEffect, effEditOpen, AsParent(monoWindow));
    const Window monoBox = m_screen->AwaitNewFocused({});
    ASSERT_NE(monoBox, 0u) << "no box of the mono editor; " << m_screen->Stack();
    EXPECT_EQ(monoOpened.get(), 1);
    ASSERT_TRUE(OnTopOfOurs(monoBox, "the mono editor's first box"));

    // The stereo editor's chain while the mono editor's box waits: two boxes, the skin chooser (cancelled),
    // the box that the factory skin follows.
    std::future<VstIntPtr> stereoOpened =
        m_host->DispatchLater(m_stereoEffect, effEditOpen, AsParent(stereoWindow));
    std::set<Window> seen{monoBox};
    std::vector<std::string> titles;
    for (int i = 0; i < 4; ++i)
    {
        const Window shown = m_screen->AwaitNewFocused(seen);
        ASSERT_NE(shown, 0u) << "after " << titles.size() << " windows of the stereo editor; "
                             << m_screen->Stack();
        seen.insert(shown);
        titles.push_back(Orvik::Testing::WindowTitle(m_display, shown));
        ASSERT_TRUE(OnTopOfOurs(shown, "\"" + titles.back() + "\", the stereo editor's window " +
                                           std::to_string(i + 1)));
        m_user->Key(titles.back().rfind("Choose", 0) == 0 ? XK_Escape : XK_Return);
        ASSERT_TRUE(WaitFor([&] { return !m_screen->Shown(shown); })) << titles.back() << " was not answered";
    }
    EXPECT_EQ(titles, (std::vector<std::string>{kPluginName, kPluginName, "Choose skin for current preset",
                                                kPluginName}));
    EXPECT_EQ(stereoOpened.get(), 1);
    EXPECT_TRUE(m_screen->Shown(monoBox)) << "the mono editor's box went";
}

INSTANTIATE_TEST_SUITE_P(HostWindows, TwoEditorsStackingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Grouped" : "Plain"; });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
