/*
 * Backs a widget with an NSOpenGLContext driven by Cocoa view events. CreateClass extends the view
 * class with a lockFocus entry and a pointer slot that links the view to its widget, and
 * CreateNative fills that slot. NotifyCreate builds the context, trying multisampled pixel formats
 * before a plain one. The context is bound to the view lazily in OnLockFocus, which also runs
 * SetupGL. OnFrameChanged and NotifyMoveToWindow keep the context in step with the view, and Paint
 * renders and flushes. Every handler that makes the context current clears it before returning.
 */
#include "gui/opengl/OpenGLWidgetBase.h"

#include "gui/osx/CocoaMessages.h"
#include "platform/gl/OpenGL.h"

namespace Orvik::GUI::OpenGL
{

using namespace Cocoa;

namespace
{

// Name of the pointer slot in the view class; it holds the owning widget, or null when none is
// attached.
constexpr const char* kWidgetMemberVariable = "m_COpenGLWidgetBaseMember";

// Each message is sent with its receiver as the first argument, as in kUpdate(m_context).
constinit const TMessage<id(const NSOpenGLPixelFormatAttribute*)> kInitWithAttributes("initWithAttributes:");
constinit const TMessage<id(id, id)> kInitWithFormat("initWithFormat:shareContext:");
constinit const TMessage<void()> kMakeCurrentContext("makeCurrentContext");
constinit const TMessage<void()> kClearCurrentContext("clearCurrentContext");
constinit const TMessage<void()> kClearDrawable("clearDrawable");
constinit const TMessage<void(id)> kSetView("setView:");
constinit const TMessage<id()> kView("view");
constinit const TMessage<void()> kUpdate("update");
constinit const TMessage<void()> kFlushBuffer("flushBuffer");

// The pixel formats asked for, best first: multisampled with four samples, with two, then without.
struct CMultisampledFormat
{
    NSOpenGLPixelFormatAttribute attributes[10];
};

constexpr CMultisampledFormat Multisampled(NSOpenGLPixelFormatAttribute samples)
{
    return {{NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer, NSOpenGLPFANoRecovery, NSOpenGLPFADepthSize, 32,
             NSOpenGLPFASampleBuffers, 1, NSOpenGLPFASamples, samples, 0}};
}

constexpr CMultisampledFormat kFourSamples = Multisampled(4);
constexpr CMultisampledFormat kTwoSamples = Multisampled(2);
// Last resort: no sample buffers and no NSOpenGLPFANoRecovery.
constexpr NSOpenGLPixelFormatAttribute kPlain[] = {NSOpenGLPFAAccelerated, NSOpenGLPFADoubleBuffer,
                                                   NSOpenGLPFADepthSize, 32, 0};

// Lets class objects receive class messages such as alloc and clearCurrentContext as an id.
id ClassObject(Class cls)
{
    return reinterpret_cast<id>(cls);
}

COpenGLWidgetBase* WidgetOfView(id view)
{
    void* widget = nullptr;
    object_getInstanceVariable(view, kWidgetMemberVariable, &widget);
    return static_cast<COpenGLWidgetBase*>(widget);
}

void LockFocusEntry(id self, SEL sel);

// With no widget attached, the call goes on to the lockFocus implementation that ClassBeyond finds
// past this entry, so the view still locks its focus.
void LockFocusEntry(id self, SEL sel)
{
    Private::COSXNativeEvent event(self, sel);
    if (COpenGLWidgetBase* widget = WidgetOfView(self))
    {
        widget->OnLockFocus(event);
        return;
    }
    event.CallDefault(CWidgetBase::ClassBeyond(self, sel, imp_implementationWithFunction(&LockFocusEntry)));
}

// glGetString reads whichever context is current, so callers make this one current first.
void AssignGLString(Core::CCharString& text, GLenum name)
{
    text.Assign(reinterpret_cast<const char*>(glGetString(name)));
}

} // namespace

// The slot is cleared first, so lockFocus on a view that outlives the widget finds no widget.
COpenGLWidgetBase::~COpenGLWidgetBase()
{
    if (m_view)
    {
        object_setInstanceVariable(m_view, kWidgetMemberVariable, nullptr);
    }
    ReleaseContext();
}

void COpenGLWidgetBase::MakeCurrent()
{
    if (m_context)
    {
        kMakeCurrentContext(m_context);
    }
}

// A class message, so it clears whatever context is current on the thread, not only this widget's.
void COpenGLWidgetBase::DoneCurrent()
{
    kClearCurrentContext(ClassObject(NSOpenGLContextClass()));
}

Cocoa::Class COpenGLWidgetBase::CreateClass(Cocoa::Class superclass, const char* name)
{
    Class cls = CWidget::CreateClass(superclass, name);
    if (!cls)
    {
        return nullptr;
    }
    class_addMethod(cls, sel_registerName("lockFocus"), imp_implementationWithFunction(&LockFocusEntry),
                    "v@:");
    class_addIvar(cls, kWidgetMemberVariable, sizeof(void*), 3, "^v");
    return cls;
}

bool COpenGLWidgetBase::CreateNative(IWidget& parent)
{
    if (!CreateNativeView(parent.GetNativeView(), NSViewClass(), "COpenGLWidgetBase"))
    {
        return false;
    }
    object_setInstanceVariable(m_view, kWidgetMemberVariable, this);
    return true;
}

bool COpenGLWidgetBase::NotifyCreate(const IWindowCreateEvent& event)
{
    CreateContext();
    return CWidget::NotifyCreate(event);
}

void COpenGLWidgetBase::CreateContext()
{
    // Releasing first keeps a repeated creation from leaving the previous context behind.
    ReleaseContext();
    id format = nullptr;
    for (const NSOpenGLPixelFormatAttribute* attributes :
         {kFourSamples.attributes, kTwoSamples.attributes, kPlain})
    {
        format = kInitWithAttributes(OSX::kAlloc(ClassObject(NSOpenGLPixelFormatClass())), attributes);
        if (format)
        {
            break;
        }
    }
    // The format is released once the context has been made from it; when no format could be made,
    // nil is passed on.
    m_context = kInitWithFormat(OSX::kAlloc(ClassObject(NSOpenGLContextClass())), format, nullptr);
    if (format)
    {
        OSX::kRelease(format);
    }
    if (!m_context)
    {
        return;
    }
    // The context starts with no view, and OnLockFocus binds it. It is made current here only to
    // read the GL strings.
    kClearDrawable(m_context);
    kMakeCurrentContext(m_context);
    AssignGLString(m_vendor, GL_VENDOR);
    AssignGLString(m_renderer, GL_RENDERER);
    AssignGLString(m_version, GL_VERSION);
    DoneCurrent();
}

void COpenGLWidgetBase::ReleaseContext()
{
    if (!m_context)
    {
        return;
    }
    kClearDrawable(m_context);
    OSX::kRelease(m_context);
    m_context = nullptr;
}

void COpenGLWidgetBase::OnLockFocus(INativeEvent& event)
{
    // The superclass lockFocus runs first, so the view is focused before the context is bound to
    // it.
    DefaultProc(event);
    if (!m_context)
    {
        return;
    }
    // True on the first lockFocus and after clearDrawable; SetupGL runs then, with the context
    // current, because the viewport depends on the view.
    if (kView(m_context) != m_view)
    {
        kSetView(m_context, m_view);
        MakeCurrent();
        SetupGL();
        DoneCurrent();
    }
    kUpdate(m_context);
}

void COpenGLWidgetBase::Paint(Private::COSXNativeDrawEvent&)
{
    if (!m_context)
    {
        return;
    }
    // flushBuffer presents the double-buffered frame; the context is released afterwards so other
    // GL widgets can make theirs current.
    MakeCurrent();
    RenderScene();
    kFlushBuffer(m_context);
    DoneCurrent();
}

void COpenGLWidgetBase::OnFrameChanged()
{
    CWidget::OnFrameChanged();
    if (!m_context)
    {
        return;
    }
    // update runs before SetupGL, so the viewport and projection match the new size.
    kUpdate(m_context);
    MakeCurrent();
    SetupGL();
    DoneCurrent();
}

void COpenGLWidgetBase::NotifyMoveToWindow(INativeEvent& event)
{
    CWidget::NotifyMoveToWindow(event);
    if (m_context)
    {
        kUpdate(m_context);
    }
}

void COpenGLWidgetBase::OnDestroyNative(INativeEvent& event)
{
    // The context keeps no reference to the view: it must not reach the view once the view goes.
    if (m_context)
    {
        kClearDrawable(m_context);
    }
    if (m_view)
    {
        // Later lockFocus calls on the view then take the default path.
        object_setInstanceVariable(m_view, kWidgetMemberVariable, nullptr);
    }
    CWidget::OnDestroyNative(event);
}

} // namespace Orvik::GUI::OpenGL
