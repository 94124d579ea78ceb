#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "tests/support/TemporaryFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Some hosts create the effect on their main thread but open, idle and close its editor on a thread of their
// own, while their main thread goes on asking for chunks. The editor must draw and answer there as it does
// when one thread does everything. Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

using MainEntry = AEffect* (*)(audioMasterCallback);
using Clock = std::chrono::steady_clock;

class VSTEditorThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            GTEST_SKIP() << "no display";
        const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so";
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
        ASSERT_NE(entry, nullptr);
        m_effect = entry(&HostCallback);
        ASSERT_NE(m_effect, nullptr);
        m_host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 600, 300, 0, 0, 0);
        XMapWindow(m_display, m_host);
        XSync(m_display, False);
    }
    void TearDown() override
    {
        if (m_effect != nullptr)
            Dispatch(effClose);
        if (m_host != 0)
            XDestroyWindow(m_display, m_host);
        if (m_library != nullptr)
            dlclose(m_library);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    VstIntPtr Dispatch(VstInt32 opcode, void* ptr = nullptr, VstInt32 index = 0)
    {
        return m_effect->dispatcher(m_effect, opcode, index, 0, ptr, 0.0f);
    }

    void OpenEditor()
    {
        ERect* rect = nullptr;
        Dispatch(effEditGetRect, &rect);
        Dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<uintptr_t>(m_host)));
    }

    void CloseEditor()
    {
        Dispatch(effEditClose);
        Dispatch(effEditIdle);
    }

    // What the editor shows in the host's window: the pixels of the window it put there, empty while it has
    // put none.
    std::vector<unsigned long> Shown()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(m_display, m_host, &root, &parent, &children, &count);
        const Window child = count > 0 ? children[0] : 0;
        if (children != nullptr)
            XFree(children);
        std::vector<unsigned long> pixels;
        XWindowAttributes attributes{};
        if (child == 0 || !XGetWindowAttributes(m_display, child, &attributes) ||
            attributes.map_state != IsViewable)
            return pixels;
        m_shownSize = {attributes.width, attributes.height};
        XImage* image = XGetImage(m_display, child, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        bool drawn = false;
        for (int y = 0; y < attributes.height; ++y)
        {
            for (int x = 0; x < attributes.width; ++x)
            {
                pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
                drawn = drawn || pixels.back() != 0;
            }
        }
        XDestroyImage(image);
        if (!drawn)
            pixels.clear(); // the window's black background: nothing drawn yet
        return pixels;
    }

    // Waits until the editor has drawn and two looks in a row agree; empty when it never drew.
    std::vector<unsigned long> SettledPicture(const std::function<void()>& idle)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        std::vector<unsigned long> last;
        while (Clock::now() < deadline)
        {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::vector<unsigned long> now = Shown();
            if (!now.empty() && now == last)
                return now;
            last = std::move(now);
        }
        return {};
    }

    Orvik::Testing::CTemporaryFolder m_folder;
    Display* m_display = nullptr;
    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    Window m_host = 0;
    std::pair<int, int> m_shownSize;
};

TEST_F(VSTEditorThreadTest, AnEditorDrivenFromAnotherThreadDrawsThereAndStillAnswersChunkRequests)
{
    // The picture the editor draws when the host's main thread does everything.
    OpenEditor();
    const std::vector<unsigned long> expected = SettledPicture([this] { Dispatch(effEditIdle); });
    ASSERT_FALSE(expected.empty()) << "the editor drew nothing";
    // The editor's window has the editor's size, whatever the size of the host's window around it.
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(m_shownSize, std::make_pair(rect->right - rect->left, rect->bottom - rect->top));
    CloseEditor();

    // The same editor opened, idled and closed by a thread of the host's own.
    std::atomic<bool> opened{false};
    std::atomic<bool> stop{false};
    std::thread ui(
        [&]
        {
            OpenEditor();
            opened = true;
            while (!stop)
            {
                Dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            CloseEditor();
        });
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<unsigned long> shown = SettledPicture([] {});
    EXPECT_TRUE(shown == expected) << "the editor's picture differs when another thread drives it";

    // Meanwhile the main thread asks for the program chunk, with the editor's state in it: the editor's thread
    // answers it.
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, &data, 1);
    ASSERT_GT(size, 0);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    EXPECT_NE(chunk.find("<useDefault>"), std::string::npos) << chunk;

    stop = true;
    ui.join();
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
