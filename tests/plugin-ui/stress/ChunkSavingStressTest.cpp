#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/support/RepeatBudget.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

// The built stereo plug-in loaded as a host loads it: the host's editor thread opens and closes the editor
// and switches the preset between two skins (each switch reloads the skin) over and over, while a second
// host thread saves the program chunk without pause, as a host saving its session does. Every chunk holds
// the editor's part of the state. Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kCycles = 60;
#else
constexpr int kCycles = 300;
#endif

class ChunkSavingStressTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin("ChorusStereo", false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { CloseHostedPlugin(); }
};

TEST_F(ChunkSavingStressTest, NoChunkLosesTheEditorsStateWhileTheEditorComesGoesAndReloads)
{
    const char* asked = std::getenv("ORVIK_CHUNK_STRESS_CYCLES");
    const int cycles = asked != nullptr ? std::max(1, std::atoi(asked)) : kCycles;
    AEffect* effect = CreateEffect(&HostCallback);
    ASSERT_NE(effect, nullptr);
    const Window host =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 20, 20, 652, 240, 0, 0, 0);
    XMapRaised(m_display, host);
    XSync(m_display, False);
    const std::string global = ProgramChunk(effect);
    ASSERT_NE(global.find("<useDefault>1</useDefault>"), std::string::npos) << global;
    const std::string own = WithPresetSkin(global, CopyFactorySkin(m_folder.Path() + "/skins", "own", 600));

    std::atomic<bool> done{false};
    std::atomic<long> saved{0};
    std::atomic<long> withoutEditorState{0};
    std::string example;
    std::thread saver(
        [&]
        {
            while (!done)
            {
                const std::string chunk = ProgramChunk(effect);
                ++saved;
                if (chunk.find("<useDefault>") == std::string::npos && withoutEditorState++ == 0)
                    example = chunk;
            }
        });
    {
        CHostThread hostThread;
        for (Orvik::Testing::CRepeatBudget rounds("editor cycles with a skin reload", 10, cycles);
             rounds.Next();)
        {
            const int cycle = rounds.Done() - 1;
            hostThread.Dispatch(effect, effEditOpen, AsParent(host));
            const std::string& next = cycle % 2 == 0 ? own : global;
            hostThread.Dispatch(effect, effSetChunk, const_cast<char*>(next.data()),
                                static_cast<VstIntPtr>(next.size()), 1);
            hostThread.Dispatch(effect, effEditClose);
        }
    }
    done = true;
    saver.join();
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(m_display, host);
    EXPECT_GT(saved.load(), 0);
    EXPECT_EQ(withoutEditorState.load(), 0) << "of " << saved.load() << " chunks, e.g. " << example;
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
