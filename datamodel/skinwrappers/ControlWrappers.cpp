/*
 * Registers properties for control positions, meter positions and scratch-pad pixel ranges through
 * the exposer. Each call passes an identifier, a description and a factory lambda that builds the
 * wrapper. The lambdas capture the widget's address, so the widget must outlive them. Pixel ranges
 * are exposed from a table, one exposure per axis.
 */
#include "datamodel/skinwrappers/ControlWrappers.h"

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

// Only the maximum is raised to 1; every other field keeps CPropertyDescription's defaults.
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
    // Captured by value, so the factory still holds the control after this function returns.
    CParamControl* owner = &control;
    return exposer.ExposeParam(prefix, "value", PositionDescription(),
                               [owner]
                               {
                                   // Looks up the capture each time a wrapper is built. The
                                   // wrapper's gesture events are that capture's begin and end
                                   // events.
                                   Core::IConstCapture& capture = owner->GetParamCapture();
                                   // Begin and end member pointers are passed here, so a gesture
                                   // started through the wrapper goes to the control's parameter
                                   // capture.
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
    // A null prefix gives the plain identifier "value".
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

bool ExposePixelRanges(CPropertyExposer& exposer, GUIWidgets::CParamScratchPad& pad)
{
    using GUIWidgets::CParamScratchPad;
    struct CAxis
    {
        const char* prefix;
        CPixelRangeWrapper::Getter getter;
        CPixelRangeWrapper::Setter setter;
    };
    // Lists each axis with its prefix and its getter and setter, so one loop exposes all three in
    // x, y, z order.
    const CAxis axes[] = {
        {"x_", &CParamScratchPad::GetXPixelRange, &CParamScratchPad::SetXPixelRange},
        {"y_", &CParamScratchPad::GetYPixelRange, &CParamScratchPad::SetYPixelRange},
        {"z_", &CParamScratchPad::GetZPixelRange, &CParamScratchPad::SetZPixelRange},
    };
    CPropertyDescription range;
    // 2^31, the same maximum GraphWrappers uses for counts.
    range.max = 2147483648.0f;
    range.type = Objects::kParamTypeInt;
    CParamScratchPad* owner = &pad;
    bool result = true;
    for (const CAxis& axis : axes)
    {
        // ExposeParam is evaluated before it is combined with result. A refused axis therefore
        // still lets the later axes be exposed. For example, if "x_" is refused, y and z are still
        // registered and the function answers false.
        result =
            exposer.ExposeParam(axis.prefix, "pixel_range", range,
                                [owner, &axis]
                                {
                                    // No gesture and no change event of the pad are given.
                                    return new CPixelRangeWrapper(owner, axis.getter, axis.setter, nullptr,
                                                                  nullptr, nullptr, nullptr, nullptr);
                                }) &&
            result;
    }
    return result;
}

} // namespace Orvik::DataModel::SkinWrappers
