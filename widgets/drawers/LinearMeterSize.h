#pragma once

#include "core/geometry/2DPoint.h"
#include "core/geometry/2DSize.h"
#include "widgets/drawers/MultiBitmapLinearDrawer.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// A centre coordinate of an image, -1 standing for the middle of its extent (integer division truncating
// toward zero).
inline int64_t ImageCentre(int32_t given, int32_t extent)
{
    return given == -1 ? (int64_t{extent} - 1) / 2 : given;
}

// What a thumb of the given length and centre (both along the track) overhangs the track's two ends together
// when its centre sits on either end of the fill range. The leading part faces the margin at the track's
// left or top end, the trailing part the other: margin before and after on a horizontal track, margin after
// and before on a vertical one, whose value 0 end is at the bottom. A thumb without length overhangs nothing.
// The natural size adds this to the track's length, and setting a size takes it off again, so that the two
// agree.
int64_t ComputeThumbOverhang(const CMultiBitmapLinearDrawer& track, int64_t thumbLength, int64_t thumbCentre);

// The natural size of a slider's or linear meter's graphics: a track and a thumb aligned on their centres
// across the track, and along it the track grown by the thumb's overhang (above). The track gives its size,
// margins and orientation; thumbSize is the largest thumb image (a thumb without length leaves the track
// length as it is). A centre coordinate of -1 means the middle of its image, (size - 1) / 2. Results that
// would not fit are limited to 0 .. INT32_MAX.
Core::C2DSize ComputeLinearMeterSize(const CMultiBitmapLinearDrawer& track, const Core::C2DSize& thumbSize,
                                     const Core::C2DPoint& trackCenter, const Core::C2DPoint& thumbCenter);

} // namespace Orvik::DataModel::GUIWidgets
