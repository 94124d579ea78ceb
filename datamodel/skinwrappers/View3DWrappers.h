#pragma once

#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/modelwrappers/PropertyWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "gui/opengl/3DObject.h"
#include "gui/opengl/OpenGLWidget.h"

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

// Exposes "x_ratio", "y_ratio", "z_ratio" (0 to 1), "transform.rx", "transform.ry", "transform.rz" (-180
// to 180) and "transform.tx", "transform.ty" (-10 to 10), "transform.tz" (-20 to 0) of a view, each
// described under its identifier with the view's current value as default, then its texts "vendor",
// "renderer" and "version", in that order. A refused identifier
// does not stop the others; the result is false when any was refused.
bool ExposeView3D(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidget& view);

// Exposes "opacity" (0 to 1) and "visible" ("false;true") of a 3D object, in that order, as ExposeView3D.
bool Expose3DObject(CPropertyExposer& exposer, GUI::OpenGL::I3DObject& object);

} // namespace Orvik::DataModel::SkinWrappers
