// Changes the host did not make through setParameter (the editor's presets, undo, redo, the reset key, preset
// files, and the host's own program change) reach the host as one automated value per parameter that changed,
// in index order and outside any gesture, then one request to read the parameters again, all on the host's
// thread; the host's own setParameter and the editor's gestures echo nothing more. State the host restores
// from a chunk is not told back: one request to read the parameters again, nothing automated.
#include "serialization/xml/XmlDataObject.h"
#include "tests/audio/vst/TestEditorThread.h"
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

using CAutomated = std::vector<std::pair<VstInt32, float>>;

CAutomated Automated(const HostRecorder& host)
{
    CAutomated automated;
    for (const HostRecorder::Request& request : host.Of(audioMasterAutomate))
        automated.emplace_back(request.index, request.opt);
    return automated;
}

// What the host must hear after a change from before to after: each changed value, in index order.
CAutomated ChangedBetween(const std::vector<float>& before, const std::vector<float>& after)
{
    CAutomated changed;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed.emplace_back(static_cast<VstInt32>(i), after[i]);
    return changed;
}

int PresetIndex(Orvik::Audio::Plugin::IPresets& presets, const char* name)
{
    for (int i = 0; i < presets.GetCount(); ++i)
        if (std::string(presets.GetItem(i).GetName()) == name)
            return i;
    return -1;
}

VstInt32 ParameterIndex(CEffectFixture& f, const char* name)
{
    for (VstInt32 i = 0; i <= f.plug->GetInputParamsCount(); ++i)
        if (f.Text(effGetParamName, i) == name)
            return i;
    return -1;
}

// An effect whose editor-side changes run on a stand-in editor thread, as in a host; the test's own thread is
// the host's (its editor and program calls).
struct CHostFixture : CEffectFixture
{
    CHostFixture() { Resume(); }

    // A change made by the user in the editor, on the editor's thread; the host's next idle call delivers
    // what it asked of the host.
    void InEditor(const std::function<void()>& change)
    {
        editorThread.Run(change);
        Dispatch(effEditIdle);
    }

    CTestEditorThread editorThread;
};

TEST(VSTHostRefresh, EveryChangeTheHostDidNotMakeIsAutomatedValueByValueOnTheHostsThread)
{
    CHostFixture f;
    auto& internals = f.plug->GetInternals();
    Orvik::Audio::Plugin::IPresets& presets = internals.GetPresets();
    CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
    f.InEditor([&] { internals.GetHistory().SaveState(); });

    // A preset file as the editor's Load Preset reads it: the program state with another delay.
    f.plug->setParameter(kDelay, 0.25f);
    Orvik::Serialization::CXmlDataObject presetFile("Preset", 0);
    ASSERT_TRUE(internals.Serialize(presetFile));
    f.plug->setParameter(kDelay, 0.5f);

    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"factory preset",
         [&]
         {
             f.InEditor(
                 [&]
                 {
                     presets.GetItem(PresetIndex(presets, "Crazy Voice")).Load();
                     internals.GetHistory().SaveState();
                 });
         }},
        {"undo", [&] { f.InEditor([&] { internals.GetHistory().Undo(); }); }},
        {"redo", [&] { f.InEditor([&] { internals.GetHistory().Redo(); }); }},
        {"random preset",
         [&] { f.InEditor([&] { presets.GetItem(PresetIndex(presets, "Random")).Load(); }); }},
        {"reset key", [&] { f.InEditor([&] { delay.SetValue(delay.GetInfo().GetDefault() + 1.0f); }); }},
        {"preset file", [&] { f.InEditor([&] { internals.DeSerialize(presetFile); }); }},
        {"host program change", [&] { f.Dispatch(effSetProgram, 0, 2); }},
    };
    for (const auto& c : cases)
    {
        const std::vector<float> before = Parameters(*f.plug);
        f.host.requests.clear();
        c.change();
        const std::vector<float> after = Parameters(*f.plug);
        const CAutomated expected = ChangedBetween(before, after);
        EXPECT_FALSE(expected.empty()) << c.what << ": the case must change something";
        EXPECT_EQ(Automated(f.host), expected) << c.what;
        const std::vector<VstInt32> opcodes = f.host.Opcodes();
        ASSERT_FALSE(opcodes.empty()) << c.what;
        EXPECT_EQ(opcodes.back(), audioMasterUpdateDisplay) << c.what << ": the display update comes last";
        EXPECT_EQ(f.host.Of(audioMasterUpdateDisplay).size(), 1u) << c.what;
        EXPECT_TRUE(f.host.Of(audioMasterBeginEdit).empty() && f.host.Of(audioMasterEndEdit).empty())
            << c.what << ": no gesture is invented";
        for (const HostRecorder::Request& request : f.host.requests)
            EXPECT_EQ(request.thread, std::this_thread::get_id()) << c.what << ": opcode " << request.opcode;
    }
}

