/*
 * Renders OpenGL offscreen and copies the result into a window's backing. Egl opens one
 * surfaceless EGL display for the whole process, picks a configuration and resolves the
 * framebuffer entry points; every later call reads that shared state. A pixel format keeps only
 * depth and stencil sizes, which a context copies when it creates its EGL context.
 * makeCurrentContext binds the context with no surface and builds or refits a framebuffer object
 * the size of the view. flushBuffer reads that framebuffer back and writes the visible rows,
 * flipped, into the window backing, with g_current recording which context is current.
 */
#include "platform/gl/OpenGL.h"

#include "platform/appkit/foundation/ObjectBody.h"
#include "platform/appkit/views/Internals.h"
#include "platform/appkit/windows/Presenter.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace Cocoa
{

namespace
{

// The framebuffer calls are not part of OpenGL 1.x: they are looked up from the driver once.
struct FramebufferCalls
{
    // Each pointer is filled by Lookup inside Egl. A null one makes Complete false, and EGL is
    // then given up entirely.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    bool Complete() const
    {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
               genRenderbuffers && deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
               checkFramebufferStatus;
    }
};

// eglGetProcAddress returns a generic function pointer, and the cast gives it the exact type of
// the field it is stored in.
template <class F> void Lookup(F& function, const char* name)
{
    function = reinterpret_cast<F>(eglGetProcAddress(name));
}

// The EGL display every context lives on: Mesa's surfaceless platform, initialised once; null when there is
// no such EGL.
struct EglState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    FramebufferCalls calls;
};

// Returns the shared state, or nullptr when any step failed. The set-up runs once per process
// under call_once, so a failure is final and later calls never retry. state is written only after
// every step has succeeded, so a partial set-up is never returned.
const EglState* Egl()
{
    static EglState state;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                           eglGetProcAddress("eglGetPlatformDisplayEXT"));
                       if (!getPlatformDisplay)
                       {
                           return;
                       }
                       EGLDisplay display =
                           getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                       EGLint major = 0;
                       EGLint minor = 0;
                       if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
                       {
                           return;
                       }
                       // Contexts draw into their own framebuffers only: any configuration serves, or none at
                       // all.
                       const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                                    EGL_OPENGL_BIT, EGL_NONE};
                       EGLConfig config = EGL_NO_CONFIG_KHR;
                       EGLint count = 0;
                       // EGL keeps the bound API per thread, so this binding applies on the thread
                       // that runs the set-up. If binding fails, the display is terminated.
                       if (!eglBindAPI(EGL_OPENGL_API))
                       {
                           eglTerminate(display);
                           return;
                       }
                       // A failed or empty choice leaves EGL_NO_CONFIG_KHR, which is passed on
                       // unchanged to eglCreateContext.
                       if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
                       {
                           config = EGL_NO_CONFIG_KHR;
                       }
                       FramebufferCalls calls;
                       Lookup(calls.genFramebuffers, "glGenFramebuffers");
                       Lookup(calls.deleteFramebuffers, "glDeleteFramebuffers");
                       Lookup(calls.bindFramebuffer, "glBindFramebuffer");
                       Lookup(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer");
                       Lookup(calls.genRenderbuffers, "glGenRenderbuffers");
                       Lookup(calls.deleteRenderbuffers, "glDeleteRenderbuffers");
                       Lookup(calls.bindRenderbuffer, "glBindRenderbuffer");
                       Lookup(calls.renderbufferStorage, "glRenderbufferStorage");
                       Lookup(calls.checkFramebufferStatus, "glCheckFramebufferStatus");
                       // Without every framebuffer call a context would have nowhere to draw, so
                       // the display is terminated and EGL stays unavailable.
                       if (!calls.Complete())
                       {
                           eglTerminate(display);
                           return;
                       }
                       state.display = display;
                       state.config = config;
                       state.calls = calls;
                   });
    return state.display == EGL_NO_DISPLAY ? nullptr : &state;
}

struct PixelFormatBody
{
    // Clamped while parsing: depth to at most 32 bits, stencil to at most 8.
    int depthBits = 0;
    int stencilBits = 0;
};
using PixelFormat = Private::TObjectBody<PixelFormatBody>;

struct ContextBody
{
    EGLContext context = EGL_NO_CONTEXT;
    int depthBits = 0;
    int stencilBits = 0;
    id view = nullptr; // not retained: the view's owner clears it (clearDrawable) before the view goes
    // Stays 0 until the first FitFramebuffer. colour and depth are renderbuffers attached to it,
    // and width and height are the size their storage was last given.
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool stale = true; // the framebuffer is to be fitted to the view at the next makeCurrentContext

