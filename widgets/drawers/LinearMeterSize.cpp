#include "widgets/drawers/LinearMeterSize.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// A centre coordinate, -1 standing for the middle of the extent (integer division truncating toward zero).
int64_t Centre(int32_t given, int32_t extent)
{
    return given == -1 ? (int64_t{extent} - 1) / 2 : given;
}

int32_t Limited(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// Across the track: the union of track and thumb, aligned on their centres.
int64_t Across(int64_t track, int64_t trackCentre, int64_t thumb, int64_t thumbCentre)
{
    return std::max(thumb - thumbCentre, track - trackCentre) + std::max(thumbCentre, trackCentre);
}

// Along the track: the overhang of the thumb beyond each end of the fill range.
int64_t Along(int64_t track, int64_t thumb, int64_t thumbCentre, int64_t before, int64_t after)
{
    if (thumb == 0)
        return track;
    return track + std::max<int64_t>(thumbCentre - before, 0) +
           std::max<int64_t>(thumb - 1 - thumbCentre - after, 0);
}

} // namespace

Core::C2DSize ComputeLinearMeterSize(const CMultiBitmapLinearDrawer& track, const Core::C2DSize& thumbSize,
                                     const Core::C2DPoint& trackCenter, const Core::C2DPoint& thumbCenter)
{
    const Core::C2DSize trackSize = track.GetSize();
    const int64_t tcx = Centre(trackCenter.x, trackSize.width);
    const int64_t tcy = Centre(trackCenter.y, trackSize.height);
    const int64_t kcx = Centre(thumbCenter.x, thumbSize.width);
    const int64_t kcy = Centre(thumbCenter.y, thumbSize.height);
    const int64_t before = track.GetMarginBefore();
    const int64_t after = track.GetMarginAfter();
    if (track.IsHorizontal())
        return Core::C2DSize(Limited(Along(trackSize.width, thumbSize.width, kcx, before, after)),
                             Limited(Across(trackSize.height, tcy, thumbSize.height, kcy)));
    return Core::C2DSize(Limited(Across(trackSize.width, tcx, thumbSize.width, kcx)),
                         Limited(Along(trackSize.height, thumbSize.height, kcy, before, after)));
}

} // namespace Orvik::DataModel::GUIWidgets