TEST(VSTHostRefresh, AFactoryPresetFromTheEditorMovesTheHostsWetControl)
{
    CHostFixture f;
    auto& presets = f.plug->GetInternals().GetPresets();
    const VstInt32 wet = ParameterIndex(f, "Wet");
    ASSERT_GT(wet, 0);
    ASSERT_NE(f.plug->getParameter(wet), 1.0f);

    f.host.requests.clear();
    f.InEditor([&] { presets.GetItem(PresetIndex(presets, "Crazy Voice")).Load(); });
    bool heard = false;
    for (const auto& [index, value] : Automated(f.host))
        if (index == wet)
        {
            heard = true;
            EXPECT_EQ(value, 1.0f);
        }
    EXPECT_TRUE(heard);
}

// A host restoring a session or a preset file of its own holds the values it restored, or reads them again:
// told them as automation, it would take each for a user's edit. The restored values count as heard, so that
// no later refresh tells them either.
TEST(VSTHostRefresh, AChunkTheHostRestoresIsNotToldBackToIt)
{
    CHostFixture f;
    auto& presets = f.plug->GetInternals().GetPresets();
    const std::string program = f.Chunk(true);
    const std::string bank = f.Chunk(false);
    CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
    const float gainBefore = gain.GetValue();

    const struct
    {
        const char* what;
        const std::string& chunk;
        bool isProgram;
    } cases[] = {{"program chunk", program, true}, {"bank chunk", bank, false}};
    for (const auto& c : cases)
    {
        f.InEditor([&] { presets.GetItem(PresetIndex(presets, "Crazy Voice")).Load(); });
        const std::vector<float> before = Parameters(*f.plug);
        f.host.requests.clear();
        EXPECT_EQ(f.SetChunk(c.chunk, c.isProgram), 1) << c.what;
        EXPECT_FALSE(ChangedBetween(before, Parameters(*f.plug)).empty())
            << c.what << ": the case must change something";
        EXPECT_EQ(f.host.Opcodes(), (std::vector<VstInt32>{audioMasterUpdateDisplay})) << c.what;
        for (const HostRecorder::Request& request : f.host.requests)
            EXPECT_EQ(request.thread, std::this_thread::get_id()) << c.what;

        // A later change in the editor tells the host that change only, not the restored values again.
        f.host.requests.clear();
        f.InEditor([&] { gain.SetValue(gain.GetInfo().GetMax()); });
        EXPECT_EQ(Automated(f.host), (CAutomated{{1, 1.0f}})) << c.what;
        f.InEditor([&] { gain.SetValue(gainBefore); });
    }
}

