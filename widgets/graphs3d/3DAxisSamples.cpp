/*
 * Derives one axis's sample count and step, taking the continuous count when the axis reports -1
 * positions.
 */
#include "widgets/graphs3d/3DAxisSamples.h"

namespace Orvik::DataModel::GUIWidgets
{

C3DAxisSamples::C3DAxisSamples(const Controls::IParamViewerConfig& axis, int32_t continuousCount)
{
    const int32_t effective = axis.GetEffectivePositionsCount();
    count = effective == -1 ? continuousCount : effective;
    if (count <= 1)
        return;
    const float visible = axis.GetVisiblePositions();
    step = visible > 1.0f ? 1.0 / (static_cast<double>(visible) - 1.0) : 1.0 / (count - 1);
    if (count > kMaxCount)
    {
        // Example: 2000 positions with no zoom give step 1/1999, widened by 1999/1023 to 1/1023,
        // so 1024 samples still span the same range.
        step *= static_cast<double>(count - 1) / (kMaxCount - 1);
        count = kMaxCount;
    }
}

} // namespace Orvik::DataModel::GUIWidgets
