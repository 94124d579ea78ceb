// A host opening the built stereo plug-in's editor in its X window (effEditOpen, which returns with the
// editor drawn) until its first pixels can be read there, then closing it: the editor's thread starts and
// ends with it. Needs a display.
#include "platform/vst/AEffect.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
// After benchmark: Xlib defines macros.
#include "tests/support/X11Windows.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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

void HostEditorOpenToFirstPixels(benchmark::State& state)
{
    char preferences[] = "/tmp/orvik-bench-XXXXXX";
    Display* display = XOpenDisplay(nullptr);
    void* library = dlopen(ORVIK_PLUGIN_DIR "/ChorusStereo.so", RTLD_NOW | RTLD_LOCAL);
    auto entry = library
                     ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"))
                     : nullptr;
    if (display == nullptr || entry == nullptr || mkdtemp(preferences) == nullptr)
    {
        state.SkipWithError("no display, plug-in or temporary folder");
        if (display != nullptr)
            XCloseDisplay(display);
        return;
    }
    setenv("XDG_CONFIG_HOME", preferences, 1);
    AEffect* effect = entry(&Host);
    Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 652, 240, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    void* view = reinterpret_cast<void*>(static_cast<uintptr_t>(host));
    bool drawn = true;
    for (auto _ : state)
    {
        effect->dispatcher(effect, effEditOpen, 0, 0, view, 0.0f);
        XSync(display, False);
        drawn = drawn && FirstPixel(display, host) != 0;
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    if (!drawn)
        state.SkipWithError("the editor had not drawn when effEditOpen returned");
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(display, host);
    XCloseDisplay(display);
    dlclose(library);
}

BENCHMARK(HostEditorOpenToFirstPixels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