// The editor's change is delivered at the host's next idle call; a value the host set meanwhile is the one
// the host then hears, as it is the one the effect holds.
TEST(VSTHostRefresh, AQueuedValueTheHostOverwroteMeanwhileArrivesAsTheHostsValue)
{
    CHostFixture f;
    CVSTParamAdapter& rate = f.plug->GetInputAdapters().At(1);
    f.host.requests.clear();
    f.editorThread.Run([&] { rate.SetValue(rate.GetInfo().GetMin()); });
    f.plug->setParameter(1, 0.75f);
    f.Dispatch(effEditIdle);
    EXPECT_EQ(Automated(f.host), (CAutomated{{1, 0.75f}}));
    EXPECT_EQ(f.plug->getParameter(1), 0.75f);
}

// Inside the user's gesture it is otherwise: the host hears each value the user set, and a value the host
// sets before it heard the gesture end (its automation read during the drag) is ignored. Once the host heard
// the end, its values are its own again.
TEST(VSTHostRefresh, AValueTheHostSetsBeforeItHeardTheGestureEndBelongsToTheGesture)
{
    CHostFixture f;
    CVSTParamAdapter& rate = f.plug->GetInputAdapters().At(1);
    const float user = rate.GetInfo().GetMin() + 0.25f * (rate.GetInfo().GetMax() - rate.GetInfo().GetMin());
    f.host.requests.clear();
    f.editorThread.Run(
        [&]
        {
            rate.BeginCapture();
            rate.SetValue(rate.GetInfo().GetMin());
        });
    f.plug->setParameter(1, 0.75f);
    f.editorThread.Run(
        [&]
        {
            rate.SetValue(user);
            rate.EndCapture();
        });
    f.plug->setParameter(1, 0.8f);
    EXPECT_EQ(f.plug->getParameter(1), 0.25f);
    EXPECT_EQ(rate.GetValue(), user);

    f.Dispatch(effEditIdle);
    EXPECT_EQ(Automated(f.host), (CAutomated{{1, 0.0f}, {1, 0.25f}, {1, 0.25f}}));
    EXPECT_EQ(f.host.Of(audioMasterEndEdit).size(), 1u);
    f.plug->setParameter(1, 0.8f);
    EXPECT_EQ(f.plug->getParameter(1), 0.8f);
}

// The host hears the gesture's values only at its next editor call, here long after the drag (many blocks,
// and more than the echo window's time): its echo of a value it heard is still told from a value of its own,
// and Depth does not run back to it.
TEST(VSTHostRefresh, AValueTheHostHeardLateIsStillEchoedAsTheUsers)
{
    CHostFixture f;
    CVSTParamAdapter& rate = f.plug->GetInputAdapters().At(1);
    const Orvik::DataModel::Objects::IConstParamInfo& info = rate.GetInfo();
    f.host.requests.clear();
    f.editorThread.Run(
        [&]
        {
            rate.BeginCapture();
            rate.SetValue(info.GetMin() + 0.25f * (info.GetMax() - info.GetMin()));
            rate.SetValue(info.GetMin() + 0.5f * (info.GetMax() - info.GetMin()));
            rate.EndCapture();
        });
    const std::vector<std::vector<float>> block(2, std::vector<float>(512, 0.0f));
    for (int i = 0; i < 2 * static_cast<int>(CAutomationEchoes::kEchoBlocks); ++i)
        f.Process(block);
    // A host whose editor thread is late: the time it takes, not a condition.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * CAutomationEchoes::kEchoMs));
    f.Dispatch(effEditIdle);
    ASSERT_EQ(Automated(f.host), (CAutomated{{1, 0.25f}, {1, 0.5f}, {1, 0.5f}}));
    f.Process(block);
    f.plug->setParameter(1, 0.25f);
    EXPECT_EQ(f.plug->getParameter(1), 0.5f) << "the echo was taken as the host's value";
}

