#pragma once

// It includes gtest before Xlib, whose macros (None, Bool) gtest must not see.
#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/X11Windows.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// What a test needs to drive the built plug-in as a host and to answer what its editor shows as a user: a
// host thread that makes the editor calls and idles the open editors, and the windows on the screen found by
// title and answered with keys.

namespace Orvik::Audio::Plugin::Testing
{

// Every wait below returns as soon as its condition holds; kHangGuard only guards against a hang.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangGuard)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What a host heard of the gestures of the settable parameters up to Phase, by parameter: gestures begun and
// ended, and automated values. Written by the host's callback on any thread.
struct CHeardGestures
{
    std::array<std::atomic<int>, kPhase + 1> begins{};
    std::array<std::atomic<int>, kPhase + 1> ends{};
    std::array<std::atomic<int>, kPhase + 1> automated{};

    void Clear()
    {
        for (auto* counts : {&begins, &ends, &automated})
            for (std::atomic<int>& count : *counts)
                count.store(0);
    }
    void Record(VstInt32 opcode, VstInt32 index)
    {
        if (index < 0 || index > kPhase)
            return;
        if (opcode == audioMasterBeginEdit)
            begins[index].fetch_add(1);
        if (opcode == audioMasterEndEdit)
            ends[index].fetch_add(1);
        if (opcode == audioMasterAutomate)
            automated[index].fetch_add(1);
    }
};

// A host's callback that gives its version and records in `kHeard` what it heard of the gestures.
template <CHeardGestures& kHeard>
VstIntPtr RecordingHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    kHeard.Record(opcode, index);
    return 0;
}

// The host's editor thread: runs the calls handed to it, in order, and idles every open editor between them.
class CHostThread
{
public:
    CHostThread() : m_thread([this] { Loop(); }) {}
    ~CHostThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CHostThread(const CHostThread&) = delete;
    CHostThread& operator=(const CHostThread&) = delete;

    // The call made there; its answer once it returned.
    std::future<VstIntPtr> DispatchLater(AEffect* effect, VstInt32 opcode, void* ptr = nullptr,
                                         VstIntPtr value = 0, VstInt32 index = 0)
    {
        auto result = std::make_shared<std::promise<VstIntPtr>>();
        std::future<VstIntPtr> answer = result->get_future();
        Post(
            [this, effect, opcode, ptr, value, index, result]
            {
                if (opcode == effEditClose || opcode == effClose)
                    m_idled.erase(std::remove(m_idled.begin(), m_idled.end(), effect), m_idled.end());
                const VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
                if (opcode == effEditOpen && answer != 0 &&
                    std::find(m_idled.begin(), m_idled.end(), effect) == m_idled.end())
                    m_idled.push_back(effect);
                result->set_value(answer);
            });
        return answer;
    }
    VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, void* ptr = nullptr, VstIntPtr value = 0,
                       VstInt32 index = 0)
    {
        return DispatchLater(effect, opcode, ptr, value, index).get();
    }
    std::thread::id Id() const { return m_thread.get_id(); }
    // The effEditIdle calls that returned so far.
    int IdleCalls() const { return m_idleCalls.load(); }

private:
    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }
    void Loop()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stop)
        {
            while (!m_tasks.empty())
            {
                std::function<void()> task = std::move(m_tasks.front());
                m_tasks.pop_front();
                guard.unlock();
                task();
                guard.lock();
            }
            guard.unlock();
            for (AEffect* effect : m_idled)
            {
                effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                ++m_idleCalls;
            }
            guard.lock();
            m_wake.wait_for(guard, std::chrono::milliseconds(5));
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<AEffect*> m_idled; // the thread's own
    std::atomic<int> m_idleCalls{0};
    bool m_stop = false;
    std::thread m_thread;
};

inline bool Ready(const std::future<VstIntPtr>& answer)
{
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The program chunk as the host saves it.
inline std::string ProgramChunk(AEffect* effect)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
    return data != nullptr && size > 0
               ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
               : std::string();
}

// The chunk with the preset's own skin (an absolute path) in place of the global one.
inline std::string WithPresetSkin(std::string chunk, const std::string& path)
{
    const std::string usesGlobal = "<useDefault>1</useDefault>";
    const size_t at = chunk.find(usesGlobal);
    if (at != std::string::npos)
        chunk.replace(at, usesGlobal.size(), "<useDefault>0</useDefault><skinFile>" + path + "</skinFile>");
    return chunk;
}