    // Egl() cannot be null here, since a context is only created after Egl() succeeded. If the
    // context is current on this thread, it is released from the thread before it is destroyed.
    ~ContextBody()
    {
        if (context != EGL_NO_CONTEXT)
        {
            const EglState* egl = Egl();
            if (eglGetCurrentContext() == context)
            {
                eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            // The framebuffer and its buffers go with the context.
            eglDestroyContext(egl->display, context);
        }
    }
};
using Context = Private::TObjectBody<ContextBody>;

Class g_pixelFormat = nullptr;
Class g_context = nullptr;
id g_current = nullptr; // the current NSOpenGLContext of the main thread, not retained

// ---- NSOpenGLPixelFormat

// Attributes followed by a value.
bool TakesValue(NSOpenGLPixelFormatAttribute attribute)
{
    switch (attribute)
    {
    case NSOpenGLPFAColorSize:
    case NSOpenGLPFAAlphaSize:
    case NSOpenGLPFADepthSize:
    case NSOpenGLPFAStencilSize:
    case NSOpenGLPFASampleBuffers:
    case NSOpenGLPFASamples:
        return true;
    default:
        return false;
    }
}

bool IsFlag(NSOpenGLPixelFormatAttribute attribute)
{
    return attribute == NSOpenGLPFADoubleBuffer || attribute == NSOpenGLPFANoRecovery ||
           attribute == NSOpenGLPFAAccelerated;
}

// Walks the zero-terminated list. Attributes that take a value consume two entries, flags consume
// one, and any other attribute releases self and gives nil. Example: {DepthSize, 40, DoubleBuffer,
// 0} stores depthBits 32 (clamped), skips the flag and stops at index 3.
id PixelFormatInitWithAttributes(id self, SEL, const NSOpenGLPixelFormatAttribute* attributes)
{
    auto& body = PixelFormat::Of(self);
    // A list of a few dozen entries at most; a longer one is taken as unterminated.
    constexpr int kMaxEntries = 64;
    int i = 0;
    while (attributes && attributes[i] != 0)
    {
        NSOpenGLPixelFormatAttribute attribute = attributes[i];
        // An entry at index 64 or beyond ends parsing with nil, which bounds the walk when the
        // list has no terminator in reach.
        if (i >= kMaxEntries || (!TakesValue(attribute) && !IsFlag(attribute)))
        {
            Release(self);
            return nullptr;
        }
        if (TakesValue(attribute))
        {
            // The value is always consumed together with its attribute, so a value of 0 is never
            // taken as the terminator.
            uint32_t value = attributes[i + 1];
            if (attribute == NSOpenGLPFADepthSize)
            {
                body.depthBits = static_cast<int>(std::min<uint32_t>(value, 32));
            }
            else if (attribute == NSOpenGLPFAStencilSize)
            {
                body.stencilBits = static_cast<int>(std::min<uint32_t>(value, 8));
            }
            i += 2;
        }
        else
        {
            i += 1;
        }
    }
    // Checked after the walk: a null list or a missing EGL also gives nil.
    if (!attributes || !Egl())
    {
        Release(self);
        return nullptr;
    }
    return self;
}

// ---- NSOpenGLContext

id ContextInitWithFormat(id self, SEL, id format, id share)
{
    const EglState* egl = Egl();
    // Only an NSOpenGLPixelFormat is accepted as the format. A share object of any other class is
    // ignored, and the context is then created unshared.
    if (!egl || !format || !IsKindOf(format, g_pixelFormat))
    {
        Release(self);
        return nullptr;
    }
    auto& body = Context::Of(self);
    EGLContext shared = share && IsKindOf(share, g_context) ? Context::Of(share).context : EGL_NO_CONTEXT;
    // No version asked for: Mesa then gives a compatibility profile, which immediate mode needs.
    const EGLint attributes[] = {EGL_NONE};
    body.context = eglCreateContext(egl->display, egl->config, shared, attributes);
    if (body.context == EGL_NO_CONTEXT)
    {
        Release(self);
        return nullptr;
    }
    // The sizes are copied, and the format is not retained by the context.
    body.depthBits = PixelFormat::Of(format).depthBits;
    body.stencilBits = PixelFormat::Of(format).stencilBits;
    return self;
}

void ContextDealloc(id self, SEL)
{
    // Clearing g_current keeps currentContext and flushBuffer from handing out or comparing
    // against this object once it is gone.
    if (g_current == self)
    {
        g_current = nullptr;
    }
    Private::kDeallocMsg.Super(self, NSObjectClass());
}

// The view's size in whole pixels, as its window's backing has them.
void ViewPixelSize(id view, int* width, int* height)
{
    // A null view gives 0 × 0. Sizes round up, so 300.5 × 200 gives 301 × 200, and negative sizes
    // become 0.
    NSRect frame = view ? Private::kFrame(view) : NSZeroRect;
    *width = std::max(0, static_cast<int>(std::ceil(frame.size.width)));
    *height = std::max(0, static_cast<int>(std::ceil(frame.size.height)));
}

// With the context current: a framebuffer the size of the view, bound for drawing.
void FitFramebuffer(ContextBody& body)
{
    // Requires Egl() to be non-null and this context to be current, because the calls act on the
    // current context.
    const FramebufferCalls& gl = Egl()->calls;
    int width = 0;
    int height = 0;
    ViewPixelSize(body.view, &width, &height);
    // Never below 1 × 1, so storage is allocated even for a null or empty view.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // When the size is unchanged and stale is clear, the framebuffer is only rebound. setView: and
    // update set stale, which forces the storage to be reallocated even at the same size.
    if (body.framebuffer && !body.stale && width == body.width && height == body.height)
    {
        gl.bindFramebuffer(GL_FRAMEBUFFER, body.framebuffer);
        return;
    }
    bool first = !body.framebuffer;
    // Names are generated once per context; later refits reuse them and replace only the storage.
    if (first)
    {
        gl.genFramebuffers(1, &body.framebuffer);
        gl.genRenderbuffers(1, &body.colour);
        gl.genRenderbuffers(1, &body.depth);
    }
    gl.bindRenderbuffer(GL_RENDERBUFFER, body.colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // The combined depth-stencil buffer is always allocated but attached only when the format
    // asked for depth or stencil bits.
    gl.bindRenderbuffer(GL_RENDERBUFFER, body.depth);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.bindFramebuffer(GL_FRAMEBUFFER, body.framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, body.colour);
    if (body.depthBits > 0 || body.stencilBits > 0)
    {
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, body.depth);
    }
    // A context's viewport starts as its first drawable; later sizes are the owner's to apply.
    if (first)
    {
        glViewport(0, 0, width, height);
    }
    body.width = width;
    body.height = height;
    body.stale = false;
}

// If eglMakeCurrent fails, nothing changes: g_current keeps its old value and no framebuffer is
// fitted. On success the framebuffer is fitted at once, so drawing after this call lands in it.
void ContextMakeCurrent(id self, SEL)
{
    auto& body = Context::Of(self);
    const EglState* egl = Egl();
    if (!eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, body.context))
    {
        return;
    }
    g_current = self;
    FitFramebuffer(body);
}

