/*
 * Tests the plugin internals' setup and the links between its parts. It checks that the input
 * parameter list puts Bypass ahead of the filter's parameters, that a channel count of zero on one
 * side is filled in, and that product information falls back to the filter's own. It also covers
 * MIDI settings that follow the global defaults only while their flag is set, the pacing the
 * internals provide when the filter has none, and the objects handed to the GUI connections.
 * CTestStaticSettings provides the settings, and CTestInstance pairs the internals with connected
 * parameters; the last test runs the real instance class with the chorus and its process-wide
 * settings.
 */
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "audio/chorus/Chorus.h"
#include "tests/audio/plugin/InternalsTestSupport.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Testing;
using Orvik::Testing::CScopedVariable;

// The code takes ownership of the buffer that Convert writes into text and frees it with delete[];
// a null result reads as the empty string.
std::string Text(const Objects::IConstParamInfo& info, float value)
{
    char* text = nullptr;
    info.GetValueToText()->Convert(text, value);
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

TEST(AudioPluginInternalsTest, BypassComesFirstAndTheFilterParametersFollow)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    const auto& infos = instance.internals.GetInputParamsInfo();
    // There are four entries: Bypass at index 0 and then the test filter's three parameters, the
    // last of which is named "c".
    ASSERT_EQ(infos.GetCount(), 4);
    const Objects::IConstParamInfo& bypass = infos.GetConstItem(0);
    EXPECT_STREQ(bypass.GetName(), "Bypass");
    EXPECT_EQ(bypass.GetType(), Objects::kParamTypeBool);
    EXPECT_EQ(bypass.GetMin(), 0.0f);
    EXPECT_EQ(bypass.GetMax(), 1.0f);
    EXPECT_EQ(bypass.GetDefault(), 0.0f);
    EXPECT_EQ(Text(bypass, 0.0f), "Off");
    EXPECT_EQ(Text(bypass, 1.0f), "On");
    EXPECT_STREQ(infos.GetConstItem(3).GetName(), "c");
    EXPECT_STREQ(instance.internals.GetProgramName(), "User");
}

TEST(AudioPluginInternalsTest, ChannelCountsFillInAMissingSide)
{
    const struct
    {
        int inputs;
        int outputs;
        int expectedInputs;
        int expectedOutputs;
    } cases[] = {{0, 2, 2, 2}, {0, 0, 2, 2}, {1, 0, 1, 1}, {1, 2, 1, 2}};
    for (const auto& c : cases)
    {
        CTestStaticSettings settings;
        CAudioPluginInternalsBase internals(new CTestFilter(c.inputs, c.outputs), nullptr, nullptr, nullptr,
                                            20.0, &settings);
        int inputs = -1;
        int outputs = -1;
        internals.GetIOChannelCount(inputs, outputs);
        // Streaming the case's inputs into the message names the row that failed.
        EXPECT_EQ(inputs, c.expectedInputs) << c.inputs << " " << c.outputs;
        EXPECT_EQ(outputs, c.expectedOutputs) << c.inputs << " " << c.outputs;
    }
}

TEST(AudioPluginInternalsTest, ProductInformationFallsBackToTheFilters)
{
    CTestStaticSettings settings;
    const Objects::CProductInfo given("Given", "2.0", "", "");
    CAudioPluginInternalsBase withInfo(new CTestFilter(), nullptr, nullptr, &given, 20.0, &settings);
    CAudioPluginInternalsBase without(new CTestFilter(), nullptr, nullptr, nullptr, 20.0, &settings);
    EXPECT_STREQ(withInfo.GetProductInfo().GetName(), "Given");
    // The internals keep their own copy of the given product information, not a pointer to the
    // caller's object.
    EXPECT_NE(&withInfo.GetProductInfo(), &given);
    EXPECT_STREQ(without.GetProductInfo().GetName(), "Test Filter");
}

