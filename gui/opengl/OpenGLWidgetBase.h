#pragma once

#include "core/strings/CharString.h"
#include "gui/widgets/Widget.h"

namespace Orvik::GUI::OpenGL
{

// A native widget with an OpenGL drawing surface: when its view is made it chooses a pixel format, makes an
// NSOpenGLContext and records the GL vendor, renderer and version; the context is bound to the view when the
// view locks its focus, made current around every drawing and reshaping only (so several GL widgets can live
// side by side), and the drawn buffer is flushed into the view. What is set up and drawn is left to SetupGL
// and RenderScene. Owns the context, from the view's creation to the widget's destruction; without any pixel
// format the context stays unusable and the GL strings empty, silently. User-interface thread.
class COpenGLWidgetBase : public CWidget
{
public:
    COpenGLWidgetBase() = default;
    ~COpenGLWidgetBase() override;

    COpenGLWidgetBase(const COpenGLWidgetBase&) = delete;
    COpenGLWidgetBase& operator=(const COpenGLWidgetBase&) = delete;

    // Viewport, projection and GL state for the widget's current size, with the context current.
    virtual void SetupGL() = 0;
    // Draws one frame, with the context current.
    virtual void RenderScene() = 0;

    void MakeCurrent();
    void DoneCurrent();
    const Core::CCharString& GetGLVendor() const { return m_vendor; }
    const Core::CCharString& GetGLRenderer() const { return m_renderer; }
    const Core::CCharString& GetGLVersion() const { return m_version; }
    // The widget's NSOpenGLContext; null before its view exists.
    Cocoa::id GetContext() const { return m_context; }

    // CWidget
    Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name) override;
    bool CreateNative(IWidget& parent) override;
    bool NotifyCreate(const IWindowCreateEvent& event) override;
    void Paint(Private::COSXNativeDrawEvent& event) override;
    void OnFrameChanged() override;
    void NotifyMoveToWindow(INativeEvent& event) override;
    void OnDestroyNative(INativeEvent& event) override;

    // lockFocus of the view: the superclass's, then the context bound to the view if it is not yet.
    void OnLockFocus(INativeEvent& event);

private:
    void CreateContext();
    void ReleaseContext();

    Cocoa::id m_context = nullptr;
    Core::CCharString m_vendor;
    Core::CCharString m_version;
    Core::CCharString m_renderer;
};

} // namespace Orvik::GUI::OpenGL
