/*
 * Registers wrappers over a viewer axis and a curve viewer with the exposer. Each exposure passes
 * a description and a factory lambda that captures the borrowed owner's address and builds the
 * wrapper only when called, reading the owner's change events at that moment. Properties given
 * nullptr for the owner event make their wrapper notify on every write by itself.
 */
#include "datamodel/skinwrappers/ViewerWrappers.h"

#include "core/attributes/AttributeHelpers.h"
#include "core/strings/CharString.h"

namespace Orvik::DataModel::SkinWrappers
{

using Controls::IParamViewerConfig;

bool ExposeAxis(CPropertyExposer& exposer, const char* prefix, IParamViewerConfig& axis,
                const Containers::IConstNamedAttributes& attributes)
{
    IParamViewerConfig* owner = &axis;
    CPropertyDescription count;
    // 2147483648 is 2 to the 31st, which a float holds exactly; the largest int, 2147483647, would
    // round to it as a float anyway.
    count.max = 2147483648.0f;
    count.type = Objects::kParamTypeInt;
    const bool counted = exposer.ExposeParam(prefix, "positions_count", count,
                                             [owner]
                                             {
                                                 // No owner events are passed, so SetValue notifies
                                                 // after every write.
                                                 return new CPositionsCountWrapper(
                                                     owner, &IParamViewerConfig::GetEffectivePositionsCount,
                                                     &IParamViewerConfig::SetPositionsCount, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
                                             });

    // For prefix "x_" the attribute looked up is "x_max_zoom". The zoom's upper bound is read
    // once, here, not when the wrapper is built.
    Core::CCharString maxZoom(prefix);
    maxZoom.Append("max_zoom", false);
    CPropertyDescription zoom;
    zoom.min = 1.0f;
    zoom.max = Containers::GetFloatAttribute(attributes, maxZoom.GetText(), 10.0f);
    const bool zoomed = exposer.ExposeParam(
        prefix, "zoom", zoom,
        [owner]
        {
            return new CZoomWrapper(owner, &IParamViewerConfig::GetZoom, &IParamViewerConfig::SetZoom,
                                    nullptr, nullptr, owner->GetZoomChangedEvent(), nullptr, nullptr);
        });

    CPropertyDescription offset;
    offset.max = 1.0f;
    const bool offsetted = exposer.ExposeParam(
        prefix, "offset", offset,
        [owner]
        {
            return new COffsetWrapper(owner, &IParamViewerConfig::GetOffset, &IParamViewerConfig::SetOffset,
                                      nullptr, nullptr, owner->GetOffsetChangedEvent(), nullptr, nullptr);
        });
    // Combined only after all three ran; chaining the calls with && would skip the later exposures
    // after a refusal.
    return counted && zoomed && offsetted;
}

bool ExposeOrientation(CPropertyExposer& exposer, const char* prefix, Controls::ICurveViewer& viewer)
{
    Controls::ICurveViewer* owner = &viewer;
    CPropertyDescription orientation;
    orientation.max = 1.0f;
    orientation.type = Objects::kParamTypeBool;
    // Boolean 0 or 1, where 0 reads as horizontal and 1 as vertical.
    orientation.valueList = "horizontal;vertical";
    return exposer.ExposeParam(prefix, "orientation", orientation,
                               [owner]
                               {
                                   return new COrientationWrapper(owner, &Controls::ICurveViewer::IsVertical,
                                                                  &Controls::ICurveViewer::SetVertical,
                                                                  nullptr, nullptr, nullptr, nullptr,
                                                                  nullptr);
                               });
}

} // namespace Orvik::DataModel::SkinWrappers