// Works even when EGL never initialised, and clears g_current either way.
void ClassClearCurrent(id, SEL)
{
    if (const EglState* egl = Egl())
    {
        eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    g_current = nullptr;
}

id ClassCurrentContext(id, SEL)
{
    // Returned as recorded, without retaining it.
    return g_current;
}

void ContextSetView(id self, SEL, id view)
{
    auto& body = Context::Of(self);
    // The view is stored without retaining it. Setting stale makes the next makeCurrentContext
    // refit the framebuffer to this view.
    body.view = view;
    body.stale = true;
}

id ContextView(id self, SEL)
{
    return Context::Of(self).view;
}

void ContextClearDrawable(id self, SEL)
{
    // With no view, the next refit is 1 × 1 and flushBuffer finds no window to copy into.
    ContextSetView(self, nullptr, nullptr);
}

void ContextUpdate(id self, SEL)
{
    // Has no effect until the next makeCurrentContext; until then the framebuffer keeps its size.
    Context::Of(self).stale = true;
}

// The framebuffer goes into the window's backing under the view, clipped to what shows of the view: GL rows
// run from the bottom, the backing's from the top. The copy is straight into the memory, so it lands in the
// same place whatever drawing transform the window's context has at the time.
void ContextFlushBuffer(id self, SEL)
{
    auto& body = Context::Of(self);
    id window = body.view ? objc_msgSend<id>(body.view, sel_registerName("window")) : nullptr;
    int backingWidth = 0;
    int backingHeight = 0;
    uint32_t* backing = window ? Private::WindowBacking(window, &backingWidth, &backingHeight) : nullptr;
    // Returns early when there is no view in a window with a backing, when makeCurrentContext has
    // not fitted a framebuffer yet, or when another context is current. glReadPixels reads from
    // the current context, so this context must be the current one.
    if (!backing || body.framebuffer == 0 || g_current != self)
    {
        return;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(body.width) * static_cast<size_t>(body.height));
    Egl()->calls.bindFramebuffer(GL_FRAMEBUFFER, body.framebuffer);
    // Each row of 4-byte pixels already ends on a 4-byte boundary, so rows arrive without padding,
    // width × 4 bytes each, matching the vector's layout.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, body.width, body.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

    // The view's pixel rectangle and its visible part, in base coordinates (y up).
    NSRect where = Private::ViewRectToBase(body.view, NSMakeRect(0, 0, body.width, body.height));
    NSRect visible = NSIntersectionRect(Private::VisibleRectInBase(body.view),
                                        NSMakeRect(0, 0, backingWidth, backingHeight));
    // left and bottom place the framebuffer's first pixel. x0..x1 and y0..y1 are the whole pixels
    // inside the visible part, which is already clipped to the backing, so no write falls outside
    // it.
    int left = static_cast<int>(std::floor(where.origin.x));
    int bottom = static_cast<int>(std::floor(where.origin.y));
    int x0 = static_cast<int>(std::ceil(visible.origin.x));
    int x1 = static_cast<int>(std::floor(NSMaxX(visible)));
    int y0 = static_cast<int>(std::ceil(visible.origin.y));
    int y1 = static_cast<int>(std::floor(NSMaxY(visible)));
    for (int y = y0; y < y1; ++y)
    {
        // Base y counts upward like GL rows, but backing rows count from the top. Example: in a
        // backing 400 high with the view's bottom at y 50, base row 50 is GL row 0 and backing row
        // 349.
        int glRow = y - bottom;
        if (glRow < 0 || glRow >= body.height)
        {
            continue;
        }
        // Columns are clipped to the framebuffer as well; from - left is the column within the GL
        // row.
        int from = std::max(x0, left);
        int to = std::min(x1, left + body.width);
        if (from >= to)
        {
            continue;
        }
        uint32_t* out =
            backing + static_cast<size_t>(backingHeight - 1 - y) * static_cast<size_t>(backingWidth);
        const uint32_t* in = pixels.data() + static_cast<size_t>(glRow) * static_cast<size_t>(body.width);
        std::memcpy(out + from, in + (from - left), static_cast<size_t>(to - from) * 4);
    }
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->Drawn(window);
    }
}

