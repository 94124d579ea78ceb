/*
 * Checks that a legacy preset keeps its own copies of its name and comment. It also checks that a
 * preset list copies the presets it is given, counts the ones of the fixed kind, and answers an
 * unnamed preset for an index outside its range. Null texts, a null array and a count of zero are
 * the edge cases.
 */
#include "audio/dsp/presets/LegacyPresets.h"

#include <gtest/gtest.h>

using namespace Orvik::Audio::DSP;

TEST(LegacyPresets, PresetCopiesItsTextsAndValues)
{
    const float values[2] = {1.0f, 2.0f};
    char name[] = "Name";
    const CLegacyPreset preset(ILegacyPreset::kFixed, CParamsValues(2, values), name, "");
    // Changing the caller's buffer after construction does not reach the preset, which holds its
    // own copy of the name.
    name[0] = 'X';
    EXPECT_STREQ(preset.GetName(), "Name");
    EXPECT_STREQ(preset.GetComment(), "");
    EXPECT_EQ(preset.GetValues().GetValue(1), 2.0f);

    // Null texts stay null and are not turned into empty strings.
    const CLegacyPreset unnamed(ILegacyPreset::kRandom, CParamsValues(1), nullptr, nullptr);
    EXPECT_EQ(unnamed.GetName(), nullptr);
    EXPECT_EQ(unnamed.GetComment(), nullptr);

    const CLegacyPreset copy(preset);
    // A copied preset gets its own name buffer: the text is the same, the address differs.
    EXPECT_NE(copy.GetName(), preset.GetName());
    EXPECT_STREQ(copy.GetName(), "Name");
    EXPECT_EQ(copy.GetType(), ILegacyPreset::kFixed);
    EXPECT_EQ(copy.GetValues().GetCount(), 2);
}

TEST(LegacyPresets, ListCountsTheFixedPresets)
{
    const CLegacyPreset presets[3] = {
        CLegacyPreset(ILegacyPreset::kFixed, CParamsValues(1), "A", ""),
        CLegacyPreset(ILegacyPreset::kRandom, CParamsValues(1), "B", ""),
        CLegacyPreset(ILegacyPreset::kFixed, CParamsValues(1), "C", ""),
    };
    const CLegacyPresets list(3, presets);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFixedPresetsCount(), 2);
    EXPECT_STREQ(list.GetPreset(1).GetName(), "B");
    // The list stores copies, so its first preset is not the element of the array passed in.
    EXPECT_NE(&list.GetPreset(0), &presets[0]);
    // Index 3 is past the end, and the preset returned has a null name.
    EXPECT_EQ(list.GetPreset(3).GetName(), nullptr);

    const CLegacyPresets empty(0, presets);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetFixedPresetsCount(), 0);
    // A null array gives an empty list whatever count is passed.
    const CLegacyPresets none(3, nullptr);
    EXPECT_EQ(none.GetCount(), 0);
}
