#pragma once

#include "core/geometry/2DPoint.h"
#include "core/geometry/2DSize.h"
#include "widgets/drawers/MultiBitmapLinearDrawer.h"

namespace Orvik::DataModel::GUIWidgets
{

// The natural size of a slider's or linear meter's graphics: a track and a thumb aligned on their centres
// across the track, and along it the track grown by what the thumb overhangs at each end when its centre
// sits on that end of the fill range. The track gives its size, margins and orientation; thumbSize is the
// largest thumb image (a thumb without length leaves the track length as it is). A centre coordinate of -1
// means the middle of its image, (size - 1) / 2. Results that would not fit are limited to 0 .. INT32_MAX.
Core::C2DSize ComputeLinearMeterSize(const CMultiBitmapLinearDrawer& track, const Core::C2DSize& thumbSize,
                                     const Core::C2DPoint& trackCenter, const Core::C2DPoint& thumbCenter);

} // namespace Orvik::DataModel::GUIWidgets
