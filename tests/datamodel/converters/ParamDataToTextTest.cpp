/*
 * Checks CParamDataToText, a value converter whose content template can also name fields of a
 * parameter description: {name}, {unit}, {comment}, {min}, {max}, {default}, {value} and
 * {text_value}. SetParamInfo takes in a description and notifies once. After that, {text_value}
 * uses the description's own converter, while the range fields use this converter's format. Clones
 * keep the formatting settings but not the description.
 */
#include "datamodel/converters/ParamDataToText.h"
#include "datamodel/converters/EnumToText.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::ConvertText;

TEST(ParamDataToTextTest, ShowsTheDescriptionsOwnText)
{
    CParamDataToText converter("%.1f", false, "{name}: {text_value} {unit}");
    // With no description yet, name and unit are empty. {text_value} gives 2.00, not this
    // converter's %.1f.
    EXPECT_EQ(ConvertText(converter, 2.0f), ": 2.00 ");

    CParamInfo info(kParamTypeInt, "Wave", "shape", "", new CEnumToText("Sine;Square;Saw", 0), 0, 2, 0);
    CEventCounter changed(converter.GetChangedEvent());
    converter.SetParamInfo(info);
    EXPECT_EQ(changed.Count(), 1);
    // {text_value} now goes through the enum converter starting at 0, so 2 is Saw, and {unit} is
    // "shape".
    EXPECT_EQ(ConvertText(converter, 2.0f), "Wave: Saw shape");
}

TEST(ParamDataToTextTest, RangeUsesTheConvertersOwnFormat)
{
    CParamDataToText converter("%.1f", true, "{min}..{max} ({default}) {value} [{comment}] {other}");
    converter.SetSignificantDigits(2);
    CParamInfo info(kParamTypeFloat, "Delay", nullptr, nullptr, new CEnumToText("x", 0), 0.25f, 1234.0f,
                    15.0f);
    converter.SetParamInfo(info);
    // Min, max and default use this converter's format, digit count and suffix: 0.25 prints as 0.2
    // with %.1f, 1234 rounded to two digits is 1.2k, and 15 is 15.0. The unknown {other} stays as
    // written, and the null comment is empty.
    EXPECT_EQ(ConvertText(converter, 0.5f), "0.2..1.2k (15.0) 0.5 [] {other}");
}

TEST(ParamDataToTextTest, NullTextsContributeNothing)
{
    CParamDataToText converter("%.0f", false, "<{name}|{unit}|{comment}>");
    converter.SetParamInfo(CParamInfo(kParamTypeFloat, nullptr, nullptr, nullptr));
    // Null name, unit and comment each expand to nothing.
    EXPECT_EQ(ConvertText(converter, 0.0f), "<||>");
}

TEST(ParamDataToTextTest, CloneLeavesTheDescriptionBehind)
{
    CParamDataToText converter("%.1f", false, "{name}={value}");
    converter.SetSignificantDigits(1);
    converter.SetParamInfo(CParamInfo(kParamTypeFloat, "Mix"));
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    EXPECT_EQ(ConvertText(converter, 0.26f), "Mix=0.3");
    // The clone keeps the format and the single significant digit, so 0.26 shows as 0.3, but it
    // has no name.
    EXPECT_EQ(ConvertText(*clone, 0.26f), "=0.3");
}

} // namespace
} // namespace Orvik::DataModel::Objects
