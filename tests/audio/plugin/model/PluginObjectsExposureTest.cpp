/*
 * Checks how ExposePluginObjects and LoadPluginModel publish a plugin's DSP inputs, outputs and
 * curves, its MIDI CC settings and its last MIDI message as named objects in a CSkinModel. The
 * fixture builds the model over a fake timer provider and a fake thread invoker. It exposes the
 * objects of CTestPluginObjects together with four counting commands, then looks the results up
 * through the model's dictionary. Changes made on the effect's side reach the model only when the
 * test calls timer.Tick(), while values set through the model reach the effect at once and run the
 * commands.
 */
#include "audio/plugin/model/PluginObjectsExposure.h"
#include "core/runtime/TypeIds.h"
#include "tests/audio/plugin/model/ModelTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using SkinEngine::CSkinModel;
using namespace SkinEngine::KindTypes;

// Counts its Execute calls, so a test can tell which of the four commands a change ran.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class PluginObjectsExposureTest : public ::testing::Test
{
protected:
    // The fake timer and invoker let each test decide when proxies refresh, by calling
    // timer.Tick().
    PluginObjectsExposureTest() : model(&timer, &invoker, nullptr) {}
    // Members are destroyed in reverse order, so the commands, declared after the model, would go
    // before it; clearing here first drops the exposed objects that were handed pointers to them.
    ~PluginObjectsExposureTest() override { model.Clear(); }

    // Unfiltered, a null exposure is passed and every object is created; filtered, the model's own
    // exposure list decides which names are made. The commands go in as a and b, then the MIDI
    // input and MIDI output commands.
    void Expose(bool filtered)
    {
        ExposePluginObjects(objects.connections, model, filtered ? model.GetExposure() : nullptr, &a, &b,
                            &inputMIDI, &outputMIDI);
    }

    // Gathers every id in the model's dictionary into a sorted set, so a test can compare the
    // whole contents in one expectation; the unique_ptr owns the iterator.
    std::set<std::string> Ids()
    {
        std::set<std::string> ids;
        std::unique_ptr<Containers::TIConstValueIterator<const char*>> it(
            model.GetDictionary()->GetIdIterator());
        for (it->First(); !it->IsDone(); it->Next())
            ids.insert(it->GetCurrent());
        return ids;
    }

    // Looks up the settable capture under id; when it is missing, the failure message carries the
    // id.
    ParamCapture& Param(const char* id)
    {
        ParamCapture* param = Find<ParamCapture>(model, id);
        EXPECT_NE(param, nullptr) << id;
        return *param;
    }

    CTestPluginObjects objects;
    Orvik::Testing::CFakeTimerProvider timer;
    Orvik::Testing::CFakeThreadInvoker invoker;
    CSkinModel model;
    CCounter a, b, inputMIDI, outputMIDI;
};

TEST_F(PluginObjectsExposureTest, WithoutFilterEveryNameExistsWithItsKind)
{
    Expose(false);
    // One expected name, with whether it is also a settable parameter capture and whether it is a
    // read-only parameter capture.
    struct CName
    {
        const char* id;
        bool settableParam;
        bool constParam;
    };
    // Inputs and switches are both settable and readable, while outputs such as dsp.output1 and
    // values such as dsp.input1.default are only readable. dsp.output_curve0 and dsp.input1.info
    // are neither, being other kinds of object.
    const CName names[] = {
        {"dsp.input0", true, true},
        {"dsp.input2.paused", true, true},
        {"dsp.output1", false, true},
        {"dsp.output0.paused", true, true},
        {"dsp.output_curve0", false, false},
        {"dsp.output_curve0.paused", true, true},
        {"midi.last_message.channel", false, true},
        {"midi.last_message.cc", false, true},
        {"midi.input0.channel", true, true},
        {"midi.input2.enabled", true, true},
        {"midi.output1.min", true, true},
        {"midi.output1.max", true, true},
        {"dsp.input1.info", false, false},
        {"dsp.input1.default", false, true},
    };
    for (const CName& name : names)
    {
        SCOPED_TRACE(name.id);
        ASSERT_NE(model.GetDictionary()->Find(name.id), nullptr);
        EXPECT_EQ(Find<ParamCapture>(model, name.id) != nullptr, name.settableParam);
        EXPECT_EQ(Find<ConstParamCapture>(model, name.id) != nullptr, name.constParam);
    }
    // The curve output is a curve capture rather than a parameter.
    EXPECT_NE(Find<ConstCurveCapture>(model, "dsp.output_curve0"), nullptr);
    Runtime::IDynamicObject* lastMessage = model.GetDictionary()->Find("midi.last_message");
    ASSERT_NE(lastMessage, nullptr);
    // The last message object itself answers the refresh time interface.
    EXPECT_NE(lastMessage->GetInterface(Runtime::TypeIds::kRefreshTime), nullptr);
    // Indexes past those of the test objects are not made: MIDI input settings end at 2 and output
    // settings at 1.
    EXPECT_EQ(model.GetDictionary()->Find("midi.input3.channel"), nullptr);
    EXPECT_EQ(model.GetDictionary()->Find("midi.output2.channel"), nullptr);
}

