/*
 * Tests the factory preset bank of the plugin internals. A file at settings.FactoryPresetsPath()
 * that parses gives the bank, and its PresetCount alone sets the count. A file that fails to parse
 * falls back to three built-in presets, Fixed, Random and Other, and logs one message of type 1; a
 * missing file falls back without any message. Loading a preset sets the program name and, where
 * the preset carries them, the parameters and MIDI state.
 */
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "tests/audio/plugin/InternalsTestSupport.h"
#include "tests/audio/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Testing;

// Copies a fixture from the test data folder over target, replacing any earlier file, so the
// instance built next reads it.
void CopyFixture(const char* name, const std::string& target)
{
    std::filesystem::copy_file(std::string(ORVIK_TEST_DATA_DIR) + "/plugin/" + name, target,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(FactoryPresetsTest, FileBankListsItsPresetsAndLoadsWholeStates)
{
    CTestStaticSettings settings;
    CopyFixture("factory.presets", settings.FactoryPresetsPath());
    CTestInstance instance(settings);
    IPresets& presets = instance.internals.GetPresets();
    // The three names come from the fixture file, not from the built-in set.
    ASSERT_EQ(presets.GetCount(), 3);
    EXPECT_STREQ(presets.GetItem(0).GetName(), "Soft");
    EXPECT_STREQ(presets.GetItem(1).GetName(), "Wide Mapped");
    EXPECT_STREQ(presets.GetItem(2).GetName(), "Plain");

    // Loading restores the whole state: program name, parameters, the MIDI input default flag, the
    // mapped CC setting and the automation output default flag.
    presets.GetItem(1).Load();
    EXPECT_STREQ(instance.internals.GetProgramName(), "Wide Mapped");
    EXPECT_EQ(instance.params[0].GetValue(), 1.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 9.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 190.0f);
    EXPECT_FALSE(instance.internals.GetMIDIInputDefaultFlag().GetValue());
    const IMIDICCSetting& mapped = instance.internals.GetMIDIController().GetInputCCSettings().GetItem(1);
    EXPECT_EQ(mapped.GetChannel(), 7);
    EXPECT_EQ(mapped.GetNumber(), 21);
    EXPECT_FALSE(instance.internals.GetAutomationOutputDefaultFlag().GetValue());

    presets.GetItem(2).Load();
    EXPECT_STREQ(instance.internals.GetProgramName(), "Plain");
    // A second load overwrites what the first one set, so parameter 1 goes back to 1.
    EXPECT_EQ(instance.params[1].GetValue(), 1.0f);
    EXPECT_TRUE(instance.internals.GetMIDIInputDefaultFlag().GetValue());
    EXPECT_EQ(settings.log.GetCount(), 0);
}

// Once the file parses, its count decides (clamped to 0..1024), even when the presets themselves are missing.
TEST(FactoryPresetsTest, FileBankCountComesFromTheFileAlone)
{
    // A missing count gives 0; a negative one is clamped up to 0, and 2000000000 is clamped down
    // to 1024.
    const struct
    {
        const char* count;
        int expected;
    } cases[] = {{"<PresetCount>0</PresetCount>", 0},
                 {"", 0},
                 {"<PresetCount>-3</PresetCount>", 0},
                 {"<PresetCount>2</PresetCount>", 2},
                 {"<PresetCount>2000000000</PresetCount>", 1024}};
    for (const auto& c : cases)
    {
        CTestStaticSettings settings;
        WriteFile(settings.FactoryPresetsPath(), std::string("<Bank>") + c.count + "</Bank>");
        CTestInstance instance(settings);
        IPresets& presets = instance.internals.GetPresets();
        ASSERT_EQ(presets.GetCount(), c.expected) << c.count;
        // With no presets there is no item to load.
        if (c.expected == 0)
            continue;
        // Missing preset objects: empty names, loading changes nothing.
        instance.internals.SetProgramName("Kept");
        // The count says 2 but the file holds no preset objects, so item 1 has an empty name.
        EXPECT_STREQ(presets.GetItem(1).GetName(), "");
        presets.GetItem(1).Load();
        EXPECT_STREQ(instance.internals.GetProgramName(), "Kept");
    }
}

TEST(FactoryPresetsTest, BrokenFileFallsBackToTheBuiltInPresetsAndSaysWhy)
{
    // An empty file, an unclosed element and plain text each fail to parse.
    for (const char* content : {"", "<Bank><PresetCount>3</PresetCount>", "not xml at all"})
    {
        CTestStaticSettings settings;
        WriteFile(settings.FactoryPresetsPath(), content);
        CTestInstance instance(settings);
        ASSERT_EQ(instance.internals.GetPresets().GetCount(), 3) << content;
        EXPECT_STREQ(instance.internals.GetPresets().GetItem(0).GetName(), "Fixed");
        // Each broken file logs exactly one message of type 1.
        EXPECT_EQ(settings.log.GetCountOfType(1), 1) << content;
    }
    CTestStaticSettings missing;
    CTestInstance instance(missing);
    EXPECT_EQ(instance.internals.GetPresets().GetCount(), 3);
    // A file that is simply absent falls back without logging.
    EXPECT_EQ(missing.log.GetCount(), 0);
}

TEST(FactoryPresetsTest, BuiltInFixedPresetSetsEveryParameterAndSwitchesBypassOff)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    instance.params[0].SetValue(1.0f);
    instance.internals.GetPresets().GetItem(0).Load();
    // Parameter 0 goes from 1 to 0, and the others take fixed values whatever they held.
    EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 2.0f);
    EXPECT_EQ(instance.params[2].GetValue(), -1.0f);
    EXPECT_EQ(instance.params[3].GetValue(), 120.0f);
    EXPECT_STREQ(instance.internals.GetProgramName(), "Fixed");
}

