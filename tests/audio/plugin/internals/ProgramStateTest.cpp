/*
 * Tests how the internals store and load a program's state. The stored text must match a fixture
 * file exactly, must leave out settings lists that still follow the defaults, and must load back
 * into a fresh instance unchanged. When a state is read, missing, malformed, out-of-range or
 * non-finite values give defaults or range limits. Entries in a settings list are kept or dropped
 * one by one, and a version 1 state does not touch the automation settings. Undo and Redo bring
 * back whole recorded states, and the history keeps at most kHistoryDepth of them.
 * MakeDistinctState and ExpectDefaultsAndFlags are the two ends that most of the load tests
 * compare.
 */
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/audio/plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Testing;

std::string TrimmedFixture(const char* name)
{
    // The file is read in binary mode, so no line endings are translated. Trailing "\n" and "\r"
    // are then stripped so that the file's final line ending does not break the exact comparison.
    std::ifstream file(std::string(ORVIK_TEST_DATA_DIR) + "/plugin/" + name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A state that differs from the defaults everywhere it can.
void MakeDistinctState(CTestInstance& instance)
{
    instance.internals.SetProgramName("Wide");
    instance.params[0].SetValue(1.0f);
    instance.params[1].SetValue(2.5f);
    instance.params[2].SetValue(-4.0f);
    instance.params[3].SetValue(175.0f);
    // The flag is cleared before the settings are edited, so this instance keeps its own input
    // settings instead of following the defaults; the automation flag below is handled the same
    // way.
    instance.internals.GetMIDIInputDefaultFlag().SetValue(false);
    IMIDICCSetting& input = instance.internals.GetMIDIController().GetInputCCSettings().GetItem(2);
    input.SetChannel(5);
    input.SetNumber(33);
    input.Enable(true);
    input.SetCurve(DataModel::Objects::kValueCurveExp);
    instance.internals.GetAutomationOutputDefaultFlag().SetValue(false);
    instance.internals.GetMIDIController().GetAutomationSettings().GetItem(0).Enable(true);
}

void ExpectDefaultsAndFlags(CTestInstance& instance)
{
    // These are the defaults: Bypass 0, then 1, 0 and 150 for the three filter parameters, all
    // three flags on, input setting 2 with number 2, and automation setting 0 disabled.
    EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 1.0f);
    EXPECT_EQ(instance.params[2].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 150.0f);
    EXPECT_TRUE(instance.internals.GetMIDIInputDefaultFlag().GetValue());
    EXPECT_TRUE(instance.internals.GetMIDIOutputDefaultFlag().GetValue());
    EXPECT_TRUE(instance.internals.GetAutomationOutputDefaultFlag().GetValue());
    EXPECT_EQ(instance.internals.GetMIDIController().GetInputCCSettings().GetItem(2).GetNumber(), 2);
    EXPECT_FALSE(instance.internals.GetMIDIController().GetAutomationSettings().GetItem(0).IsEnabled());
}

TEST(ProgramStateTest, StoredFormHasTheFixedKeysOrderAndVersion)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    MakeDistinctState(instance);
    // Any change to the keys, their order or the version number makes this test fail against the
    // fixture.
    EXPECT_EQ(StateText(instance.internals), TrimmedFixture("program-state.xml"));
}

TEST(ProgramStateTest, DefaultStateWritesNoSettingsLists)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    const std::string text = StateText(instance.internals);
    // Finding no "Settings" shows that no settings list is written while the flags follow the
    // defaults. The model section is still written, as an empty element.
    EXPECT_EQ(text.find("Settings"), std::string::npos) << text;
    EXPECT_NE(text.find("<model />"), std::string::npos) << text;

    // Before the parameters are connected there is neither "bypass" nor "inputParams".
    CAudioPluginInternalsBase unconnected(new CTestFilter(), nullptr, nullptr, nullptr, 20.0, &settings);
    // An instance whose parameters are not connected writes no parameter values at all.
    const std::string bare = StateText(unconnected);
    EXPECT_EQ(bare.find("bypass"), std::string::npos);
    EXPECT_EQ(bare.find("inputParams"), std::string::npos);
}

TEST(ProgramStateTest, StateLoadsBackIntoAFreshInstance)
{
    CTestStaticSettings settings;
    CTestInstance source(settings);
    MakeDistinctState(source);
    const std::string stored = StateText(source.internals);

    CTestInstance target(settings);
    Serialization::CXmlDataObject document("Program", 0);
    // The stored text is parsed into a document named "Program" and loaded; writing the loaded
    // state again must give the same text.
    ASSERT_TRUE(document.Parse(stored.c_str(), static_cast<int>(stored.size())));
    EXPECT_TRUE(target.internals.DeSerialize(document));
    EXPECT_EQ(StateText(target.internals), stored);
    EXPECT_STREQ(target.internals.GetProgramName(), "Wide");
    EXPECT_EQ(target.params[2].GetValue(), -4.0f);
    EXPECT_FALSE(target.internals.GetMIDIInputDefaultFlag().GetValue());
    EXPECT_EQ(target.internals.GetMIDIController().GetInputCCSettings().GetItem(2).GetNumber(), 33);
    EXPECT_TRUE(target.internals.GetMIDIController().GetAutomationSettings().GetItem(0).IsEnabled());
}