TEST_F(PluginObjectsExposureTest, DescriptionsOfTheMIDIObjects)
{
    Expose(false);
    const Objects::IConstParamInfo& channel = Param("midi.input0.channel").GetInfo();
    EXPECT_STREQ(channel.GetName(), "Bypass Channel");
    EXPECT_EQ(channel.GetType(), Objects::kParamTypeInt);
    EXPECT_EQ(channel.GetMin(), 0.0f);
    // The bypass channel runs from 0 to 16, while the last message's channel further down runs
    // from 1 to 16.
    EXPECT_EQ(channel.GetMax(), 16.0f);
    EXPECT_EQ(channel.GetDefault(), 0.0f);
    const Objects::IConstParamInfo& number = Param("midi.output1.cc").GetInfo();
    EXPECT_STREQ(number.GetName(), "Peak CC");
    EXPECT_EQ(number.GetMax(), 127.0f);
    EXPECT_EQ(number.GetDefault(), 65.0f);
    char* text = nullptr;
    // Convert allocates the text, which the caller frees with delete[]; 12 on this integer
    // parameter gives "12".
    number.GetValueToText()->Convert(text, 12.0f);
    EXPECT_STREQ(text, "12");
    delete[] text;

    // The range fields copy the driven parameter's description.
    const Objects::IConstParamInfo& min = Param("midi.input1.min").GetInfo();
    EXPECT_STREQ(min.GetName(), "Gain min");
    EXPECT_STREQ(min.GetUnit(), "dB");
    EXPECT_EQ(min.GetMax(), 10.0f);
    EXPECT_EQ(min.GetDefault(), 2.0f);

    const Objects::IConstParamInfo& enabled = Param("midi.input1.enabled").GetInfo();
    EXPECT_STREQ(enabled.GetName(), "Gain Enabled");
    EXPECT_EQ(enabled.GetType(), Objects::kParamTypeBool);
    enabled.GetValueToText()->Convert(text, 1.0f);
    EXPECT_STREQ(text, "On");
    delete[] text;

    // The last message is read only, so its fields are found as const parameter captures.
    const Objects::IConstParamInfo& message =
        Find<ConstParamCapture>(model, "midi.last_message.channel")->GetInfo();
    EXPECT_STREQ(message.GetName(), "Channel");
    EXPECT_EQ(message.GetMin(), 1.0f);
    EXPECT_EQ(message.GetMax(), 16.0f);
    EXPECT_EQ(message.GetDefault(), 1.0f);
}

TEST_F(PluginObjectsExposureTest, FilterCreatesOnlyTheNamesAskedFor)
{
    model.GetExposure()->AddExposedName("dsp.input1");
    Expose(true);
    // midi.last_message appears even though only dsp.input1 was asked for.
    EXPECT_EQ(Ids(), (std::set<std::string>{"dsp.input1", "midi.last_message"}));
}

TEST_F(PluginObjectsExposureTest, MissingConnectionsExposeLess)
{
    objects.connections.midiController = nullptr;
    Expose(false);
    EXPECT_NE(model.GetDictionary()->Find("dsp.output_curve0"), nullptr);
    // Without a MIDI controller the DSP objects are still made, but no MIDI object is.
    EXPECT_EQ(model.GetDictionary()->Find("midi.last_message"), nullptr);
    // Clearing lets the second exposure start from an empty dictionary.
    model.Clear();

    objects.connections.inputParams = nullptr;
    objects.connections.midiController = &objects.midi;
    Expose(false);
    // Without input parameters nothing is made at all, even with the controller restored.
    EXPECT_TRUE(Ids().empty());
}

