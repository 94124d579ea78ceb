#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "platform/vst/VstEvents.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/DisplayTurn.h"
#include "tests/support/RepeatBudget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// The built plug-ins loaded as a host loads them: one host thread opens and closes the editor in an X window
// of this test's over and over, while another streams control changes and processes audio without pause, as
// a host does when the user plays a controller with the editor going up and down, and a worker thread of the
// host makes and deletes further effects, now and then opening and closing their editors too. Needs a
// display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// At most so many cycles, as many as the time budget takes after the first tenth of them (50);
// ORVIK_EDITOR_STRESS_CYCLES, when set, asks for another count: CI's sanitizer passes run fewer, where each
// cycle costs many times as much, and at least a fifth of their count (20 of 100) whatever the budget.
constexpr int kEditorCycles = 500;
// Every so many cycles the editor stays until it has drawn; in the others it gets one idle call between open
// and close. Drawing is slow under the sanitizers, so there fewer cycles wait for it and the others close the
// editor straight after opening it (all 500 still open and close).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kShownEvery = 100;
constexpr bool kIdleBetween = false;
#else
constexpr int kShownEvery = 10;
constexpr bool kIdleBetween = true;
#endif

std::atomic<long> s_eventsPassedOn{0};

VstIntPtr CountingHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterProcessEvents)
        s_eventsPassedOn.fetch_add(1);
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A list of control changes over every controller, each with another value per block.
class CControlChanges
{
public:
    static constexpr int kCount = 32;

    CControlChanges()
    {
        m_list.numEvents = kCount;
        for (int i = 0; i < kCount; ++i)
        {
            m_events[i].type = kVstMidiType;
            m_events[i].byteSize = kVstMidiEventByteSize;
            m_list.events[i] = reinterpret_cast<VstEvent*>(&m_events[i]);
        }
    }

    VstEvents* Next()
    {
        for (int i = 0; i < kCount; ++i)
        {
            m_events[i].midiData[0] = static_cast<char>(0xB0 + (m_round + i) % 16);
            m_events[i].midiData[1] = static_cast<char>((m_round * 7 + i) % 128);
            m_events[i].midiData[2] = static_cast<char>((m_round + i * 3) % 128);
        }
        ++m_round;
        return reinterpret_cast<VstEvents*>(&m_list);
    }

private:
    struct CList
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kCount];
    };
    CList m_list{};
    VstMidiEvent m_events[kCount]{};
    int m_round = 0;
};

class EditorStressTest : public ::testing::TestWithParam<const char*>, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin(GetParam(), false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { CloseHostedPlugin(); }
};

