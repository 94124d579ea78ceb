/*
 * Exposes the properties of OpenGL views, 3D objects and surfaces through a CPropertyExposer. The
 * view's scale ratios and viewpoint are tables of CViewProperty run through one loop. Texts and
 * object properties are exposed one call each. Unlike the layout chains, these functions try every
 * property even after a refusal and return false if any was refused. Each lambda builds its
 * wrapper only when the skin asks for that identifier.
 */
#include "datamodel/skinwrappers/View3DWrappers.h"

#include <utility>

namespace Orvik::DataModel::SkinWrappers
{

namespace
{

using GUI::OpenGL::COpenGLWidget;
using GUI::OpenGL::I3DObject;

// One float of the view, its range and, for the viewpoint, its change event.
struct CViewProperty
{
    // The word appended to the element id, such as "x_ratio" or "transform.rx".
    const char* word;
    float min;
    float max;
    float (COpenGLWidget::*getter)() const;
    void (COpenGLWidget::*setter)(float);
    // Null for the scale ratios. Otherwise it returns the view's change event for that value, and
    // marks the property as part of the viewpoint gesture.
    Core::IEventProvider* (COpenGLWidget::*changed)();
};

// No list or format is set, so the description keeps the float type and its two-decimal converter,
// and takes its default from the owner.
CPropertyDescription FloatDescription(float min, float max)
{
    CPropertyDescription description;
    description.min = min;
    description.max = max;
    return description;
}

// kCount is deduced from the caller's array, so each table needs no separate length.
template <size_t kCount>
bool ExposeViewProperties(CPropertyExposer& exposer, COpenGLWidget& view,
                          const CViewProperty (&properties)[kCount])
{
    COpenGLWidget* owner = &view;
    bool result = true;
    for (const CViewProperty& property : properties)
    {
        // ExposeParam is evaluated before result, so a refusal never short-circuits later
        // properties. The lambda holds a reference to the table entry, which works because
        // ExposeParam runs it before returning, while the caller's array still exists.
        result = exposer.ExposeParam(nullptr, property.word, FloatDescription(property.min, property.max),
                                     [owner, &property]
                                     {
                                         // The viewpoint's gesture belongs to the rotations and translations.
                                         Core::IConstCapture* gesture =
                                             property.changed ? owner->GetViewpointCapture() : nullptr;
                                         // A scale ratio gets all nulls. A viewpoint value relays
                                         // its own changed event plus the begin and end events of
                                         // the shared viewpoint capture. The two gesture member
                                         // pointers stay null.
                                         return new CViewWrapper(
                                             owner, property.getter, property.setter, nullptr, nullptr,
                                             property.changed ? (owner->*property.changed)() : nullptr,
                                             gesture ? gesture->GetBeginCaptureEvent() : nullptr,
                                             gesture ? gesture->GetEndCaptureEvent() : nullptr);
                                     }) &&
                 result;
    }
    return result;
}

} // namespace

bool ExposeViewScale(CPropertyExposer& exposer, COpenGLWidget& view)
{
    // Ratios range over 0..1 and relay no event.
    const CViewProperty properties[] = {
        {"x_ratio", 0, 1, &COpenGLWidget::GetXRatio, &COpenGLWidget::SetXRatio, nullptr},
        {"y_ratio", 0, 1, &COpenGLWidget::GetYRatio, &COpenGLWidget::SetYRatio, nullptr},
        {"z_ratio", 0, 1, &COpenGLWidget::GetZRatio, &COpenGLWidget::SetZRatio, nullptr},
    };
    return ExposeViewProperties(exposer, view, properties);
}

bool ExposeViewpoint(CPropertyExposer& exposer, COpenGLWidget& view)
{
    // Rotations range over -180..180, x and y translations over -10..10, and z translation over
    // -20..0.
    const CViewProperty properties[] = {
        {"transform.rx", -180, 180, &COpenGLWidget::GetRotationX, &COpenGLWidget::SetRotationX,
         &COpenGLWidget::GetRotationXChangedEvent},
        {"transform.ry", -180, 180, &COpenGLWidget::GetRotationY, &COpenGLWidget::SetRotationY,
         &COpenGLWidget::GetRotationYChangedEvent},
        {"transform.rz", -180, 180, &COpenGLWidget::GetRotationZ, &COpenGLWidget::SetRotationZ,
         &COpenGLWidget::GetRotationZChangedEvent},
        {"transform.tx", -10, 10, &COpenGLWidget::GetTranslationX, &COpenGLWidget::SetTranslationX,
         &COpenGLWidget::GetTranslationXChangedEvent},
        {"transform.ty", -10, 10, &COpenGLWidget::GetTranslationY, &COpenGLWidget::SetTranslationY,
         &COpenGLWidget::GetTranslationYChangedEvent},
        {"transform.tz", -20, 0, &COpenGLWidget::GetTranslationZ, &COpenGLWidget::SetTranslationZ,
         &COpenGLWidget::GetTranslationZChangedEvent},
    };
    return ExposeViewProperties(exposer, view, properties);
}

bool ExposeGLTexts(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidgetBase& view)
{
    using Getter = CGLTextWrapper::Getter;
    // Each text is read through a CGLTextsAccess built over the view.
    const std::pair<const char*, Getter> texts[] = {
        {"vendor", &CGLTextsAccess::GetVendor},
        {"renderer", &CGLTextsAccess::GetRenderer},
        {"version", &CGLTextsAccess::GetVersion},
    };
    GUI::OpenGL::COpenGLWidgetBase* owner = &view;
    bool result = true;
    for (const auto& [word, getter] : texts)
    {
        // Exposed only when the skin refers to the identifier itself. The init-capture gives the
        // lambda its own copy of the member pointer from the structured binding.
        result = exposer.ExposeConstString(nullptr, word,
                                           [owner, getter = getter]
                                           { return new CGLTextWrapper(CGLTextsAccess(*owner), getter); }) &&
                 result;
    }
    return result;
}

bool Expose3DObject(CPropertyExposer& exposer, I3DObject& object)
{
    I3DObject* owner = &object;
    // Both properties are attempted, and the result combines them afterwards.
    const bool opacity = exposer.ExposeParam(nullptr, "opacity", FloatDescription(0, 1),
                                             [owner]
                                             {
                                                 return new C3DOpacityWrapper(
                                                     owner, &I3DObject::GetOpacity, &I3DObject::SetOpacity,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr);
                                             });
    // Same range as opacity, but boolean and shown as "false" for 0 and "true" for 1.
    CPropertyDescription visible = FloatDescription(0, 1);
    visible.type = Objects::kParamTypeBool;
    visible.valueList = "false;true";
    const bool shown = exposer.ExposeParam(nullptr, "visible", visible,
                                           [owner]
                                           {
                                               return new C3DVisibleWrapper(
                                                   owner, &I3DObject::IsVisible, &I3DObject::SetVisible,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
                                           });
    return opacity && shown;
}

bool ExposeDrawStyle(CPropertyExposer& exposer, GUIWidgets::C3DColorSurface& surface)
{
    using GUIWidgets::C3DColorSurface;
    // firstValue 1 makes "wireframe" stand for 1 and "solid" for 2, matching the range 1..2.
    CPropertyDescription style;
    style.min = 1.0f;
    style.max = 2.0f;
    style.type = Objects::kParamTypeInt;
    style.valueList = "wireframe;solid";
    style.firstValue = 1;
    C3DColorSurface* owner = &surface;
    return exposer.ExposeParam(nullptr, "draw_style", style,
                               [owner]
                               {
                                   return new C3DDrawStyleWrapper(owner, &C3DColorSurface::GetDrawStyle,
                                                                  &C3DColorSurface::SetDrawStyle, nullptr,
                                                                  nullptr, nullptr, nullptr, nullptr);
                               });
}

bool ExposePositionsCount(CPropertyExposer& exposer, GUIWidgets::C3DXYZCurves& curves)
{
    using GUIWidgets::C3DXYZCurves;
    CPropertyDescription count;
    // 2147483648 is 2^31. It is the float nearest to the largest int, because a float cannot hold
    // 2147483647 exactly. The minimum stays 0.
    count.max = 2147483648.0f;
    count.type = Objects::kParamTypeInt;
    C3DXYZCurves* owner = &curves;
    return exposer.ExposeParam(nullptr, "positions_count", count,
                               [owner]
                               {
                                   return new C3DPositionsCountWrapper(
                                       owner, &C3DXYZCurves::GetPositionsCount,
                                       &C3DXYZCurves::SetPositionsCount, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
                               });
}

} // namespace Orvik::DataModel::SkinWrappers