TEST_F(PluginObjectsExposureTest, ParameterChangesCrossBothWays)
{
    Expose(false);
    ParamCapture& gain = Param("dsp.input1");
    CEventCounter changes(gain.GetValueChangedEvent());

    (*objects.inputs)[1].SetValue(7.0f);
    // A change on the effect's side is held until the next tick: one tick brings one notification,
    // carrying 7.
    EXPECT_EQ(changes.Count(), 0);
    timer.Tick();
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(gain.GetValue(), 7.0f);
    // The commands hear the proxy, so a change from the effect's side runs them too.
    EXPECT_EQ(a.count, 1);
    a.count = b.count = 0;

    // A value set through the model is written to the effect at once and runs both commands, with
    // no tick needed.
    gain.SetValue(3.0f);
    EXPECT_EQ((*objects.inputs)[1].GetValue(), 3.0f);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);

    // An input described as type 3 gets command A only.
    Param("dsp.input2").SetValue(2.0f);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 1);
    // The MIDI input command runs only for MIDI setting changes, not for parameter values.
    EXPECT_EQ(inputMIDI.count, 0);
}

TEST_F(PluginObjectsExposureTest, MIDISettingsAreSetThroughTheModel)
{
    Expose(false);
    IMIDICCSetting& input2 = objects.midi.GetInputCCSettings().GetItem(2);
    // The cc field starts out mirroring the setting's controller number.
    EXPECT_EQ(Param("midi.input2.cc").GetValue(), static_cast<float>(input2.GetNumber()));
    Param("midi.input2.cc").SetValue(20.0f);
    EXPECT_EQ(input2.GetNumber(), 20);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    // A MIDI input setting change runs a, b and the input MIDI command, but not the output one.
    EXPECT_EQ(inputMIDI.count, 1);
    EXPECT_EQ(outputMIDI.count, 0);

    // 3.7 becomes channel 3, because the fraction is dropped.
    Param("midi.input2.channel").SetValue(3.7f);
    EXPECT_EQ(input2.GetChannel(), 3);
    input2.Enable(false);
    // With the setting off, 0.2 turns it on, and the field reads back as 1.
    Param("midi.input2.enabled").SetValue(0.2f);
    EXPECT_TRUE(input2.IsEnabled());
    EXPECT_EQ(Param("midi.input2.enabled").GetValue(), 1.0f);

    Param("midi.output1.max").SetValue(0.25f);
    EXPECT_EQ(objects.midi.GetOutputCCSettings().GetItem(1).GetMax(), 0.25f);
    EXPECT_EQ(outputMIDI.count, 1);
    // The input MIDI count is 3, from the cc, channel and enabled sets above; the output setting
    // change ran only the output command.
    EXPECT_EQ(inputMIDI.count, 3);

    // A change made elsewhere reaches the model at the next tick.
    CEventCounter changes(Param("midi.input0.cc").GetValueChangedEvent());
    // Set directly on the setting, past the model, so only the tick delivers it.
    objects.midi.GetInputCCSettings().GetItem(0).SetNumber(9);
    timer.Tick();
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(Param("midi.input0.cc").GetValue(), 9.0f);
}

TEST_F(PluginObjectsExposureTest, LastMessageIsReadOnlyAndFollowsTheMessage)
{
    Expose(false);
    ConstParamCapture* number = Find<ConstParamCapture>(model, "midi.last_message.cc");
    ASSERT_NE(number, nullptr);
    // No settable capture exists under the same name.
    EXPECT_EQ(Find<ParamCapture>(model, "midi.last_message.cc"), nullptr);
    CEventCounter changes(number->GetValueChangedEvent());
    objects.midi.GetLastMessage().SetNumber(42);
    timer.Tick();
    EXPECT_EQ(changes.Count(), 1);
    // 42 arrives only after the tick, as one notification.
    EXPECT_EQ(number->GetValue(), 42.0f);
}

TEST_F(PluginObjectsExposureTest, PausedSwitches)
{
    Expose(false);
    ParamCapture& paused = Param("dsp.output0.paused");
    // The output's switch carries the output's name without the suffix; the others their own.
    EXPECT_STREQ(paused.GetInfo().GetName(), "dsp.output0");
    EXPECT_STREQ(Param("dsp.input1.paused").GetInfo().GetName(), "dsp.input1.paused");
    EXPECT_STREQ(Param("dsp.output_curve0.paused").GetInfo().GetName(), "dsp.output_curve0.paused");
    EXPECT_EQ(paused.GetInfo().GetType(), Objects::kParamTypeBool);
    EXPECT_EQ(paused.GetInfo().GetMax(), 1.0f);

    CEventCounter switchChanges(paused.GetValueChangedEvent());
    ConstParamCapture* level = Find<ConstParamCapture>(model, "dsp.output0");
    CEventCounter levelChanges(level->GetValueChangedEvent());
    paused.SetValue(1.0f);
    paused.SetValue(1.0f);
    // The switch fires on every set, even when the value is already 1.
    EXPECT_EQ(switchChanges.Count(), 2);
    EXPECT_EQ(paused.GetValue(), 1.0f);
    (*objects.outputParams)[0].SetValue(0.5f);
    timer.Tick();
    // While paused, the output's change at the tick is not passed on.
    EXPECT_EQ(levelChanges.Count(), 0);
    paused.SetValue(0.0f);
    timer.Tick();
    // Unpausing lets the held change through at the next tick.
    EXPECT_EQ(levelChanges.Count(), 1);
}

