#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/modelwrappers/PropertyWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "gui/opengl/3DObject.h"
#include "gui/opengl/OpenGLWidget.h"
#include "widgets/graphs3d/3DColorSurface.h"
#include "widgets/graphs3d/3DXYZCurves.h"

#include <cstdint>

namespace Orvik::DataModel::SkinWrappers
{

// A float property of an OpenGL view: the scale ratio of an axis ("x_ratio"), which notifies after every
// write and only then, or the rotation in degrees ("transform.rx") or translation ("transform.tx") of the
// viewpoint, which relays the view's own change events and reports the view's viewpoint gesture (a drag, a
// wheel step, a reset) as its own. Writes are not clamped. The view is borrowed.
using CViewWrapper = TCaptureValueWrapper<GUI::OpenGL::COpenGLWidget, Objects::IConstParamInfo,
                                          Objects::CParamInfo, float, float, Core::CEventProvider>;

// The opacity and visibility of a 3D object; both notify after every write and only then.
using C3DOpacityWrapper = TCaptureValueWrapper<GUI::OpenGL::I3DObject, Objects::IConstParamInfo,
                                               Objects::CParamInfo, float, float, Core::CEventProvider>;
using C3DVisibleWrapper = TCaptureValueWrapper<GUI::OpenGL::I3DObject, Objects::IConstParamInfo,
                                               Objects::CParamInfo, bool, bool, Core::CEventProvider>;

// The draw style of a 3D surface and the sample count of 3D curves; both notify after every write and only
// then. A written draw style is truncated toward zero and handed on as it is, so 0 draws points although
// the exposed range starts at wireframe.
using C3DDrawStyleWrapper =
    TCaptureValueWrapper<GUIWidgets::C3DColorSurface, Objects::IConstParamInfo, Objects::CParamInfo,
                         GUIWidgets::E3DDrawStyle, GUIWidgets::E3DDrawStyle, Core::CEventProvider>;
using C3DPositionsCountWrapper =
    TCaptureValueWrapper<GUIWidgets::C3DXYZCurves, Objects::IConstParamInfo, Objects::CParamInfo, int32_t,
                         int32_t, Core::CEventProvider>;

// The OpenGL vendor, renderer and version texts of a view, as taken when its context was made (empty
// before). Borrows the view.
class CGLTextsAccess
{
public:
    explicit CGLTextsAccess(GUI::OpenGL::COpenGLWidgetBase& view) : m_view(&view) {}
    const char* GetVendor() const { return m_view->GetGLVendor().GetText(); }
    const char* GetRenderer() const { return m_view->GetGLRenderer().GetText(); }
    const char* GetVersion() const { return m_view->GetGLVersion().GetText(); }
    Core::IEventProvider* GetChangedEvent() { return nullptr; }

private:
    GUI::OpenGL::COpenGLWidgetBase* m_view;
};

// One of those texts, read-only, announcing nothing; an empty text once disconnected.
using CGLTextWrapper = Objects::TConstPropertyWrapper<CGLTextsAccess, const char*, Objects::IConstStringInfo,
                                                      Objects::CStringInfo>;

// The exposures of a view, each described under its identifier with the view's current value as default. A
// refused identifier does not stop the others; the result is false when any was refused.
// "x_ratio", "y_ratio", "z_ratio" (0 to 1).
bool ExposeViewScale(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidget& view);
// "transform.rx", "transform.ry", "transform.rz" (-180 to 180), "transform.tx", "transform.ty" (-10 to 10),
// "transform.tz" (-20 to 0).
bool ExposeViewpoint(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidget& view);
// The texts "vendor", "renderer" and "version", each only when asked for by its own name.
bool ExposeGLTexts(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidgetBase& view);

// "opacity" (0 to 1) and "visible" ("false;true") of a 3D object, in that order.
bool Expose3DObject(CPropertyExposer& exposer, GUI::OpenGL::I3DObject& object);
// "draw_style" of a 3D surface: integer 1 to 2, "wireframe;solid" from 1.
bool ExposeDrawStyle(CPropertyExposer& exposer, GUIWidgets::C3DColorSurface& surface);
// "positions_count" of 3D curves: integer 0 to 2147483648.
bool ExposePositionsCount(CPropertyExposer& exposer, GUIWidgets::C3DXYZCurves& curves);

} // namespace Orvik::DataModel::SkinWrappers
