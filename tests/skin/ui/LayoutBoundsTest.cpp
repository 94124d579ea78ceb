#include "gui/layout/LayoutCell.h"
#include "tests/skin/ui/SkinFixture.h"

#include <cstdlib>

namespace Orvik::SkinEngine::Testing
{
namespace
{

TEST_F(SkinWindowTest, LayoutNumbersOfAnyMagnitudeLoadWithinTheLayoutsBound)
{
    // Fractions, flexes, margins, spacings and sizes far beyond any screen: the skin loads and every widget
    // lands within a few times the layout's bound, never at the ends of the integer range (and, under UBSan,
    // no sum of them overflows).
    ASSERT_TRUE(Open("hostile.xml", R"(<SKIN>
        <ROW width="300" height="100" spacing="4">
            <BOX w="20" h="10" width="1e30%"/><BOX w="20" h="10" flex="-3"/>
        </ROW>
        <COLUMN spacing="99999999999" margin="-99999999999">
            <BOX w="10" h="10" height="1e30%" flex="1e30"/><BOX w="10" h="10" flex="-1e38"/>
            <BOX w="10" h="10" width="1e400%" height="-1e30%" flex="inf"/>
        </COLUMN>
        <TABLE h_spacing="2147483647" v_spacing="2147483647">
            <TABLE_ROW height="1e30%"><BOX w="5" h="5" width="1e30%"/><BOX w="5" h="5"/></TABLE_ROW>
            <TABLE_ROW height="99999999999"><BOX w="5" h="5"/></TABLE_ROW>
        </TABLE>
    </SKIN>)"));
    const int64_t bound = 8 * int64_t{Layout::kMaxLayoutPixels};
    size_t count = 0;
    for (size_t i = 0; LightWidget(i) != nullptr; ++i, ++count)
    {
        SCOPED_TRACE(i);
        GUI::ILightWidget& widget = *LightWidget(i);
        const Core::C2DPoint p = widget.GetPositionInHost();
        const Core::C2DSize s = widget.GetSize();
        EXPECT_LE(std::abs(int64_t{p.x}), bound) << Rect(widget);
        EXPECT_LE(std::abs(int64_t{p.y}), bound) << Rect(widget);
        EXPECT_LE(std::abs(int64_t{s.width}), int64_t{Layout::kMaxLayoutPixels}) << Rect(widget);
        EXPECT_LE(std::abs(int64_t{s.height}), int64_t{Layout::kMaxLayoutPixels}) << Rect(widget);
    }
    EXPECT_EQ(count, 8u);
    // The cell "1e30%" wide takes the bound, and its neighbour follows it after the spacing.
    EXPECT_EQ(LightWidget(0)->GetSize().width, Layout::kMaxLayoutPixels);
    EXPECT_EQ(LightWidget(1)->GetPositionInHost().x,
              LightWidget(0)->GetPositionInHost().x + Layout::kMaxLayoutPixels + 4);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