// A file that names only the switch still gets a working proxy behind it, listened to by the commands, for
// as long as the model keeps its objects.
TEST_F(PluginObjectsExposureTest, SwitchWithoutItsProxyNameKeepsTheProxy)
{
    model.GetExposure()->AddExposedName("dsp.input1.paused");
    Expose(true);
    // Only the switch and the last message are in the dictionary; dsp.input1 itself is not.
    EXPECT_EQ(Ids(), (std::set<std::string>{"dsp.input1.paused", "midi.last_message"}));
    ParamCapture& paused = Param("dsp.input1.paused");
    (*objects.inputs)[1].SetValue(4.0f);
    timer.Tick();
    // The unnamed proxy still picks up the effect's change at the tick and runs command a.
    EXPECT_EQ(a.count, 1);
    paused.SetValue(1.0f);
    EXPECT_EQ(paused.GetValue(), 1.0f);
    (*objects.inputs)[1].SetValue(5.0f);
    timer.Tick();
    // With the switch on, the change at this tick runs nothing, so a stays at 1.
    EXPECT_EQ(a.count, 1);
    model.Clear();
    // Clearing the model removes the hidden proxy's timer too.
    EXPECT_EQ(timer.Count(), 0);
}

// The file names what it uses: only those objects are created, the shared model's exposed objects appear
// under its name, and the file's own objects are bound to them.
TEST_F(PluginObjectsExposureTest, LoadPluginModelExposesWhatTheFileUses)
{
    Orvik::Testing::CTemporaryFolder folder;
    const std::string path = folder.Path() + "/model.model";
    // The file defines copy and echo. It links copy from the plugin's dsp.input1 and echo from the
    // shared model's common.level.
    WriteFile(path, R"(<MODEL id="m">
  <PARAM id="copy" max="10"/>
  <PARAM_LINK from="dsp.input1" to="copy"/>
  <PARAM id="echo" max="100"/>
  <PARAM_LINK from="common.level" to="echo"/>
</MODEL>)");
    // A second model named common exposes level, so the file can reach it as common.level.
    CSkinModel shared(&timer, &invoker, nullptr);
    shared.SetName("common");
    auto* level = new DataModel::Objects::CCaptureParam();
    level->SetMax(100.0f);
    shared.AddParam("level", level, 7, 1);
    shared.ExposeObject("level");

    CoreUtilities::CMemMessageLog log;
    EXPECT_TRUE(LoadPluginModel(path.c_str(), model, objects.connections, log, &a, &b, &shared));
    EXPECT_EQ(log.GetCountOfType(0), 0);
    EXPECT_NE(model.GetDictionary()->Find("dsp.input1"), nullptr);
    // Names the file does not use, such as dsp.input0 and the MIDI settings, are not created.
    EXPECT_EQ(model.GetDictionary()->Find("dsp.input0"), nullptr);
    EXPECT_EQ(model.GetDictionary()->Find("midi.input0.cc"), nullptr);
    // common.level resolves to the very object added to the shared model.
    EXPECT_EQ(Find<ParamCapture>(model, "common.level"), level);

    (*objects.inputs)[1].SetValue(6.0f);
    timer.Tick();
    // The effect's 6 crosses to dsp.input1's proxy at the tick and goes on through the link into
    // copy.
    EXPECT_EQ(Param("copy").GetValue(), 6.0f);
    level->SetValue(42.0f);
    // A change on the shared object reaches echo without any tick.
    EXPECT_EQ(Param("echo").GetValue(), 42.0f);
    // Cleared here because shared, a local of this test, is destroyed before the fixture's
    // destructor runs.
    model.Clear();
}

TEST_F(PluginObjectsExposureTest, LoadPluginModelOfAMissingFileExposesNothing)
{
    CoreUtilities::CMemMessageLog log;
    // A file that cannot be opened fails the load and leaves the model empty.
    EXPECT_FALSE(
        LoadPluginModel("/nonexistent/model.model", model, objects.connections, log, &a, &b, nullptr));
    EXPECT_TRUE(Ids().empty());
    // LoadModelFile fails the same way on a missing file.
    EXPECT_FALSE(LoadModelFile("/nonexistent/shared.model", model, log));
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
