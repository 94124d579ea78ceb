#include "datamodel/skinwrappers/ControlWrappers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

CPropertyDescription PositionDescription()
{
    CPropertyDescription description;
    description.max = 1.0f;
    return description;
}

} // namespace

bool ExposeControlValue(CPropertyExposer& exposer, const char* prefix, Controls::CParamControl& control)
{
    using Controls::CParamControl;
    CParamControl* owner = &control;
    return exposer.ExposeParam(prefix, "value", PositionDescription(),
                               [owner]
                               {
                                   Core::IConstCapture& capture = owner->GetParamCapture();
                                   return new CControlValueWrapper(
                                       owner, &CParamControl::GetPosition, &CParamControl::SetPosition,
                                       &CParamControl::BeginParamCapture, &CParamControl::EndParamCapture,
                                       owner->GetPositionChangedEvent(), capture.GetBeginCaptureEvent(),
                                       capture.GetEndCaptureEvent());
                               });
}

bool ExposeViewerValue(CPropertyExposer& exposer, Controls::IParamViewer& viewer)
{
    Controls::IParamViewer* owner = &viewer;
    return exposer.ExposeConstParam(nullptr, "value", PositionDescription(),
                                    [owner]
                                    {
                                        Core::IConstCapture& capture = owner->GetParamCapture();
                                        return new CViewerValueWrapper(
                                            owner, &Controls::IParamViewer::GetPosition,
                                            owner->GetPositionChangedEvent(), capture.GetBeginCaptureEvent(),
                                            capture.GetEndCaptureEvent());
                                    });
}

} // namespace Orvik::DataModel::SkinWrappers
