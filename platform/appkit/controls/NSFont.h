#pragma once

#include "platform/appkit/views/AppKit.h"

struct CTFont;

// Provides: the bridge between NSFont objects and the graphics stand-in's CoreText fonts, which on the
// platform are one and the same object.

namespace Cocoa
{

// A new NSFont (retained) over the CoreText font, which it retains; null for null.
id NSFontCreateWithCTFont(const CTFont* font);
// The CoreText font of an NSFont; null for anything else.
const CTFont* NSFontGetCTFont(id font);

} // namespace Cocoa
