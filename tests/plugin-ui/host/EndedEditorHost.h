#pragma once

#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnWindowManager.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <vector>

// A test host on the display whose editors' presets name missing skins, under the window manager a test
// names, and what it reads of our windows: the editors' first boxes, their chains answered by keys, the
// windows left on the screen.

namespace Orvik::Audio::Plugin::Testing
{

inline constexpr const char* kEndedChooserTitle = "Choose skin for current preset";

using Orvik::Testing::StackingPlace;

enum class EEndSetup
{
    NoManager,
    Openbox,
    Fluxbox,
    Xfwm4
};

// What an editor has open when the host ends it.
enum class EOpenInEditor
{
    ValueEntry, // 'e' over Depth, "37" typed, no Return
    Menu,
    About,
    Settings, // the global settings dialog
    FilePanel // Load Preset
};

// The setups' names in the cases' names.
inline constexpr const char* kEndSetupNames[] = {"NoManager", "Openbox", "Fluxbox", "Xfwm4"};

// One editor opened by the test host: its instance, the host's window it is in, its library's name.
struct SHostedEditor
{
    AEffect* effect = nullptr;
    Window window = 0;
    const char* library = kPluginName;
    Window box = 0;
};

// What the tests of editors ended, hidden or reopened share: a test host on the display, under the window
// manager the case names, and what it reads of our windows.
class CEndedEditorHost : protected CScreenHost
{
protected:
    // Null when all is ready; otherwise why the test is skipped. The library is the host's (m_library).
    const char* StartEndedEditorHost(EEndSetup setup, const char* library = "ChorusStereo")
    {
        if (const char* skip = StartScreenHost(library))
            return skip;
        if (setup != EEndSetup::NoManager)
            m_manager.emplace(setup == EEndSetup::Openbox   ? EWindowManager::Openbox
                              : setup == EEndSetup::Fluxbox ? EWindowManager::Fluxbox
                                                            : EWindowManager::Xfwm4);
        return nullptr;
    }
    void StopEndedEditorHost()
    {
        StopScreenHost();
        m_manager.reset();
    }
    bool ManagerMissing() const { return m_manager && !m_manager->Managing(); }

    // A host's top-level window at a place of its own, where a window manager keeps it; not shown yet.
    Window HostWindowAt(int x, int y)
    {
        const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, kSkinWidth,
                                                  kSkinHeight, 0, 0, 0);
        XSizeHints place{};
        place.flags = USPosition | USSize;
        place.x = x;
        place.y = y;
        place.width = kSkinWidth;
        place.height = kSkinHeight;
        XSetWMNormalHints(m_display, window, &place);
        m_windows.push_back(window);
        return window;
    }
    Window PlacedHostWindow(int x, int y)
    {
        const Window window = HostWindowAt(x, y);
        XMapRaised(m_display, window);
        XSync(m_display, False);
        return window;
    }
    // The host activates its window, as a user's click on it would under a window manager.
    bool Activate(Window window)
    {
        XRaiseWindow(m_display, window);
        WaitFor([&] { return m_user->Viewable(window); });
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
        return WaitFor([&] { return m_user->Focused() == window; });
    }
    // The host destroys its window (and whatever it holds).
    void DestroyHostWindow(Window window)
    {
        XDestroyWindow(m_display, window);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
        XSync(m_display, False);
    }