TEST(AudioPluginInternalsTest, SettingsStartFromTheGlobalDefaultsAndFollowThemWhileTheFlagsSaySo)
{
    CTestStaticSettings settings;
    CTestInstance following(settings);
    CTestInstance own(settings);
    CMIDIController& controller = following.internals.GetMIDIController();
    // These counts and numbers come from the test settings' global defaults: input setting 3 has
    // number 3 and output setting 0 has number 1.
    ASSERT_EQ(controller.GetInputCCSettings().GetCount(), 4);
    ASSERT_EQ(controller.GetOutputCCSettings().GetCount(), 1);
    EXPECT_EQ(controller.GetInputCCSettings().GetItem(3).GetNumber(), 3);
    EXPECT_EQ(controller.GetOutputCCSettings().GetItem(0).GetNumber(), 1);
    EXPECT_FALSE(controller.GetAutomationSettings().GetItem(0).IsEnabled());

    // Clearing the flag makes "own" stop following the global defaults; "following" keeps the flag
    // at its default value, which is on.
    own.internals.GetMIDIInputDefaultFlag().SetValue(false);
    CMIDICCSettings changed(4);
    // The change is made as a read, edit and write of the global defaults. The following
    // controller then sees number 64 at item 2, while "own" keeps its copy with number 2.
    settings.GetDefaultSettings().GetInputCCSettings(changed);
    changed.GetItem(2).SetNumber(64);
    settings.GetDefaultSettings().SetInputCCSettings(changed);
    EXPECT_EQ(controller.GetInputCCSettings().GetItem(2).GetNumber(), 64);
    EXPECT_EQ(own.internals.GetMIDIController().GetInputCCSettings().GetItem(2).GetNumber(), 2);

    // Replacing the global automation settings with a new list of one reaches the following
    // controller, whose item 0 changes from disabled to enabled.
    CAutomationSettings automation(1);
    settings.GetDefaultSettings().SetAutomationSettings(automation);
    EXPECT_TRUE(controller.GetAutomationSettings().GetItem(0).IsEnabled());
}

TEST(AudioPluginInternalsTest, OwnOutputPacingIsUsedWhenTheFilterHasNone)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    // With 1000.0 given to Prepare and a refresh rate of 20, one refresh falls every 1000 / 20 =
    // 50 samples: a block of 49 leaves the sync not due, and one more sample makes it due.
    instance.internals.Prepare(true, 1000.0);
    DSP::IOutputDataSync* sync = instance.internals.GetOutputDataSync();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->GetRefreshRate(), 20.0);
    sync->Reset();
    instance.internals.OnBlockProcessed(49);
    EXPECT_FALSE(sync->IsDue());
    instance.internals.OnBlockProcessed(1);
    EXPECT_TRUE(sync->IsDue());
}

TEST(AudioPluginInternalsTest, ConnectionsHoldTheInstancesObjects)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    const CGUIConnections& connections = instance.internals.GetGUIConnections();
    // Each connection is the instance's own object, or the shared settings' object; no plugin
    // model was set, so that link is null.
    EXPECT_EQ(connections.GetInputParams(), &instance.params);
    EXPECT_EQ(connections.GetPluginState(), &instance.internals);
    EXPECT_EQ(connections.GetHistoryManager(), &instance.internals.GetHistory());
    EXPECT_EQ(connections.GetMIDIController(), &instance.internals.GetMIDIController());
    EXPECT_EQ(connections.GetDefaultSettings(), &settings.GetDefaultSettings());
    EXPECT_EQ(connections.GetMIDIInputDefaultFlag(), &instance.internals.GetMIDIInputDefaultFlag());
    EXPECT_EQ(connections.GetPresets(), &instance.internals.GetPresets());
    EXPECT_EQ(connections.GetDataPath(), &settings.GetDataPath());
    EXPECT_STREQ(connections.GetProductInfo()->GetName(), "Test Filter");
    EXPECT_EQ(connections.GetPluginModel(), nullptr);
}

// The real instance class over the chorus: process-wide settings in the user's preferences folder, the
// chorus's parameters behind "Bypass" and its ten built-in presets (no presets file beside the tests).
TEST(AudioPluginInternalsTest, ChorusInstanceUsesTheProcessSettingsAndTheBuiltInPresets)
{
    Orvik::Testing::CTemporaryFolder config;
    // Pointing XDG_CONFIG_HOME at a temporary folder for this scope keeps the process-wide
    // settings out of the real user folder.
    CScopedVariable configHome("XDG_CONFIG_HOME", config.Path().c_str());
    CAudioPluginInternals internals(new PluginsFilters::CChorus(), nullptr, nullptr, nullptr, 20.0);
    // The chorus gives nine input control settings and no output ones.
    EXPECT_EQ(internals.GetMIDIController().GetInputCCSettings().GetCount(), 9);
    EXPECT_EQ(internals.GetMIDIController().GetOutputCCSettings().GetCount(), 0);
    EXPECT_EQ(internals.GetPresets().GetCount(), 10);
    EXPECT_STREQ(internals.GetPresets().GetItem(0).GetName(), "Clean Chorus");
    // The instance's process settings are the same object as the class-wide static settings.
    EXPECT_EQ(&internals.GetProcessSettings(), CAudioPluginInternals::GetStaticSettings());
}

} // namespace
} // namespace Orvik::Audio::Plugin