TEST(ProgramStateTest, NameOnlyOrEmptyStateGivesTheDefaults)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    MakeDistinctState(instance);
    // A state holding only a name takes that name and sets everything else back to its default.
    ReadState(instance.internals, "<progName>Only a name</progName>");
    EXPECT_STREQ(instance.internals.GetProgramName(), "Only a name");
    ExpectDefaultsAndFlags(instance);

    MakeDistinctState(instance);
    // An empty state also gives the program name "Default".
    ReadState(instance.internals, "");
    EXPECT_STREQ(instance.internals.GetProgramName(), "Default");
    ExpectDefaultsAndFlags(instance);
}

TEST(ProgramStateTest, ParametersTakeWhatIsValidAndTheRestTheirDefaults)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    MakeDistinctState(instance);
    // "paramCount" claims more than there are; param1 is missing; param2 is out of range; bypass is huge.
    ReadState(instance.internals, "<bypass>1e9</bypass><inputParams><paramCount>2000000000</paramCount>"
                                  "<param0>7.5</param0><param2>999</param2><param3>1</param3></inputParams>");
    // The stored key paramN goes to params[N + 1], because params[0] is Bypass. Traced: 1e9 for
    // Bypass gives 1; param0 gives params[1] = 7.5; the missing param1 leaves params[2] at its
    // default 0; 999 for param2 gives 200 in params[3]; and param3, with no fourth filter
    // parameter, changes nothing.
    EXPECT_EQ(instance.params[0].GetValue(), 1.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 7.5f);
    EXPECT_EQ(instance.params[2].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 200.0f);

    // Without "paramCount" the stored values still apply; only the missing one takes its default.
    MakeDistinctState(instance);
    ReadState(instance.internals, "<inputParams><param0>7.5</param0><param2>180</param2></inputParams>");
    // Here param2 = 180 lies inside params[3]'s range, so it is taken as it is.
    EXPECT_EQ(instance.params[1].GetValue(), 7.5f);
    EXPECT_EQ(instance.params[2].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 180.0f);

    // Items of the wrong kind: a text where a number belongs reads as nothing; an "inputParams" that is a
    // plain value holds no parameters.
    ReadState(instance.internals, "<bypass>off</bypass><inputParams>12</inputParams>");
    // Every value falls back to its default: Bypass 0, params[1] 1 and params[3] 150.
    EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 1.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 150.0f);
}

TEST(ProgramStateTest, NonFiniteStoredValuesAreNeverPassedOn)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    // A memory object is used so that NaN and the infinities can be stored as they are.
    Serialization::CMemDataObject stored;
    stored.WriteFloat("bypass", std::numeric_limits<float>::quiet_NaN());
    struct CParams : Serialization::ISerialize
    {
        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            stream.WriteInt("paramCount", 3);
            stream.WriteFloat("param0", std::numeric_limits<float>::quiet_NaN());
            stream.WriteFloat("param1", std::numeric_limits<float>::infinity());
            return stream.WriteFloat("param2", -std::numeric_limits<float>::infinity());
        }
    };
    stored.WriteObject("inputParams", CParams());
    instance.internals.DeSerialize(stored);
    // None of the values stays non-finite: NaN gives 0 for Bypass and for params[1], +infinity
    // gives 5 for params[2], and -infinity gives 100 for params[3].
    EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[2].GetValue(), 5.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 100.0f);
}

TEST(ProgramStateTest, OwnSettingsFlagWithoutSettingsKeepsTheGlobalDefaults)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    MakeDistinctState(instance);
    ReadState(instance.internals, "<version>2</version><MIDIInputDefault>0</MIDIInputDefault>");
    EXPECT_FALSE(instance.internals.GetMIDIInputDefaultFlag().GetValue());
    // The flag is read, but without a settings list the input settings take the global defaults,
    // number 2 and channel 0, not the 33 and 5 set by MakeDistinctState.
    EXPECT_EQ(instance.internals.GetMIDIController().GetInputCCSettings().GetItem(2).GetNumber(), 2);
    EXPECT_EQ(instance.internals.GetMIDIController().GetInputCCSettings().GetItem(2).GetChannel(), 0);
}