TEST_P(EditorStressTest, EditorOpensAndClosesWhileControlChangesAndAudioStreamIn)
{
    AEffect* effect = CreateEffect(&CountingHostCallback);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [effect](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                                   void* ptr = nullptr, float opt = 0.0f)
    { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, 64);
    dispatch(effMainsChanged, 0, 1);

    // Map the first parameters to controllers (any channel) through a program, so that the control changes
    // also move parameters that the editor shows.
    std::string program;
    {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, 1, 0, &data);
        ASSERT_GT(size, 0);
        program.assign(static_cast<const char*>(data), static_cast<size_t>(size - 1));
    }
    const std::string useDefaults = "<MIDIInputDefault>1</MIDIInputDefault>";
    const size_t at = program.find(useDefaults);
    ASSERT_NE(at, std::string::npos) << program;
    std::string mapping = "<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings>";
    for (int i = 1; i <= 4; ++i)
        mapping += "<setting" + std::to_string(i) + "><channel>0</channel><version>1</version><number>" +
                   std::to_string(i) + "</number><enabled>1</enabled><curve>Linear</curve><min>0</min>" +
                   "<max>1</max></setting" + std::to_string(i) + ">";
    mapping += "</MIDIInputSettings>";
    program.replace(at, useDefaults.size(), mapping);
    ASSERT_EQ(dispatch(effSetChunk, 1, static_cast<VstIntPtr>(program.size()), program.data()), 1);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio(
        [&]
        {
            CControlChanges changes;
            const int channels = std::max(effect->numInputs, effect->numOutputs);
            std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(64, 0.1f));
            std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(64, 0.0f));
            std::vector<float*> inPointers;
            std::vector<float*> outPointers;
            for (int c = 0; c < channels; ++c)
            {
                inPointers.push_back(in[static_cast<size_t>(c)].data());
                outPointers.push_back(out[static_cast<size_t>(c)].data());
            }
            while (!stop.load())
            {
                effect->dispatcher(effect, effProcessEvents, 0, 0, changes.Next(), 0.0f);
                effect->processReplacing(effect, inPointers.data(), outPointers.data(), 64);
                blocks.fetch_add(1);
            }
        });

    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 700, 300, 0, 0, 0);
    XMapWindow(m_display, host);
    Window workerHost =
        XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 320, 700, 300, 0, 0, 0);
    XMapWindow(m_display, workerHost);
    XSync(m_display, False);
    void* view = AsParent(host);

    // The worker's effects are made, used and deleted there; every other one opens and closes its editor from
    // there too, so the library's thread is started and stopped from two host threads at once.
    std::atomic<long> workerEffects{0};
    std::atomic<long> workerEditorsOpened{0};
    std::thread worker(
        [&]
        {
            void* workerView = AsParent(workerHost);
            while (!stop.load())
            {
                AEffect* made = CreateEffect(&CountingHostCallback);
                if (made == nullptr)
                    return;
                made->dispatcher(made, effOpen, 0, 0, nullptr, 0.0f);
                void* data = nullptr;
                made->dispatcher(made, effGetChunk, 1, 0, &data, 0.0f);
                if (workerEffects.fetch_add(1) % 2 == 0)
                {
                    if (made->dispatcher(made, effEditOpen, 0, 0, workerView, 0.0f) == 1)
                        workerEditorsOpened.fetch_add(1);
                    made->dispatcher(made, effEditIdle, 0, 0, nullptr, 0.0f);
                    made->dispatcher(made, effEditClose, 0, 0, nullptr, 0.0f);
                }
                made->dispatcher(made, effClose, 0, 0, nullptr, 0.0f);
            }
        });
    const char* asked = std::getenv("ORVIK_EDITOR_STRESS_CYCLES");
    const int most = asked != nullptr ? std::max(1, std::atoi(asked)) : kEditorCycles;
    int shown = 0;
    Orvik::Testing::CRepeatBudget rounds("editor cycles", std::clamp(most / 5, 1, kEditorCycles / 10), most);
    while (rounds.Next())
    {
        const int cycle = rounds.Done() - 1;
        ERect* rect = nullptr;
        dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, view), 1) << cycle;
        // Every few cycles the editor stays until it is up and its timers have run a while; the others
        // close it at once, in the middle of its start.
        if (cycle % kShownEvery == 0)
        {
            IdleUntil(
                effect, [&] { return HasChild(host); }, kHangGuard, std::chrono::milliseconds(2));
            shown += HasChild(host) ? 1 : 0;
            for (int idle = 0; idle < 30; ++idle)
            {
                dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        else if (kIdleBetween)
        {
            dispatch(effEditIdle);
        }
        dispatch(effEditClose);
        dispatch(effEditIdle);
    }
    const int cycles = rounds.Done();
    rounds.Report();
    stop.store(true);
    audio.join();
    worker.join();

    EXPECT_EQ(shown, (cycles + kShownEvery - 1) / kShownEvery);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(s_eventsPassedOn.load(), 0);
    EXPECT_GT(workerEffects.load(), 0);
    EXPECT_EQ(workerEditorsOpened.load(), (workerEffects.load() + 1) / 2);
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    XDestroyWindow(m_display, workerHost);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

// An editor that opens with the global skin changes no global setting: the preferences file that another
// process wrote stays byte for byte with its time, however often the editor opens and closes.
TEST_P(EditorStressTest, OpeningAndClosingTheEditorLeavesTheGlobalPreferencesAsTheyWere)
{
    AEffect* effect = CreateEffect(&CountingHostCallback);
    ASSERT_NE(effect, nullptr);
    // The instance made the plug-in's preferences folder below the user's configuration folder.
    std::string folder;
    for (const auto& item : std::filesystem::recursive_directory_iterator(m_folder.Path()))
        if (item.is_directory() && item.path().filename() == GetParam())
            folder = item.path().string();
    if (folder.empty())
    {
        // The library stayed loaded from an earlier test of this process, with that test's folder.
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        GTEST_SKIP() << "the plug-in's settings were made by an earlier test in this process";
    }
    const std::string path = folder + "/global.pref";
    const std::string content =
        "<GlobalSettings><version>2</version><inputCCSettings><itemCount>1</itemCount>"
        "<item0><channel>3</channel><version>1</version><number>9</number>"
        "<enabled>1</enabled><curve>Linear</curve><min>0</min><max>1</max></item0>"
        "</inputCCSettings></GlobalSettings>\n";
    std::ofstream(path, std::ios::binary) << content;
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 700, 300, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    void* view = AsParent(host);
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ERect* rect = nullptr;
        effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, view, 0.0f), 1);
        IdleUntil(effect, [&] { return HasChild(host); });
        EXPECT_TRUE(HasChild(host));
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);

    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    std::ifstream file(path, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, content);
}

INSTANTIATE_TEST_SUITE_P(Plugins, EditorStressTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
