// A host opening the built stereo plug-in's editor in its X window (effEditOpen, which returns with the
// editor drawn) until its first pixels can be read there, then closing it: the editor's thread starts and
// ends with it; the host's calls while the editor's menu is up; and the host's calls while a mouse floods an
// editor with motion during a drag. Needs a display with XTest.
#include "platform/vst/AEffect.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
// After benchmark: Xlib defines macros.
#include "tests/support/PointerFlood.h"
#include "tests/support/X11Windows.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A pixel of the window the editor put in the host's window; 0 while there is none.
unsigned long FirstPixel(Display* display, Window host)
{
    const Window child = Orvik::Testing::FirstChildOf(display, host);
    if (child == 0)
        return 0;
    XImage* image = XGetImage(display, child, 4, 4, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// The built plug-in loaded as a host loads it, with a host window for its editor; `ready` false (and the
// benchmark skipped) without a display or the plug-in.
class CHostedEditor
{
public:
    // The host's window at that height on the screen.
    explicit CHostedEditor(benchmark::State& state, int top = 0)
    {
        char preferences[] = "/tmp/orvik-bench-XXXXXX";
        m_display = XOpenDisplay(nullptr);
        m_library = dlopen(ORVIK_PLUGIN_DIR "/ChorusStereo.so", RTLD_NOW | RTLD_LOCAL);
        auto entry =
            m_library ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(m_library, "VSTPluginMain"))
                      : nullptr;
        if (m_display == nullptr || entry == nullptr || mkdtemp(preferences) == nullptr)
        {
            state.SkipWithError("no display, plug-in or temporary folder");
            return;
        }
        setenv("XDG_CONFIG_HOME", preferences, 1);
        m_effect = entry(&Host);
        m_host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, top, 652, 240, 0, 0, 0);
        XMapWindow(m_display, m_host);
        XSync(m_display, False);
        ready = m_effect != nullptr;
    }
    ~CHostedEditor()
    {
        if (m_effect != nullptr)
            m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
        if (m_host != 0)
            XDestroyWindow(m_display, m_host);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        if (m_library != nullptr)
            dlclose(m_library);
    }
    CHostedEditor(const CHostedEditor&) = delete;
    CHostedEditor& operator=(const CHostedEditor&) = delete;

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, void* ptr = nullptr)
    {
        return m_effect->dispatcher(m_effect, opcode, index, 0, ptr, 0.0f);
    }
    void Open() { Dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(m_host))); }
    bool Drawn()
    {
        XSync(m_display, False);
        return FirstPixel(m_display, m_host) != 0;
    }
    // Clicks the editor's menu button, as a user does (the pointer coming in from outside the window), and
    // idles the editor until the menu shows, clicking again each second it does not; false when it did not
    // within 30 seconds.
    bool OpenMenu()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto clicked = std::chrono::steady_clock::time_point();
        while (!MenuShown())
        {
            const auto now = std::chrono::steady_clock::now();
            if (now > deadline)
                return false;
            if (now - clicked > std::chrono::seconds(1))
            {
                ClickMenuButton();
                clicked = now;
            }
            Dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The screen point of the editor's pixel.
    void RootPoint(int x, int y, int* rootX, int* rootY)
    {
        Window child = 0;
        XTranslateCoordinates(m_display, m_host, DefaultRootWindow(m_display), x, y, rootX, rootY, &child);
    }
    // The pointer to the editor's pixel, and the left button pressed there.
    void PressAt(int x, int y)
    {
        int rootX = 0;
        int rootY = 0;
        RootPoint(x, y, &rootX, &rootY);
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XSync(m_display, False);
    }
    void MoveTo(int x, int y)
    {
        int rootX = 0;
        int rootY = 0;
        RootPoint(x, y, &rootX, &rootY);
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), rootX, rootY, CurrentTime);
        XSync(m_display, False);
    }
    void Release()
    {
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    float Gain() const { return m_effect->getParameter(m_effect, 1); }

    bool ready = false;

private:
    void ClickMenuButton()
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_host, DefaultRootWindow(m_display), 621, 24, &x, &y, &child);
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x - 40, y + 40, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    // A viewable window that bypasses the window manager: the menu.
    bool MenuShown()
    {
        for (Window window : Orvik::Testing::TopLevelWindows(m_display))
        {
            XWindowAttributes attributes{};
            if (window != m_host && Orvik::Testing::Viewable(m_display, window, attributes) &&
                attributes.override_redirect)
                return true;
        }
        return false;
    }

    Display* m_display = nullptr;
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    Window m_host = 0;
};

// Opens the editor and its menu; false, with the benchmark skipped and the editor closed, when no menu
// showed.
bool OpenWithTheMenuUp(CHostedEditor& editor, benchmark::State& state)
{
    editor.Open();
    if (editor.OpenMenu())
        return true;
    state.SkipWithError("no menu showed");
    editor.Dispatch(effEditClose);
    return false;
}

