#pragma once

#include "widgets/parameters/ParamViewerConfig.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// How a 3D object samples one axis: count positions from the axis's minimum position, step apart. The count
// is the axis's effective positions count, or a fixed count for a continuous axis; the step spans the
// visible positions of a zoomed axis. A count above the bound is lowered to the bound and the step widened,
// so the samples still reach as far as the unbounded ones would.
struct C3DAxisSamples
{
    // Samples of a 3D object in each direction, at most (the surface's mesh, the grid's lines).
    static constexpr int32_t kMaxCount = 1024;

    C3DAxisSamples(const Controls::IParamViewerConfig& axis, int32_t continuousCount);

    int32_t count = 0;
    double step = 0.0;
};

} // namespace Orvik::DataModel::GUIWidgets