// A copy of the factory skin (with its images) in the folder, as "<name>.xml", `width` pixels wide, so that
// the editor's size tells which skin it shows.
inline std::string CopyFactorySkin(const std::string& folder, const std::string& name, int width)
{
    const std::string skins = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo data/Skins";
    std::filesystem::copy(skins, folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_existing);
    std::ifstream from(skins + "/default.xml");
    std::string content((std::istreambuf_iterator<char>(from)), std::istreambuf_iterator<char>());
    const size_t at = content.find("width=\"652\"");
    if (at != std::string::npos)
        content.replace(at, 11, "width=\"" + std::to_string(width) + "\"");
    const std::string path = folder + "/" + name + ".xml";
    std::ofstream(path) << content;
    return path;
}

// The user at the screen, over a connection of its own.
class CScreenUser
{
public:
    explicit CScreenUser(Display* display) : m_display(display) {}

    std::string TitleOf(Window window) const { return Orvik::Testing::WindowTitle(m_display, window); }
    bool Viewable(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }
    // A shown top-level window whose title begins with the text (any titled one for ""); 0 without one.
    Window Titled(const std::string& prefix) const
    {
        XSync(m_display, False);
        return Orvik::Testing::ShownTitledWindow(m_display, prefix, true);
    }
    // A shown menu of the plug-ins': a window that bypasses the window manager, named for one of them (a
    // window manager shows such windows of its own too).
    Window Menu() const
    {
        XSync(m_display, False);
        std::vector<Window> others;
        for (Window window = 0; (window = Orvik::Testing::ShownMenuWindow(m_display, others)) != 0;
             others.push_back(window))
        {
            const std::string name = Orvik::Testing::WindowClassName(m_display, window);
            if (name == kPluginName || name == kMonoPluginName)
                return window;
        }
        return 0;
    }
    Window Focused() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }
    // Waits until a window with the title shows and has the keyboard; 0 when none came.
    Window AwaitFocused(const std::string& prefix) const
    {
        Window window = 0;
        WaitFor([&] { return (window = Titled(prefix)) != 0 && Focused() == window; });
        return Focused() == window ? window : 0;
    }
    // Waits until the window with the keyboard shows with a title that begins so (a window manager's frame
    // around it or not); 0 when none came. Of several windows so titled, the one with the keyboard.
    Window AwaitFocusedTitled(const std::string& prefix) const
    {
        Window focused = 0;
        if (!WaitFor(
                [&]
                {
                    focused = Focused();
                    return focused > PointerRoot && Viewable(focused) &&
                           TitleOf(focused).rfind(prefix, 0) == 0;
                }))
            return 0;
        return focused;
    }
    // Returns once a window manager, where one runs, has handled all it was sent before the call: a move of
    // a window of this connection's that no manager holds reaches the manager as a request, granted in turn.
    bool ManagerCaughtUp()
    {
        if (m_probe == 0)
        {
            XSetWindowAttributes attributes{};
            attributes.event_mask = StructureNotifyMask;
            m_probe = XCreateWindow(m_display, DefaultRootWindow(m_display), -100, -100, 1, 1, 0, 0, InputOnly,
                                    CopyFromParent, CWEventMask, &attributes);
        }
        const int x = m_probeMoves++ % 2 == 0 ? -101 : -100;
        XMoveWindow(m_display, m_probe, x, -100);
        XSync(m_display, False);
        return WaitFor(
            [&]
            {
                XEvent event{};
                while (XCheckTypedWindowEvent(m_display, m_probe, ConfigureNotify, &event))
                    if (event.xconfigure.x == x)
                        return true;
                return false;
            });
    }
    // Waits until the window has the keyboard and the condition holds, and both still hold after the window
    // manager caught up twice with the window's keyboard unmoved meanwhile. A manager may give the keyboard
    // to a window it maps just after another took it, which takes it back at once: a key typed between would
    // be lost to a user as quick as a test.
    bool KeyboardSettledOn(Window window, const std::function<bool()>& holds = [] { return true; })
    {
        XSelectInput(m_display, window, FocusChangeMask);
        return WaitFor(
            [&]
            {
                XEvent event{};
                while (XCheckWindowEvent(m_display, window, FocusChangeMask, &event))
                {
                }
                if (Focused() != window || !holds() || !ManagerCaughtUp() || !ManagerCaughtUp())
                    return false;
                const bool moved = XCheckWindowEvent(m_display, window, FocusChangeMask, &event);
                return !moved && Focused() == window && holds();
            });
    }
    void Key(KeySym sym) const
    {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    void Click(Window window, int x, int y) const
    {
        Orvik::Testing::MovePointerTo(m_display, window, x, y);
        Orvik::Testing::PressLeftButton(m_display, true);
        Orvik::Testing::PressLeftButton(m_display, false);
        XSync(m_display, False);
    }
    // Whether another client holds both the keyboard and the pointer, as a menu on the screen does; asking
    // for them is the only way X tells, and one this connection was given goes back at once.
    bool InputHeldElsewhere() const
    {
        const Window root = DefaultRootWindow(m_display);
        const int keyboard = XGrabKeyboard(m_display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess)
            XUngrabKeyboard(m_display, CurrentTime);
        const int pointer =
            XGrabPointer(m_display, root, False, 0, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
        if (pointer == GrabSuccess)
            XUngrabPointer(m_display, CurrentTime);
        XSync(m_display, False);
        return keyboard == AlreadyGrabbed && pointer == AlreadyGrabbed;
    }
    // Waits until a menu shows; 0 when none came. A menu holds the keyboard and pointer from the moment it
    // can be seen, so the keys and clicks a user gives it at once are its own: one that shows without them
    // is a fault, reported here.
    Window AwaitMenu() const
    {
        Window menu = 0;
        if (!WaitFor([&] { return (menu = Menu()) != 0; }))
        {
            ADD_FAILURE() << "no menu; " << Screen();
            return 0;
        }
        EXPECT_TRUE(InputHeldElsewhere()) << "the menu shows without holding the keyboard and pointer";
        return menu;
    }
    // What the screen shows, for a failure's message: where the pointer is and over which window, which
    // window has the keyboard, and each shown top-level window with its place, size and title.
    std::string Screen() const
    {
        const auto id = [](Window window)
        {
            std::ostringstream hex;
            hex << "0x" << std::hex << window;
            return hex.str();
        };
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int local = 0;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &local, &local, &mask);
        std::ostringstream out;
        out << "pointer at " << x << "," << y << " over " << id(child) << ", keyboard with " << id(Focused())
            << ", shown:";
        for (Window window : Orvik::Testing::TopLevelWindows(m_display))
        {
            XWindowAttributes at{};
            if (Orvik::Testing::Viewable(m_display, window, at))
                out << " [" << id(window) << " " << at.width << "x" << at.height << "+" << at.x << "+" << at.y
                    << (at.override_redirect ? " menu" : "") << " \"" << TitleOf(window) << "\"]";
        }
        return out.str();
    }
    // Opens the editor's menu with its button and chooses the entry `downs` presses of Down below the top
    // (or the last one with Up), as the keyboard does.
    bool ChooseFromMenu(Window host, int buttonX, int buttonY, KeySym arrow, int presses) const
    {
        Click(host, buttonX, buttonY);
        if (AwaitMenu() == 0)
            return false;
        for (int i = 0; i < presses; ++i)
            Key(arrow);
        Key(XK_Return);
        return true;
    }
    // Answers `count` boxes and dialogs in turn as each shows and takes the keyboard, each with Return (or
    // Escape when its title begins with `cancelled`); the titles, in order (fewer when no more came).
    std::vector<std::string> Answer(int count, const std::string& cancelled) const
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i)
        {
            const Window window = AwaitFocused("");
            if (window == 0)
                break;
            seen.push_back(TitleOf(window));
            Key(seen.back().rfind(cancelled, 0) == 0 ? XK_Escape : XK_Return);
            WaitFor([&] { return !Viewable(window); });
        }
        return seen;
    }

