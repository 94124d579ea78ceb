#pragma once

#include "platform/graphics/CoreGraphics.h"

// The CoreText calls of the graphics layer, on Pango with fontconfig and FreeType.
// - A font is a face name and a size in user-space units (not points at a screen resolution) with italic and
//   bold traits. A name that fontconfig does not know falls back to the default face. A size that is 0,
//   negative, not finite or above 2000 makes a font that measures every text as empty and draws nothing.
// - A line is one run of text with one font, one colour and an underline style, laid out left to right. Its
//   typographic bounds are the advance width and the ascent and descent of the font; it is drawn at the
//   context's text position through the text matrix, glyphs upright in a y-up text space.
// - Hinting is off, so a line measures the same in every context and at every transformation.

struct CTFont;
typedef const CTFont* CTFontRef;
struct CTLine;
typedef const CTLine* CTLineRef;
struct CFAttributedString;
typedef const CFAttributedString* CFAttributedStringRef;

typedef uint32_t CTFontSymbolicTraits;
inline constexpr CTFontSymbolicTraits kCTFontItalicTrait = 1u << 0;
inline constexpr CTFontSymbolicTraits kCTFontBoldTrait = 1u << 1;

inline constexpr int32_t kCTUnderlineStyleNone = 0;
inline constexpr int32_t kCTUnderlineStyleSingle = 1;

// The attribute dictionary of an attributed string, as a record: the font, the foreground colour (both
// retained by the string, either may be null) and the underline style.
struct CTStringAttributes
{
    CTFontRef font = nullptr;
    CGColorRef foregroundColor = nullptr;
    int32_t underlineStyle = kCTUnderlineStyleNone;
};

// A font of the named face; null for a null name. The matrix is not supported and must be null.
CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform* matrix);
// A copy whose traits selected by the mask are replaced by those given; size 0 keeps the size.
CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size, const CGAffineTransform* matrix,
                                             CTFontSymbolicTraits traits, CTFontSymbolicTraits mask);
CGFloat CTFontGetSize(CTFontRef font);
CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font);
// The family name of the face that fontconfig picked for the font; the caller releases it.
CFStringRef CTFontCopyFamilyName(CTFontRef font);
// The user-interface font of the system: "Sans" at 13 units; the caller releases it.
CTFontRef CTFontCreateUIFontForLanguage(uint32_t uiType, CGFloat size, CFStringRef language);

CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef allocator, CFStringRef string,
                                               const CTStringAttributes* attributes);

// Null for a null string or one without a font.
CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string);
// The advance width; ascent, descent and leading through the pointers that are not null.
double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent, CGFloat* leading);
// The box of the inked pixels relative to the text origin, y upwards.
CGRect CTLineGetImageBounds(CTLineRef line, CGContextRef context);
// Draws the line with its baseline origin at the text position.
void CTLineDraw(CTLineRef line, CGContextRef context);
