/*
 * Reads the attributes that configure a parameter viewer's axes and combines them into the curve,
 * surface, viewer and control readers. ReadViewerConfig is the shared step: each attribute name is
 * an optional prefix followed by the plain name, so one element can configure several axes.
 * Prefixes compose, e.g. "x_curve." then "x_" gives "x_curve.x_zoom". Each reader returns true
 * only when every read or exposure that reports failure succeeded, and it runs all its steps even
 * after one fails.
 */
#include "core/attributes/AttributeHelpers.h"
#include "datamodel/skinwrappers/ControlWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/skinwrappers/ViewerWrappers.h"
#include "skin/language/model/ModelAttributes.h"
#include "skin/ui/SkinUIElementsHandler.h"

namespace Orvik::SkinEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// A null prefix counts as empty: Prefixed(nullptr, "zoom") is "zoom", and Prefixed("y_", "zoom")
// is "y_zoom".
Core::CCharString Prefixed(const char* prefix, const char* name)
{
    Core::CCharString full(prefix != nullptr ? prefix : "");
    full.Append(name, false);
    return full;
}

} // namespace

bool CSkinUIElementsHandler::ReadViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                              const IConstNamedAttributes& attributes, const char* prefix)
{
    const int count =
        Containers::GetIntAttribute(attributes, Prefixed(prefix, "positions_count").GetText(), -1);
    // -1 means absent, and the config's positions count is then left unchanged.
    if (count != -1)
        config.SetPositionsCount(count);
    config.SetResponseCurve(
        static_cast<int>(GetValueCurveAttribute(attributes, Prefixed(prefix, "response_curve").GetText())));
    // The prefix is passed as text here, so a null one becomes empty. Its result counts toward the
    // return.
    const bool reverse =
        m_modelFactory.ReadReverseAttribute(config, attributes, prefix != nullptr ? prefix : "");
    // Defaults are zoom 1 and offset 0. Zoom positions stay on unless the value is exactly
    // "false", and log scale is set only when "scale" is exactly "log".
    config.SetZoom(Containers::GetFloatAttribute(attributes, Prefixed(prefix, "zoom").GetText(), 1.0f));
    config.SetOffset(Containers::GetFloatAttribute(attributes, Prefixed(prefix, "offset").GetText(), 0.0f));
    config.SetZoomPositions(
        !Containers::IsAttributeEqual(attributes, Prefixed(prefix, "zoom_positions").GetText(), "false"));
    config.SetLogScale(Containers::IsAttributeEqual(attributes, Prefixed(prefix, "scale").GetText(), "log"));
    auto exposer = Exposer(attributes);
    const bool exposed = DataModel::SkinWrappers::ExposeAxis(exposer, prefix, config, attributes);
    return reverse && exposed;
}

bool CSkinUIElementsHandler::ReadCurveViewerAxes(DataModel::Controls::ICurveViewer& viewer,
                                                 const IConstNamedAttributes& attributes, const char* prefix)
{
    // The axis prefixes extend the caller's, so with "y_curve." the x axis reads "y_curve.x_"
    // names.
    const bool x = ReadViewerConfig(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").GetText());
    const bool y = ReadViewerConfig(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").GetText());
    // Both viewers of a two-curve element follow the one attribute, so it takes no prefix.
    viewer.SetVertical(Containers::IsAttributeEqual(attributes, "orientation", "vertical"));
    DataModel::SkinWrappers::CPropertyExposer exposer = Exposer(attributes);
    const bool exposed = DataModel::SkinWrappers::ExposeOrientation(exposer, prefix, viewer);
    return x && y && exposed;
}

bool CSkinUIElementsHandler::ReadSurfaceViewerAxes(DataModel::Controls::ISurfaceViewer& viewer,
                                                   const IConstNamedAttributes& attributes,
                                                   const char* prefix)
{
    // A surface has three axes, and unlike a curve it reads no orientation and exposes nothing of
    // its own here.
    const bool x = ReadViewerConfig(viewer.GetXConfig(), attributes, Prefixed(prefix, "x_").GetText());
    const bool y = ReadViewerConfig(viewer.GetYConfig(), attributes, Prefixed(prefix, "y_").GetText());
    const bool z = ReadViewerConfig(viewer.GetZConfig(), attributes, Prefixed(prefix, "z_").GetText());
    return x && y && z;
}

bool CSkinUIElementsHandler::ExposeControlValue(DataModel::Controls::CParamControl& control,
                                                const IConstNamedAttributes& attributes, const char* prefix)
{
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeControlValue(exposer, prefix, control);
}

bool CSkinUIElementsHandler::ReadParamViewerAttributes(DataModel::Controls::IParamViewer& viewer,
                                                       const IConstNamedAttributes& attributes)
{
    // A plain viewer reads with no prefix. The value exposure still runs if the config failed.
    const bool read = ReadViewerConfig(viewer, attributes, nullptr);
    auto exposer = Exposer(attributes);
    return DataModel::SkinWrappers::ExposeViewerValue(exposer, viewer) && read;
}

bool CSkinUIElementsHandler::ReadParamControlAttributes(DataModel::Controls::CParamControl& control,
                                                        const IConstNamedAttributes& attributes,
                                                        const char* prefix)
{
    const bool read = ReadViewerConfig(control, attributes, prefix);
    // Defaults to 10 when "fine_ratio" is absent.
    control.SetFineRatio(
        Containers::GetIntAttribute(attributes, Prefixed(prefix, "fine_ratio").GetText(), 10));
    const bool exposed = ExposeControlValue(control, attributes, prefix);
    // The control's gestures join the skin's capture sources whether or not the reads above
    // succeeded.
    m_skinUI->AddCaptureSource(&control.GetParamCapture());
    return read && exposed;
}

} // namespace Orvik::SkinEngine