    Window OwnerOf(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
    }
    std::string ClassOf(Window window) const { return Orvik::Testing::WindowClassName(m_display, window); }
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
    bool InTree(Window window) const
    {
        const std::vector<Window> ours = OursAnywhere();
        return std::find(ours.begin(), ours.end(), window) != ours.end();
    }
    std::vector<Window> OursShown() const
    {
        std::vector<Window> shown;
        for (Window window : OursAnywhere())
            if (m_user->Viewable(window))
                shown.push_back(window);
        return shown;
    }
    // No window of ours names the window, and none shows without an owner. Windows leave the screen first
    // and give their owner up just after: the names are waited for, a shown window without one never.
    ::testing::AssertionResult NoneNamesOrShowsWithoutOwner(Window gone) const
    {
        std::string naming;
        std::string unowned;
        WaitFor(
            [&]
            {
                XSync(m_display, False);
                naming.clear();
                for (Window window : OursAnywhere())
                {
                    if (OwnerOf(window) == gone)
                        naming = m_user->TitleOf(window);
                    if (m_user->Viewable(window) && OwnerOf(window) == 0)
                        unowned = m_user->TitleOf(window);
                }
                return naming.empty() || !unowned.empty();
            });
        if (!unowned.empty())
            return ::testing::AssertionFailure() << "\"" << unowned << "\" shows without an owner";
        if (!naming.empty())
            return ::testing::AssertionFailure()
                   << "\"" << naming << "\" is transient for the destroyed window";
        return ::testing::AssertionSuccess();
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
    void OpenWithFirstBox(SHostedEditor& editor, int x, int y = 40)
    {
        OpenWithFirstBoxIn(editor, PlacedHostWindow(x, y));
    }
    // A window not shown yet is shown as the editor opens, as a host opening a session does.
    void OpenWithFirstBoxIn(SHostedEditor& editor, Window window)
    {
        editor.window = window;
        std::future<VstIntPtr> opened =
            m_host->DispatchLater(editor.effect, effEditOpen, AsParent(editor.window));
        XMapWindow(m_display, editor.window);
        XSync(m_display, False);
        editor.box = AwaitFocusedOf(editor);
        ASSERT_NE(editor.box, 0u) << "no first box with the keyboard; " << m_user->Screen();
        ASSERT_EQ(opened.get(), 1);
    }

    // The user answers the editor's chain of windows as each shows with the keyboard: Escape for the skin
    // chooser, Return for the boxes; each must be the editor's. The titles answered, in order. Each key waits
    // for the keyboard to settle on its window, as a user's would: a manager giving the keyboard back late to
    // the window a box left, which the box takes back at once, would have a quicker key lost.
    std::vector<std::string> AnswerChainOf(const SHostedEditor& editor, int windows = 4)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < windows; ++i)
        {
            const Window shown = AwaitFocusedOf(editor);
            if (shown == 0)
            {
                ADD_FAILURE() << "after " << titles.size()
                              << " windows no window of the editor has the keyboard; " << m_user->Screen();
                break;
            }
            if (!m_user->KeyboardSettledOn(shown))
            {
                ADD_FAILURE() << "the keyboard left " << m_user->TitleOf(shown) << " after " << titles.size()
                              << " windows; " << m_user->Screen();
                break;
            }
            titles.push_back(m_user->TitleOf(shown));
            m_user->Key(titles.back() == kEndedChooserTitle ? XK_Escape : XK_Return);
            EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(shown); })) << titles.back() << " stayed up";
        }
        return titles;
    }

    // The host's call returns while another editor's box is still up: it never waits for the user's answer.
    ::testing::AssertionResult ReturnsWhileTheOtherBoxIsUp(AEffect* effect, VstInt32 opcode, Window otherBox)
    {
        std::future<VstIntPtr> answer = m_host->DispatchLater(effect, opcode);
        if (!WaitFor([&] { return Ready(answer); }))
            return ::testing::AssertionFailure() << "the host's call waits for the other editor's box";
        if (!m_user->Viewable(otherBox))
            return ::testing::AssertionFailure() << "the other editor's box went with the call";
        return ::testing::AssertionSuccess();
    }
    // Opens the box or dialog from the editor's menu; the window once it shows with the keyboard, else 0.
    Window OpenFromMenu(Window window, EOpenInEditor what)
    {
        switch (what)
        {
        case EOpenInEditor::About:
            Choose(window, XK_Up, 1);
            return m_user->AwaitFocusedTitled(kPluginName);
        case EOpenInEditor::Settings:
            // From the menu's end: About, Get More Skins, the website, the manual, Global Settings.
            Choose(window, XK_Up, 5);
            return m_user->AwaitFocusedTitled("Global Settings");
        case EOpenInEditor::FilePanel:
            // From the menu's top: the factory presets, the preset's skin, Load Preset.
            Choose(window, XK_Down, 3);
            return m_user->AwaitFocusedTitled("Load Preset");
        default:
            return 0;
        }
    }
    // Opens the menu with its button and chooses the entry `presses` of the arrow from its end.
    void Choose(Window window, KeySym arrow, int presses)
    {
        ASSERT_TRUE(m_user->ChooseFromMenu(window, kMenuButtonX, kMenuButtonY, arrow, presses))
            << m_user->Screen();
    }

    std::optional<COwnWindowManager> m_manager;
};

} // namespace Orvik::Audio::Plugin::Testing