void HostEditorOpenToFirstPixels(benchmark::State& state)
{
    CHostedEditor editor(state);
    if (!editor.ready)
        return;
    bool drawn = true;
    for (auto _ : state)
    {
        editor.Open();
        drawn = drawn && editor.Drawn();
        editor.Dispatch(effEditClose);
    }
    if (!drawn)
        state.SkipWithError("the editor had not drawn when effEditOpen returned");
}

BENCHMARK(HostEditorOpenToFirstPixels)->Unit(benchmark::kMillisecond);

// What the host's calls cost while the editor's menu is up (the user has not answered it): an idle call, with
// the longest one as a counter; the program's state; and closing the editor, which ends the menu as
// cancelled.
void HostIdleWithTheMenuUp(benchmark::State& state)
{
    CHostedEditor editor(state);
    if (!editor.ready || !OpenWithTheMenuUp(editor, state))
        return;
    double longest = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        editor.Dispatch(effEditIdle);
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_ms"] = longest;
    editor.Dispatch(effEditClose);
}
BENCHMARK(HostIdleWithTheMenuUp)->Unit(benchmark::kMicrosecond);

void HostGetChunkWithTheMenuUp(benchmark::State& state)
{
    CHostedEditor editor(state);
    if (!editor.ready || !OpenWithTheMenuUp(editor, state))
        return;
    for (auto _ : state)
    {
        void* data = nullptr;
        benchmark::DoNotOptimize(editor.Dispatch(effGetChunk, 1, &data));
    }
    editor.Dispatch(effEditClose);
}
BENCHMARK(HostGetChunkWithTheMenuUp)->Unit(benchmark::kMicrosecond);

void HostCloseWithTheMenuUp(benchmark::State& state)
{
    CHostedEditor editor(state);
    if (!editor.ready)
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.Open();
        const bool menu = editor.OpenMenu();
        state.ResumeTiming();
        editor.Dispatch(effEditClose);
        if (!menu)
        {
            state.SkipWithError("no menu showed");
            return;
        }
    }
}
BENCHMARK(HostCloseWithTheMenuUp)->Unit(benchmark::kMillisecond);

// While the user drags the first editor's Gain knob with a mouse that reports as fast as the server takes its
// moves (pointer_moves_per_s, every one of them sent to the dragged editor): the host opens a second editor
// (the time per iteration), closes it, and asks the first one for its state (get_chunk_ms). When the flood
// stops, the pointer makes one last move further down: caught_up_ms is the time until the knob shows it, so
// what the editor left unhandled of the flood.
void HostCallsWhileThePointerFloods(benchmark::State& state)
{
    CHostedEditor dragged(state);
    CHostedEditor opened(state, 300);
    if (!dragged.ready || !opened.ready)
        return;
    dragged.Open();
    if (!dragged.Drawn())
    {
        state.SkipWithError("the editor had not drawn when effEditOpen returned");
        return;
    }
    dragged.PressAt(60, 147);
    int rootX = 0;
    int rootY = 0;
    dragged.RootPoint(60, 167, &rootX, &rootY);
    Orvik::Testing::CPointerFlood flood(rootX, rootY);
    const auto started = std::chrono::steady_clock::now();
    while (flood.Running() && flood.Sent() < 2000 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long sentBefore = flood.Sent();
    const auto start = std::chrono::steady_clock::now();
    double chunkMs = 0.0;
    for (auto _ : state)
    {
        opened.Open();
        state.PauseTiming();
        opened.Dispatch(effEditClose);
        const auto chunkStart = std::chrono::steady_clock::now();
        void* data = nullptr;
        benchmark::DoNotOptimize(dragged.Dispatch(effGetChunk, 1, &data));
        chunkMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - chunkStart).count();
        state.ResumeTiming();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long sent = flood.Sent() - sentBefore;
    flood.Stop();
    const float flooded = dragged.Gain();
    dragged.MoveTo(60, 207);
    const auto moved = std::chrono::steady_clock::now();
    while (dragged.Gain() >= flooded && std::chrono::steady_clock::now() - moved < std::chrono::seconds(30))
        std::this_thread::yield();
    const auto caughtUp = std::chrono::steady_clock::now();
    state.counters["get_chunk_ms"] =
        chunkMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["pointer_moves_per_s"] = static_cast<double>(sent) / seconds;
    state.counters["caught_up_ms"] = std::chrono::duration<double, std::milli>(caughtUp - moved).count();
    dragged.Release();
    dragged.Dispatch(effEditClose);
}
BENCHMARK(HostCallsWhileThePointerFloods)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
