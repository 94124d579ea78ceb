#pragma once

#include "platform/appkit/views/AppKit.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Provides: NSOpenGLPixelFormat and NSOpenGLContext of the AppKit stand-in, and OpenGL 1.x with GLU.
//
// NSOpenGLPixelFormat answers -initWithAttributes: (a list of NSOpenGLPixelFormatAttribute ending in 0; the
// attributes below that take a value are followed by it; nil for an unknown attribute or when no GL is to be
// had). NSOpenGLContext answers -initWithFormat:shareContext:, -makeCurrentContext, +clearCurrentContext,
// +currentContext, -setView:, -view, -clearDrawable, -update and -flushBuffer.
//
// A context renders offscreen (EGL without a surface, Mesa's software renderer) into a framebuffer the size
// of its view, made current with the context. flushBuffer copies what was drawn into the view's window
// backing under the view (clipped to what shows of it), which is what the screen and screenshots show alike.
// The buffer is single: double buffering and multisampling are accepted and ignored. Main thread, like the
// views.

namespace Cocoa
{

using NSOpenGLPixelFormatAttribute = uint32_t;
enum : NSOpenGLPixelFormatAttribute
{
    NSOpenGLPFADoubleBuffer = 5,
    NSOpenGLPFAColorSize = 8,
    NSOpenGLPFAAlphaSize = 11,
    NSOpenGLPFADepthSize = 12,
    NSOpenGLPFAStencilSize = 13,
    NSOpenGLPFASampleBuffers = 55,
    NSOpenGLPFASamples = 56,
    NSOpenGLPFANoRecovery = 72,
    NSOpenGLPFAAccelerated = 73,
};

Class NSOpenGLPixelFormatClass();
Class NSOpenGLContextClass();

} // namespace Cocoa