TEST(FactoryPresetsTest, BuiltInRandomPresetStaysInRangeAndSparesUnmarkedParameters)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    instance.params[2].SetValue(-3.5f);
    // 200 loads sample the random values often enough to catch one out of range.
    for (int round = 0; round < 200; ++round)
    {
        instance.params[0].SetValue(1.0f);
        instance.internals.GetPresets().GetItem(1).Load();
        EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
        const float a = instance.params[1].GetValue();
        const float c = instance.params[3].GetValue();
        EXPECT_TRUE(a >= 0.0f && a < 10.0f) << a;
        EXPECT_TRUE(c >= 100.0f && c < 200.0f) << c;
        // Parameter 2 keeps its -3.5 through every load.
        EXPECT_EQ(instance.params[2].GetValue(), -3.5f);
    }
    EXPECT_STREQ(instance.internals.GetProgramName(), "Random");
}

TEST(FactoryPresetsTest, BuiltInPresetOfAnotherKindOnlyRenamesAndSwitchesBypassOff)
{
    CTestStaticSettings settings;
    CTestInstance instance(settings);
    instance.params[0].SetValue(1.0f);
    instance.params[1].SetValue(6.0f);
    instance.internals.GetPresets().GetItem(2).Load();
    EXPECT_EQ(instance.params[0].GetValue(), 0.0f);
    // Parameter 1 keeps its 6: only the name and parameter 0 change.
    EXPECT_EQ(instance.params[1].GetValue(), 6.0f);
    EXPECT_STREQ(instance.internals.GetProgramName(), "Other");

    // Without connected parameters a preset still renames the program.
    CAudioPluginInternalsBase unconnected(new CTestFilter(), nullptr, nullptr, nullptr, 20.0, &settings);
    // Built with null parameter connections, the internals still rename the program on load.
    unconnected.GetPresets().GetItem(0).Load();
    EXPECT_STREQ(unconnected.GetProgramName(), "Fixed");
}

} // namespace
} // namespace Orvik::Audio::Plugin