TEST(VSTHostRefresh, OnlyWhatTheHostHasNotHeardIsAutomated)
{
    CHostFixture f;
    auto& presets = f.plug->GetInternals().GetPresets();
    CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
    const int crazyVoice = PresetIndex(presets, "Crazy Voice");
    f.InEditor([&] { presets.GetItem(crazyVoice).Load(); });

    // The same preset again changes no value.
    f.host.requests.clear();
    f.InEditor([&] { presets.GetItem(crazyVoice).Load(); });
    EXPECT_TRUE(Automated(f.host).empty());

    // The host's own value is not echoed when a later change of another parameter is announced.
    f.host.requests.clear();
    f.plug->setParameter(kDelay, 0.9f);
    f.plug->setParameter(0, 0.7f);
    EXPECT_TRUE(f.host.requests.empty());
    CVSTParamAdapter& rate = f.plug->GetInputAdapters().At(1);
    f.InEditor([&] { rate.SetValue(rate.GetInfo().GetMin()); });
    EXPECT_EQ(Automated(f.host), (CAutomated{{1, 0.0f}}));

    // A gesture is announced as automation when it is made (its last value again as it ends); nothing is
    // announced again afterwards.
    f.host.requests.clear();
    f.InEditor(
        [&]
        {
            delay.BeginCapture();
            delay.SetValue(delay.GetInfo().GetMin());
            delay.EndCapture();
        });
    EXPECT_EQ(Automated(f.host), (CAutomated{{kDelay, 0.0f}, {kDelay, 0.0f}}));
    EXPECT_TRUE(f.host.Of(audioMasterUpdateDisplay).empty());
    f.host.requests.clear();
    f.InEditor([&] { rate.SetValue(rate.GetInfo().GetMax()); });
    EXPECT_EQ(Automated(f.host), (CAutomated{{1, 1.0f}}));

    // A program change that leaves every value as it was announces none.
    f.Dispatch(effSetProgram, 0, 1);
    const std::string program = f.Chunk(true);
    f.host.requests.clear();
    f.SetChunk(program, true);
    EXPECT_TRUE(Automated(f.host).empty());
}

// The built plug-in library, loaded as a host loads it, with no editor open: the host's program change is
// told value by value, its own chunk is not.
TEST(VSTHostRefresh, TheBuiltLibraryTellsAProgramChangeButNotARestoredChunk)
{
    const Orvik::Testing::CTemporaryFolder folder;
    const Orvik::Testing::CScopedVariable configuration("XDG_CONFIG_HOME", folder.Path().c_str());
    const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using MainEntry = AEffect* (*)(audioMasterCallback);
    HostRecorder host;
    auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(HostRecorder::Callback) : nullptr;
    ASSERT_NE(effect, nullptr);
    const auto dispatch =
        [effect](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    { return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f); };
    const auto values = [effect]
    {
        std::vector<float> read;
        for (VstInt32 i = 0; i < effect->numParams; ++i)
            read.push_back(effect->getParameter(effect, i));
        return read;
    };
    dispatch(effOpen);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, 512);
    dispatch(effMainsChanged, 0, 1);
    ASSERT_GT(effect->numPrograms, 2);

    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    std::string firstProgram(static_cast<const char*>(data), static_cast<size_t>(size));
    const std::vector<float> restored = values();

    host.requests.clear();
    dispatch(effSetProgram, 0, 2);
    const std::vector<float> programmed = values();
    const CAutomated changed = ChangedBetween(restored, programmed);
    EXPECT_FALSE(changed.empty()) << "the program must change something";
    EXPECT_EQ(Automated(host), changed);
    std::vector<VstInt32> heard(changed.size(), audioMasterAutomate);
    heard.push_back(audioMasterUpdateDisplay);
    EXPECT_EQ(host.Opcodes(), heard);

    host.requests.clear();
    EXPECT_EQ(dispatch(effSetChunk, 1, static_cast<VstIntPtr>(firstProgram.size()), firstProgram.data()), 1);
    EXPECT_EQ(values(), restored);
    EXPECT_EQ(host.Opcodes(), (std::vector<VstInt32>{audioMasterUpdateDisplay}));

    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
    dlclose(library);
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