private:
    Display* m_display;
    Window m_probe = 0;
    int m_probeMoves = 0;
};

// Through a program of the host's (a chunk the host thread sets): control change `controller` (any channel)
// moves the input parameter with host index `index` as plain values 0 to 1; no other control change is
// mapped. False when the program has no place for the mapping or the effect refused it.
inline bool MapControllerTo(CHostThread& host, AEffect* effect, VstInt32 index, int controller)
{
    void* data = nullptr;
    const VstIntPtr size = host.Dispatch(effect, effGetChunk, &data, 0, 1);
    if (size <= 0)
        return false;
    std::string program(static_cast<const char*>(data), static_cast<size_t>(size - 1));
    const std::string useDefaults = "<MIDIInputDefault>1</MIDIInputDefault>";
    const size_t at = program.find(useDefaults);
    if (at == std::string::npos)
        return false;
    std::string mapping = "<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings>";
    for (int i = 0; i <= index; ++i)
    {
        const std::string item = "setting" + std::to_string(i);
        const bool mapped = i == index;
        mapping += "<" + item + "><channel>0</channel><version>1</version><number>" +
                   std::to_string(mapped ? controller : 100 + i) + "</number><enabled>" +
                   (mapped ? "1" : "0") + "</enabled><curve>Linear</curve><min>0</min><max>1</max></" + item +
                   ">";
    }
    mapping += "</MIDIInputSettings>";
    program.replace(at, useDefaults.size(), mapping);
    return host.Dispatch(effect, effSetChunk, program.data(), static_cast<VstIntPtr>(program.size()), 1) == 1;
}

