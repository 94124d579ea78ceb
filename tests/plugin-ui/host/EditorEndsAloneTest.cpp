#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <future>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Two editors whose presets name missing skins, opened one after the other in a test host: the first one's
// first box waits while the second one's has the keyboard, its modal run nested above the first one's on the
// library's thread. The host then ends one of them: closes its editor (effEditClose), ends the instance
// (effClose), or destroys the window that holds the editor. Only that editor's windows end: the other
// editor's box stays up with the keyboard and its chain goes on as the user answers it, and nothing of the
// ended editor shows again or names the host's destroyed window. Without a window manager, and under openbox
// and fluxbox; one library's two editors, or one of each library. A user acts on the screen (Xvfb with
// XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

constexpr const char* kEndedChooserTitle = "Choose skin for current preset";

enum class EEndSetup
{
    NoManager,
    Openbox,
    Fluxbox
};

enum class EHostEnds
{
    EditorClose,          // effEditClose
    InstanceClose,        // effClose, the editor still open
    HolderWindowDestroyed // the host destroys the window the editor is in, then closes the editor
};

struct SEndCase
{
    EEndSetup setup;
    EHostEnds ends;
    bool front;        // the editor ended is the one whose box has the keyboard, not the waiting one
    bool twoLibraries; // the waiting editor is the mono library's
};

std::ostream& operator<<(std::ostream& out, const SEndCase& c)
{
    static const char* const setups[] = {"NoManager", "Openbox", "Fluxbox"};
    static const char* const ends[] = {"EditorClose", "InstanceClose", "HolderWindowDestroyed"};
    return out << setups[static_cast<int>(c.setup)] << "_" << ends[static_cast<int>(c.ends)] << "_"
               << (c.front ? "Front" : "Waiting") << (c.twoLibraries ? "_TwoLibraries" : "");
}

// One editor opened by the test host: its instance, the host's window it is in, its library's name.
struct SHostedEditor
{
    AEffect* effect = nullptr;
    Window window = 0;
    const char* library = kPluginName;
    Window box = 0;
};

class EditorEndsAloneTest : public ::testing::TestWithParam<SEndCase>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartScreenHost())
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        if (GetParam().setup != EEndSetup::NoManager)
        {
            m_manager.emplace(GetParam().setup == EEndSetup::Openbox ? EWindowManager::Openbox
                                                                     : EWindowManager::Fluxbox);
            ASSERT_TRUE(m_manager->Managing()) << "no window manager (Debian: apt-get install openbox fluxbox)";
        }
        void* waitingLibrary = m_library;
        if (GetParam().twoLibraries)
        {
            m_monoLibrary =
                dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusMono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(m_monoLibrary, nullptr) << dlerror();
            waitingLibrary = m_monoLibrary;
            m_waiting.library = kMonoPluginName;
        }
        m_waiting.effect = NewEffectMissingItsSkin(waitingLibrary);
        m_front.effect = NewEffectMissingItsSkin(m_library);
        ASSERT_NE(m_waiting.effect, nullptr);
        ASSERT_NE(m_front.effect, nullptr);
    }
    void TearDown() override
    {
        for (AEffect* effect : {m_waiting.effect, m_front.effect})
        {
            if (m_host && effect != nullptr)
            {
                m_host->Dispatch(effect, effEditClose);
                m_host->Dispatch(effect, effClose);
            }
        }
        StopScreenHost();
        if (m_monoLibrary != nullptr)
            dlclose(m_monoLibrary);
        m_manager.reset();
    }

    AEffect* NewEffectMissingItsSkin(void* library)
    {
        using MainEntry = AEffect* (*)(audioMasterCallback);
        auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
        AEffect* effect = entry != nullptr ? entry(&HostCallback) : nullptr;
        if (effect == nullptr)
            return nullptr;
        std::string chunk = WithPresetSkin(ProgramChunk(effect), m_folder.Path() + "/gone.xml");
        effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
        return effect;
    }

    // A host's top-level window at a place of its own, where a window manager keeps it.
    Window PlacedHostWindow(int x, int y)
    {
        const Window window = NewHostWindow(x, y);
        XSizeHints place{};
        place.flags = USPosition | USSize;
        place.x = x;
        place.y = y;
        place.width = kSkinWidth;
        place.height = kSkinHeight;
        XSetWMNormalHints(m_display, window, &place);
        XSync(m_display, False);
        return window;
    }

    Window OwnerOf(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
    }
    std::string ClassOf(Window window) const
    {
        XClassHint hint{};
        std::string name;
        if (XGetClassHint(m_display, window, &hint))
        {
            name = hint.res_class != nullptr ? hint.res_class : "";
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return name;
    }
    // Every window of either library on the screen, shown or not, however deep a window manager keeps it.
    std::vector<Window> OursAnywhere() const
    {
        std::vector<Window> ours;
        std::vector<Window> pending{DefaultRootWindow(m_display)};
        while (!pending.empty())
        {
            const Window at = pending.back();
            pending.pop_back();
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_display, at, &root, &parent, &children, &count) && children != nullptr)
            {
                pending.insert(pending.end(), children, children + count);
                XFree(children);
            }
            const std::string name = ClassOf(at);
            if (name == kPluginName || name == kMonoPluginName)
                ours.push_back(at);
        }
        return ours;
    }
    std::vector<Window> OursShown() const
    {
        std::vector<Window> shown;
        for (Window window : OursAnywhere())
            if (m_user->Viewable(window))
                shown.push_back(window);
        return shown;
    }

    // The window of the editor's that has the keyboard and shows, once one does; 0 when none came.
    Window AwaitFocusedOf(const SHostedEditor& editor) const
    {
        Window focused = 0;
        if (!WaitFor(
                [&]
                {
                    focused = m_user->Focused();
                    return focused > PointerRoot && m_user->Viewable(focused) &&
                           OwnerOf(focused) == editor.window && ClassOf(focused) == editor.library;
                }))
            return 0;
        return focused;
    }

    // Opens the editor in a window of its own; its first box once it shows with the keyboard.
    void OpenWithFirstBox(SHostedEditor& editor, int x)
    {
        editor.window = PlacedHostWindow(x, 40);
        std::future<VstIntPtr> opened = m_host->DispatchLater(editor.effect, effEditOpen, AsParent(editor.window));
        editor.box = AwaitFocusedOf(editor);
        ASSERT_NE(editor.box, 0u) << "no first box with the keyboard; " << m_user->Screen();
        ASSERT_EQ(opened.get(), 1);
    }

    // The user answers the editor's chain of windows as each shows with the keyboard: Escape for the skin
    // chooser, Return for the boxes; each must be the editor's. The titles answered, in order.
    std::vector<std::string> AnswerChainOf(const SHostedEditor& editor)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < 4; ++i)
        {
            const Window shown = AwaitFocusedOf(editor);
            if (shown == 0)
            {
                ADD_FAILURE() << "after " << titles.size() << " windows no window of the editor has the keyboard; "
                              << m_user->Screen();
                break;
            }
            titles.push_back(m_user->TitleOf(shown));
            m_user->Key(titles.back() == kEndedChooserTitle ? XK_Escape : XK_Return);
            EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << titles.back() << " stayed up";
        }
        return titles;
    }

    // No window of ours names the window, and none shows without an owner.
    ::testing::AssertionResult NoneNamesOrShowsWithoutOwner(Window gone) const
    {
        XSync(m_display, False);
        for (Window window : OursAnywhere())
        {
            if (OwnerOf(window) == gone)
                return ::testing::AssertionFailure()
                       << "\"" << m_user->TitleOf(window) << "\" is transient for the destroyed window";
            if (m_user->Viewable(window) && OwnerOf(window) == 0)
                return ::testing::AssertionFailure()
                       << "\"" << m_user->TitleOf(window) << "\" shows without an owner";
        }
        return ::testing::AssertionSuccess();
    }

    std::optional<COwnWindowManager> m_manager;
    void* m_monoLibrary = nullptr;
    SHostedEditor m_waiting;
    SHostedEditor m_front;
};