// Registers both classes once under call_once, after NSApplicationLoad, and sets the globals
// inside it. Callers through NSOpenGLPixelFormatClass and NSOpenGLContextClass therefore see the
// globals set once Install returns.
Class Install()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            NSApplicationLoad();
            Class format = PixelFormat::Define(NSObjectClass(), "NSOpenGLPixelFormat");
            Private::AddMethod(format, "initWithAttributes:", PixelFormatInitWithAttributes, "@@:^I");
            objc_registerClassPair(format);
            g_pixelFormat = format;

            Class context = Context::Define(NSObjectClass(), "NSOpenGLContext");
            Private::AddMethod(context, "initWithFormat:shareContext:", ContextInitWithFormat, "@@:@@");
            Private::AddMethod(context, "dealloc", ContextDealloc, "v@:");
            Private::AddMethod(context, "makeCurrentContext", ContextMakeCurrent, "v@:");
            Private::AddClassMethod(context, "clearCurrentContext", ClassClearCurrent, "v@:");
            Private::AddClassMethod(context, "currentContext", ClassCurrentContext, "@@:");
            Private::AddMethod(context, "setView:", ContextSetView, "v@:@");
            Private::AddMethod(context, "view", ContextView, "@@:");
            Private::AddMethod(context, "clearDrawable", ContextClearDrawable, "v@:");
            Private::AddMethod(context, "update", ContextUpdate, "v@:");
            Private::AddMethod(context, "flushBuffer", ContextFlushBuffer, "v@:");
            objc_registerClassPair(context);
            g_context = context;
        });
    return g_pixelFormat;
}

} // namespace

Class NSOpenGLPixelFormatClass()
{
    Install();
    return g_pixelFormat;
}

Class NSOpenGLContextClass()
{
    Install();
    return g_context;
}

} // namespace Cocoa