TEST(ProgramStateTest, SettingsListsTakeValidEntriesAndIgnoreTheRest)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    // The count of -5 is ignored, and entries are matched by the index in their names. setting1's
    // channel of 300 is not taken, but its number 9 is. setting3's unknown curve name gives
    // linear. setting9 lies beyond the four entries, and the unknown key is skipped.
    ReadState(instance.internals,
              "<version>2</version><MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings>"
              "<settingCount>-5</settingCount>"
              "<setting1><channel>300</channel><version>1</version><number>9</number><enabled>1</enabled>"
              "<curve>Exp</curve><min>0</min><max>1</max></setting1>"
              "<setting3><channel>2</channel><version>1</version><number>90</number><enabled>1</enabled>"
              "<curve>Bogus</curve><min>100</min><max>200</max></setting3>"
              "<setting9><channel>2</channel></setting9><unknown>1</unknown>"
              "</MIDIInputSettings>");
    const auto& inputs = instance.internals.GetMIDIController().GetInputCCSettings();
    EXPECT_EQ(inputs.GetConstItem(0).GetNumber(), 0);
    EXPECT_EQ(inputs.GetConstItem(1).GetChannel(), 0);
    EXPECT_EQ(inputs.GetConstItem(1).GetNumber(), 9);
    EXPECT_EQ(inputs.GetConstItem(3).GetChannel(), 2);
    EXPECT_EQ(inputs.GetConstItem(3).GetNumber(), 90);
    EXPECT_EQ(inputs.GetConstItem(3).GetCurve(), DataModel::Objects::kValueCurveLinear);
}

TEST(ProgramStateTest, VersionOneStatesKeepTheAutomationDefaults)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    ReadState(instance.internals,
              "<version>1</version><AutomationOutputDefault>0</AutomationOutputDefault>"
              "<AutomationOutputSettings><setting0><version>1</version><enabled>1</enabled>"
              "</setting0></AutomationOutputSettings>");
    // A version 1 state ignores both the automation flag and its settings.
    EXPECT_TRUE(instance.internals.GetAutomationOutputDefaultFlag().GetValue());
    EXPECT_FALSE(instance.internals.GetMIDIController().GetAutomationSettings().GetItem(0).IsEnabled());

    ReadState(instance.internals,
              "<version>2</version><AutomationOutputDefault>0</AutomationOutputDefault>"
              "<AutomationOutputSettings><setting0><version>1</version><enabled>1</enabled>"
              "</setting0></AutomationOutputSettings>");
    EXPECT_FALSE(instance.internals.GetAutomationOutputDefaultFlag().GetValue());
    EXPECT_TRUE(instance.internals.GetMIDIController().GetAutomationSettings().GetItem(0).IsEnabled());
}

// Undo and Redo restore the values, the settings and the program's name of the recorded states (an instance
// without a host's program list stays on its one program). A name alone makes no step: it goes into the
// current state.
TEST(ProgramStateTest, UndoAndRedoRestoreRecordedStates)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    auto& history = instance.internals.GetHistory();
    // The first name is copied into a string so it can be compared after the two Undos.
    const std::string first = instance.internals.GetProgramName();
    history.SaveState();
    instance.params[1].SetValue(4.0f);
    instance.internals.SetProgramName("Second");
    history.SaveState();
    instance.params[1].SetValue(9.0f);
    instance.internals.GetMIDIOutputDefaultFlag().SetValue(false);
    history.SaveState();
    instance.internals.SetProgramName("Third");
    history.SaveState();
    // There are four SaveState calls but three states, so the third state holds 9, the flag turned
    // off and the name "Third".
    EXPECT_EQ(history.GetStateCount(), 3);

    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_EQ(instance.params[1].GetValue(), 4.0f);
    EXPECT_STREQ(instance.internals.GetProgramName(), "Second");
    EXPECT_TRUE(instance.internals.GetMIDIOutputDefaultFlag().GetValue());
    history.Undo();
    EXPECT_EQ(instance.params[1].GetValue(), 1.0f);
    EXPECT_EQ(instance.internals.GetProgramName(), first);
    ASSERT_TRUE(history.CanRedo());
    history.Redo();
    history.Redo();
    EXPECT_EQ(instance.params[1].GetValue(), 9.0f);
    EXPECT_FALSE(instance.internals.GetMIDIOutputDefaultFlag().GetValue());
    EXPECT_STREQ(instance.internals.GetProgramName(), "Third");
}

TEST(ProgramStateTest, HistoryKeepsAtMostTheDepth)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    auto& history = instance.internals.GetHistory();
    for (int i = 0; i < 200; ++i)
    {
        // Since i % 10 differs from one pass to the next, each save follows a real change to
        // params[1].
        instance.params[1].SetValue(static_cast<float>(i % 10));
        history.SaveState();
    }
    EXPECT_EQ(history.GetStateCount(), CAudioPluginInternalsBase::kHistoryDepth);
}

} // namespace
} // namespace Orvik::Audio::Plugin
