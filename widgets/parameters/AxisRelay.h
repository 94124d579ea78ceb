#pragma once

#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::Controls
{

// Collects the changes of a viewer's axes into the viewer's events: any change of an axis fires
// axis-changed, then changed; a zoom change fires zoom-changed first (the axis reports its zoom before its
// change). The axes must outlive the relay. User-interface thread only.
class CAxisRelay
{
public:
    static constexpr int kMaxAxes = 3;

    CAxisRelay(const Core::INotify& axisChanged, const Core::INotify& changed,
               const Core::INotify& zoomChanged);
    ~CAxisRelay();

    CAxisRelay(const CAxisRelay&) = delete;
    CAxisRelay& operator=(const CAxisRelay&) = delete;

    // Starts listening to one more axis; at most kMaxAxes.
    void Follow(IParamViewerConfig& axis);

private:
    void OnAxisChanged();

    const Core::INotify& m_axisChanged;
    const Core::INotify& m_changed;
    Core::TCommand<CAxisRelay> m_axisListener;
    Core::TConstCommand<Core::INotify> m_zoomListener;
    IParamViewerConfig* m_axes[kMaxAxes] = {};
    int m_count = 0;
};

} // namespace Orvik::DataModel::Controls
