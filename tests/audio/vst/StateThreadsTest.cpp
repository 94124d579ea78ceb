// The program state and its undo history under every thread a host and an editor bring at once: the host's
// program and chunk calls on one thread, the user's undo, redo, presets and preset files on another, audio
// and control changes on a third. Meant for the thread sanitizer; without it, it still catches crashes and a
// history that outgrew its depth.
#include "serialization/xml/XmlDataObject.h"
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/support/RepeatBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// Each thread's rounds: at least the least, then up to the most while the time budget lasts (a round costs
// many times as much under the sanitizers, and more again on a loaded machine).
constexpr int kLeastRounds = 20;
constexpr int kRounds = 150;

TEST(VSTStateThreads, HostStateCallsEditorHistoryAndAudioRunTogether)
{
    CEffectFixture f;
    f.Resume();
    auto& internals = f.plug->GetInternals();
    const std::string program = f.Chunk(true);
    Orvik::Serialization::CXmlDataObject presetFile("Preset", 0);
    ASSERT_TRUE(internals.Serialize(presetFile));
    const int presetCount = internals.GetPresets().GetCount();
    ASSERT_GT(presetCount, 0);

    std::atomic<int> running{3};
    std::thread host(
        [&]
        {
            char name[64];
            for (Orvik::Testing::CRepeatBudget rounds("host state rounds", kLeastRounds, kRounds); rounds.Next();)
            {
                const int round = rounds.Done() - 1;
                f.Dispatch(effSetProgram, 0, round % f.plug->GetProgramCount());
                f.SetChunk(program, true);
                if (round % 10 == 0)
                    f.SetChunk(f.Chunk(false), false);
                f.Chunk(true);
                f.Dispatch(effGetProgramNameIndexed, round % 4, 0, name);
                f.Dispatch(effGetProgramName, 0, 0, name);
            }
            --running;
        });
    std::thread editor(
        [&]
        {
            auto& history = internals.GetHistory();
            for (Orvik::Testing::CRepeatBudget rounds("editor history rounds", kLeastRounds, kRounds);
                 rounds.Next();)
            {
                const int round = rounds.Done() - 1;
                internals.GetPresets().GetItem(round % presetCount).Load();
                history.SaveState();
                history.Undo();
                if (round % 3 == 0)
                    internals.DeSerialize(presetFile);
                history.Redo();
                history.SaveState();
            }
            --running;
        });
    std::thread audio(
        [&]
        {
            const std::vector<float> silence(64, 0.0f);
            for (int round = 0; running.load() > 1 || round < kLeastRounds; ++round)
            {
                f.Process({silence, silence});
                f.plug->setParameter(1 + round % f.plug->GetInputParamsCount(), (round % 10) / 10.0f);
            }
            --running;
        });
    host.join();
    editor.join();
    audio.join();

    EXPECT_LE(internals.GetHistory().GetStateCount(),
              Orvik::Audio::Plugin::CAudioPluginInternalsBase::kHistoryDepth);
    // The effect still answers as one: a program chunk taken now reads back into an identical state.
    const std::string now = f.Chunk(true);
    ASSERT_EQ(f.SetChunk(now, true), 1);
    EXPECT_EQ(f.Chunk(true), now);
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
