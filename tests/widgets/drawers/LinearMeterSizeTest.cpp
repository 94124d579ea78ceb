/*
 * Checks the size a linear meter needs to draw its track and thumb together. The thumb is centred
 * on the track's ends, the parts of it that reach past the margins add to the length, and the
 * larger of track and thumb sets the breadth; a centre of -1 stands for the middle of that side.
 */
#include "widgets/drawers/LinearMeterSize.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;

TEST(LinearMeterSizeTest, TrackAndThumbOnTheirCentres)
{
    struct Case
    {
        const char* what;
        bool horizontal;
        C2DSize track;
        int before;
        int after;
        C2DPoint trackCentre;
        C2DSize thumb;
        C2DPoint thumbCentre;
        C2DSize expected;
    };
    const C2DPoint middle(-1, -1);
    const Case cases[] = {
        {"thumb overhangs both ends", true, {200, 10}, 0, 0, middle, {21, 30}, middle, {220, 30}},
        {"no thumb keeps the track", true, {200, 10}, 0, 0, middle, {0, 0}, middle, {200, 10}},
        {"margins take the overhang", true, {200, 10}, 10, 10, middle, {21, 30}, middle, {200, 30}},
        {"margins take part of it", true, {200, 10}, 4, 0, middle, {21, 8}, middle, {216, 10}},
        {"vertical track", false, {10, 200}, 4, 0, middle, {30, 21}, middle, {30, 216}},
        // The value 0 end is at the bottom: the thumb's top part meets margin after, its bottom part margin
        // before.
        {"vertical, margins by the value ends",
         false,
         {10, 100},
         10,
         0,
         middle,
         {11, 11},
         {-1, 2},
         {11, 102}},
        {"vertical without thumb height", false, {10, 200}, 0, 0, middle, {30, 0}, middle, {30, 200}},
        {"given centres", true, {100, 20}, 0, 0, {-1, 5}, {10, 10}, {0, 0}, {109, 20}},
        {"a huge centre saturates",
         true,
         {200, 10},
         0,
         0,
         middle,
         {21, 30},
         {INT32_MAX, -1},
         {INT32_MAX, 30}},
    };
    // Worked: a 21-wide thumb centred at 10 leaves 10 pixels on each side, so a 200 track without
    // margins grows by 20 to 220. Margins of 4 and 0 leave 6 + 10 and give 216.
    for (const Case& c : cases)
    {
        CMultiBitmapLinearDrawer track;
        track.SetHorizontal(c.horizontal);
        track.SetSize(c.track);
        track.SetMarginBefore(c.before);
        track.SetMarginAfter(c.after);
        // In the saturating case a centre at INT32_MAX pushes the thumb's leading part past int
        // range, and the width is expected to stop at INT32_MAX rather than wrap.
        const C2DSize size = ComputeLinearMeterSize(track, c.thumb, c.trackCentre, c.thumbCentre);
        EXPECT_EQ(size.width, c.expected.width) << c.what;
        EXPECT_EQ(size.height, c.expected.height) << c.what;
    }
}

} // namespace
} // namespace Orvik::DataModel::GUIWidgets
