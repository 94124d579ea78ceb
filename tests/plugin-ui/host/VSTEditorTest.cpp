#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "tests/support/TemporaryFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// The built plug-in libraries loaded as a host loads them, their editor opened through effEditOpen in an X
// window this test makes. Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

using MainEntry = AEffect* (*)(audioMasterCallback);

class VSTEditorTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            GTEST_SKIP() << "no display";
        const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/" + GetParam() + ".so";
        m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_library != nullptr)
            dlclose(m_library);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    bool HasChild(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(m_display, window, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        return count > 0;
    }

    Orvik::Testing::CTemporaryFolder m_folder;
    Display* m_display = nullptr;
    void* m_library = nullptr;
};

TEST_P(VSTEditorTest, OpensTheFactorySkinInTheHostWindowAndClosesAgain)
{
    auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(&HostCallback);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);

    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 600, 300, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    for (int round = 0; round < 3; ++round)
    {
        ERect* rect = nullptr;
        effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
        void* view = reinterpret_cast<void*>(static_cast<uintptr_t>(host));
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, view, 0.0f), 1);
        ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, 520);
        EXPECT_EQ(rect->bottom - rect->top, 220);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!HasChild(host) && std::chrono::steady_clock::now() < deadline)
        {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(HasChild(host));
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

std::string GetProgramChunk(AEffect* effect)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
    return data != nullptr && size > 0
               ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
               : std::string();
}

// The program chunk carries the editor's skin choice: a fresh instance given a chunk that names a preset skin
// gives it back, inside the data folder as a relative path and elsewhere as an absolute one.
TEST_P(VSTEditorTest, ProgramChunkCarriesTheEditorStateIntoAFreshInstance)
{
    auto entry = reinterpret_cast<MainEntry>(dlsym(m_library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* first = entry(&HostCallback);
    ASSERT_NE(first, nullptr);
    const std::string chunk = GetProgramChunk(first);
    first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
    const std::string usesGlobal = "<useDefault>1</useDefault>";
    const size_t at = chunk.find(usesGlobal);
    ASSERT_NE(at, std::string::npos) << chunk;

    for (const std::string skin : {"Skins/mine.xml", "/elsewhere/mine.xml"})
    {
        std::string edited = chunk;
        edited.replace(at, usesGlobal.size(), "<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>");
        AEffect* fresh = entry(&HostCallback);
        ASSERT_NE(fresh, nullptr);
        fresh->dispatcher(fresh, effSetChunk, 1, static_cast<VstIntPtr>(edited.size()), edited.data(), 0.0f);
        const std::string restored = GetProgramChunk(fresh);
        EXPECT_NE(restored.find("<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>"),
                  std::string::npos)
            << restored;
        fresh->dispatcher(fresh, effClose, 0, 0, nullptr, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, VSTEditorTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
