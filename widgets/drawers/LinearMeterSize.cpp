/*
 * Sizes a linear meter's graphics. Along the track it is the track's length plus how far the thumb
 * sticks out past the margins; across it is the union of track and thumb, aligned on their
 * centres. Sums are made in 64 bits and clamped to 0 .. INT32_MAX.
 */
#include "widgets/drawers/LinearMeterSize.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

int32_t Limited(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// Across the track: the union of track and thumb, aligned on their centres.
int64_t Across(int64_t track, int64_t trackCentre, int64_t thumb, int64_t thumbCentre)
{
    // Example: a track 10 high with centre 4 and a thumb 20 high with centre 9 give max(11, 6) +
    // max(9, 4) = 20.
    return std::max(thumb - thumbCentre, track - trackCentre) + std::max(thumbCentre, trackCentre);
}

} // namespace

int64_t ComputeThumbOverhang(const CMultiBitmapLinearDrawer& track, int64_t thumbLength, int64_t thumbCentre)
{
    if (thumbLength == 0)
        return 0;
    const bool horizontal = track.IsHorizontal();
    // Lead is the margin at the left or top end, which is the after margin on a vertical track
    // because its travel starts there.
    const int64_t lead = horizontal ? track.GetMarginBefore() : track.GetMarginAfter();
    const int64_t trail = horizontal ? track.GetMarginAfter() : track.GetMarginBefore();
    // Example: a thumb 21 long with centre 10, lead 4 and trail 6 gives max(6, 0) + max(4, 0) = 10
    // pixels.
    return std::max<int64_t>(thumbCentre - lead, 0) +
           std::max<int64_t>(thumbLength - 1 - thumbCentre - trail, 0);
}

Core::C2DSize ComputeLinearMeterSize(const CMultiBitmapLinearDrawer& track, const Core::C2DSize& thumbSize,
                                     const Core::C2DPoint& trackCenter, const Core::C2DPoint& thumbCenter)
{
    const Core::C2DSize trackSize = track.GetSize();
    const int64_t tcx = ImageCentre(trackCenter.x, trackSize.width);
    const int64_t tcy = ImageCentre(trackCenter.y, trackSize.height);
    const int64_t kcx = ImageCentre(thumbCenter.x, thumbSize.width);
    const int64_t kcy = ImageCentre(thumbCenter.y, thumbSize.height);
    if (track.IsHorizontal())
        return Core::C2DSize(Limited(trackSize.width + ComputeThumbOverhang(track, thumbSize.width, kcx)),
                             Limited(Across(trackSize.height, tcy, thumbSize.height, kcy)));
    return Core::C2DSize(Limited(Across(trackSize.width, tcx, thumbSize.width, kcx)),
                         Limited(trackSize.height + ComputeThumbOverhang(track, thumbSize.height, kcy)));
}

} // namespace Orvik::DataModel::GUIWidgets