// The built plug-in, a host thread that calls it and a user at the screen: where the host tests start.
class CScreenHost : protected CHostedPlugin
{
protected:
    // Loads the library (its load error in m_loadError) and starts the host and the user; answers why the
    // test cannot run here (no display), or null.
    const char* StartScreenHost(const char* library = "ChorusStereo")
    {
        if (const char* skip = OpenHostedPlugin(library, true))
            return skip;
        m_user.emplace(m_display);
        m_host.emplace();
        return nullptr;
    }
    void StopScreenHost()
    {
        m_host.reset();
        CloseHostedPlugin();
    }
    // The effect with the host's callback, turned on at 44.1 kHz with blocks of `blockFrames`, as a host that
    // plays it does; null where the library made none.
    AEffect* CreatePlayingEffect(audioMasterCallback callback, int blockFrames) const
    {
        AEffect* effect = CreateEffect(callback);
        if (effect != nullptr)
        {
            effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
            effect->dispatcher(effect, effSetBlockSize, 0, blockFrames, nullptr, 0.0f);
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        }
        return effect;
    }
    // Closes the effect's editor and the effect from the host thread; nothing where no effect was made or
    // the host never started.
    void CloseEffect(AEffect* effect)
    {
        if (effect == nullptr || !m_host)
            return;
        m_host->Dispatch(effect, effEditClose);
        m_host->Dispatch(effect, effClose);
    }
    // Turns the effect off, then closes it as CloseEffect does.
    void EndPlayingEffect(AEffect* effect)
    {
        if (effect == nullptr || !m_host)
            return;
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        CloseEffect(effect);
    }
    // Opens the effect's editor in the host's window from the host thread; true once it shows there.
    bool OpenEditorShown(AEffect* effect, Window window)
    {
        return m_host->Dispatch(effect, effEditOpen, AsParent(window)) == 1 &&
               WaitFor(
                   [&] {
                       return !Orvik::Testing::ShownPixels(m_display,
                                                           Orvik::Testing::FirstChildOf(m_display, window))
                                   .empty();
                   });
    }
    // A 20 x 20 square of the editor's pixels in the host's window, on the Undo and Redo buttons' row: how
    // the button at x shows (enabled or not); nothing before the editor's first picture.
    std::vector<unsigned long> UndoRowButton(Window host, int x) const
    {
        return Orvik::Testing::DrawnSquare(m_display, Orvik::Testing::FirstChildOf(m_display, host), x,
                                           kUndoRedoY, 20);
    }
    // Opens the effect's editor in a new host's window at 20,20 (in `window`) from the host thread; true once
    // it shows its Undo and Redo buttons, how they look with nothing done yet (disabled) in undo and redo.
    bool OpenEditorWithHistoryShown(AEffect* effect, Window& window, std::vector<unsigned long>& undo,
                                    std::vector<unsigned long>& redo)
    {
        window = NewHostWindow(20, 20);
        if (!OpenEditorShown(effect, window))
            return false;
        const bool drawn = UndoAndRedoShown(window, undo, redo);
        EXPECT_TRUE(drawn) << "the editor drew no Undo and Redo";
        return drawn;
    }
    // How the editor in the host's window shows its Undo and Redo buttons once it drew them (disabled, with
    // nothing done yet); false when it never drew them.
    bool UndoAndRedoShown(Window host, std::vector<unsigned long>& undo,
                          std::vector<unsigned long>& redo) const
    {
        return WaitFor(
            [&]
            {
                undo = UndoRowButton(host, kUndoButtonX);
                redo = UndoRowButton(host, kRedoButtonX);
                return !undo.empty() && !redo.empty();
            });
    }

    std::optional<CScreenUser> m_user;
    std::optional<CHostThread> m_host;
};

// A screen host with one effect whose editor shows in a window of the host's, and how the editor shows its
// Undo and Redo buttons while they are disabled.
class CUndoScreenHost : protected CScreenHost
{
protected:
    // Opens the effect's editor in a new window of the host's and notes how Undo and Redo show (disabled, as
    // nothing was done yet); a fatal failure when the editor shows neither.
    void ShowEditor() { ASSERT_TRUE(OpenEditorWithHistoryShown(m_effect, m_window, m_undoDisabled, m_redoDisabled)); }
    // Closes the effect's editor and the effect, where there is one.
    using CScreenHost::CloseEffect;
    void CloseEffect()
    {
        CloseEffect(m_effect);
        m_effect = nullptr;
    }
    float Parameter(VstInt32 index) const { return m_effect->getParameter(m_effect, index); }

    AEffect* m_effect = nullptr;
    Window m_window = 0;
    std::vector<unsigned long> m_undoDisabled;
    std::vector<unsigned long> m_redoDisabled;
};

} // namespace Orvik::Audio::Plugin::Testing