TEST_P(EditorEndsAloneTest, TheOtherEditorsBoxStaysWithTheKeyboardAndItsChainGoesOn)
{
    const SEndCase& c = GetParam();
    OpenWithFirstBox(m_waiting, 40);
    // The second editor opens while the first one's box is up: its box's run is nested above that one's.
    OpenWithFirstBox(m_front, 760);
    ASSERT_TRUE(m_user->Viewable(m_waiting.box)) << "the first editor's box went; " << m_user->Screen();

    SHostedEditor& ended = c.front ? m_front : m_waiting;
    SHostedEditor& other = c.front ? m_waiting : m_front;
    const Window endedWindow = ended.window;
    const Window endedBox = ended.box;
    switch (c.ends)
    {
    case EHostEnds::EditorClose:
        m_host->Dispatch(ended.effect, effEditClose);
        break;
    case EHostEnds::InstanceClose:
        m_host->Dispatch(ended.effect, effClose);
        ended.effect = nullptr;
        break;
    case EHostEnds::HolderWindowDestroyed:
        XDestroyWindow(m_display, endedWindow);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), endedWindow), m_windows.end());
        XSync(m_display, False);
        break;
    }
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(endedBox); }))
        << "the ended editor's box stayed; " << m_user->Screen();
    if (c.ends == EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(NoneNamesOrShowsWithoutOwner(endedWindow)) << m_user->Screen();
        // The host's close that follows (it may come long after) changes nothing for the other editor.
        m_host->Dispatch(ended.effect, effEditClose);
    }

    // The other editor's box has the keyboard (again), and its chain goes on to its end.
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == other.box && m_user->Viewable(other.box); }))
        << "the other editor's box is not up with the keyboard; " << m_user->Screen();
    const std::string name = other.library;
    EXPECT_EQ(AnswerChainOf(other), (std::vector<std::string>{name, name, kEndedChooserTitle, name}));

    // The ended editor's windows came to an end without showing: once it has left the host's window, no
    // window of ours shows.
    if (c.ends != EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(WaitFor([&] { return !HasChild(endedWindow); })) << "the ended editor stayed in its window";
    }
    XSync(m_display, False);
    EXPECT_TRUE(OursShown().empty()) << m_user->Screen();
    if (c.ends == EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(NoneNamesOrShowsWithoutOwner(endedWindow)) << m_user->Screen();
        // Opened again in a new window, the editor shows there.
        EXPECT_TRUE(OpenEditorShown(ended.effect, PlacedHostWindow(c.front ? 760 : 40, 400)))
            << m_user->Screen();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorEndsAloneTest,
    ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, false, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, false, true}),
    [](const ::testing::TestParamInfo<SEndCase>& info)
    {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
