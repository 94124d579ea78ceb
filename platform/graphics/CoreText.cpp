/*
 * Implements the CoreText font, attributed-string and line calls on Pango and Cairo. A font keeps
 * its name, size and traits, builds one Pango font description and marks the sizes it will not
 * draw. An attributed string copies its text and retains its font and colour. A line retains its
 * font and is measured once, when it is created, through the anti-aliased layout. It caches one
 * Pango layout per anti-aliasing mode, and every layout comes from two shared contexts on one
 * process-wide font map. Drawing reuses the cached layout and applies the context's text position
 * and text matrix inside BeginDrawing and EndDrawing.
 */
#include "platform/graphics/CoreText.h"
#include "platform/graphics/Objects.h"

#include <cmath>

namespace
{

// Glyphs are rendered as masks of about their size: larger fonts would cost tens of megabytes per glyph.
constexpr double kMaxFontSize = 2000;
// Used by CTFontCreateUIFontForLanguage whenever it is given a size of 0 or less.
constexpr double kUIFontSize = 13;
// Set in the description for an empty name, and returned by CTFontCopyFamilyName when no font can
// be loaded.
constexpr const char* kDefaultFamily = "Sans";

PangoFontMap* FontMap()
{
    // Created on the first call and kept for the life of the process; every context and every
    // family lookup shares this one map.
    static PangoFontMap* fontMap = pango_cairo_font_map_new();
    return fontMap;
}

// One Pango context per anti-aliasing mode, both without hinting so that text measures alike everywhere.
PangoContext* TextContext(bool antialias)
{
    // Slot 0 holds the context without anti-aliasing and slot 1 the anti-aliased one; each is made
    // on first request and kept.
    static PangoContext* contexts[2] = {nullptr, nullptr};
    PangoContext*& context = contexts[antialias ? 1 : 0];
    if (context == nullptr)
    {
        context = pango_font_map_create_context(FontMap());
        // Glyph positions stay fractional, so advances scale with the size instead of snapping to
        // whole units.
        pango_context_set_round_glyph_positions(context, FALSE);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        pango_cairo_context_set_font_options(context, options);
        // Pango keeps its own copy of the options, so they are destroyed at once.
        cairo_font_options_destroy(options);
    }
    return context;
}

CTFontRef MakeFont(const std::string& name, double size, CTFontSymbolicTraits traits)
{
    auto* font = new CTFont;
    font->name = name;
    font->size = size;
    font->traits = traits;
    // A size whose Pango units fall below 1 (0.0005 × 1024 ≈ 0.5), a NaN or infinite size, and any
    // size above 2000 all make the font undrawable.
    font->drawable = std::isfinite(size) && size * PANGO_SCALE >= 1 && size <= kMaxFontSize;
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, name.empty() ? kDefaultFamily : name.c_str());
    // An undrawable font still gets a description of one unit, while CTFontGetSize keeps reporting
    // the size it was asked for.
    pango_font_description_set_absolute_size(font->description,
                                             font->drawable ? size * PANGO_SCALE : PANGO_SCALE);
    // Only the bold and italic bits choose the face.
    pango_font_description_set_weight(
        font->description, (traits & kCTFontBoldTrait) != 0 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(
        font->description, (traits & kCTFontItalicTrait) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return font;
}

PangoLayout* MakeLayout(const CTLine& line, bool antialias)
{
    PangoLayout* layout = pango_layout_new(TextContext(antialias));
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_font_description(layout, line.font->description);
    pango_layout_set_text(layout, line.text.data(), static_cast<int>(line.text.size()));
    // Every style other than none, not just single, draws a single underline.
    if (line.underlineStyle != kCTUnderlineStyleNone)
    {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference to the list, so this one is dropped.
        pango_attr_list_unref(attributes);
    }
    return layout;
}

} // namespace

CTFont::~CTFont()
{
    pango_font_description_free(description);
}

CFAttributedString::~CFAttributedString()
{
    // Either attribute may be null, so each is released only when present.
    if (attributes.font != nullptr)
        CFRelease(attributes.font);
    if (attributes.foregroundColor != nullptr)
        CFRelease(attributes.foregroundColor);
}

CTLine::~CTLine()
{
    for (PangoLayout* layout : layouts)
        if (layout != nullptr)
            g_object_unref(layout);
    // The font is never null here: CTLineCreateWithAttributedString makes no line for a string
    // without a font.
    CFRelease(font);
}

CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform*)
{
    if (name == nullptr)
        return nullptr;
    // A new font starts with no traits.
    return MakeFont(name->text, size, 0);
}

CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size, const CGAffineTransform*,
                                             CTFontSymbolicTraits traits, CTFontSymbolicTraits mask)
{
    if (font == nullptr)
        return nullptr;
    const CTFontSymbolicTraits known = kCTFontItalicTrait | kCTFontBoldTrait;
    // Example: traits italic|bold (3), new traits 0, mask bold (2): (3 & ~2) | (0 & 2) = 1, so
    // only italic remains; bits other than italic and bold are dropped.
    const CTFontSymbolicTraits merged = ((font->traits & ~mask) | (traits & mask)) & known;
    // Only exactly 0 keeps the old size; a negative size is passed on and gives an undrawable
    // font.
    return MakeFont(font->name, size == 0 ? font->size : size, merged);
}

CGFloat CTFontGetSize(CTFontRef font)
{
    return font != nullptr ? font->size : 0;
}

CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font)
{
    return font != nullptr ? font->traits : 0;
}

CFStringRef CTFontCopyFamilyName(CTFontRef font)
{
    if (font == nullptr)
        return nullptr;
    std::string family = font->name.empty() ? kDefaultFamily : font->name;
    // Loading resolves the description to the face that is actually installed, so the family
    // returned can differ from the name that was asked for.
    PangoFont* loaded = pango_font_map_load_font(FontMap(), TextContext(true), font->description);
    if (loaded != nullptr)
    {
        PangoFontDescription* described = pango_font_describe(loaded);
        if (const char* name = pango_font_description_get_family(described))
            family = name;
        pango_font_description_free(described);
        g_object_unref(loaded);
    }
    return CFStringCreateWithCString(kCFAllocatorDefault, family.c_str(), kCFStringEncodingUTF8);
}

CTFontRef CTFontCreateUIFontForLanguage(uint32_t, CGFloat size, CFStringRef)
{
    // The UI type and the language are not used; a positive size is kept as given.
    return MakeFont(kDefaultFamily, size > 0 ? size : kUIFontSize, 0);
}

CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef, CFStringRef string,
                                               const CTStringAttributes* attributes)
{
    if (string == nullptr)
        return nullptr;
    auto* attributed = new CFAttributedString;
    attributed->text = string->text;
    if (attributes != nullptr)
    {
        // The record is copied and then both references are retained, so the string owns them
        // until its destructor.
        attributed->attributes = *attributes;
        CFRetain(attributes->font);
        CFRetain(attributes->foregroundColor);
    }
    return attributed;
}

CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string)
{
    if (string == nullptr || string->attributes.font == nullptr)
        return nullptr;
    auto* line = new CTLine;
    line->text = string->text;
    // Retained so that the line keeps its font after the attributed string is released.
    line->font = static_cast<CTFontRef>(CFRetain(string->attributes.font));
    line->underlineStyle = string->attributes.underlineStyle;
    // Without a colour the line keeps its default opaque black.
    if (string->attributes.foregroundColor != nullptr)
        for (int i = 0; i < 4; ++i)
            line->color[i] = string->attributes.foregroundColor->rgba[i];
    // An undrawable font or empty text leaves width, ascent, descent and ink at 0 and builds no
    // layout.
    if (!line->font->drawable || line->text.empty())
        return line;
    PangoLayout* layout = line->Layout(true);
    PangoRectangle logical;
    // Lines are always measured with the anti-aliased layout; hinting is off in both contexts, so
    // the other mode measures the same.
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), &line->ink, &logical);
    line->width = static_cast<double>(logical.width) / PANGO_SCALE;
    // Pango's y grows downwards: logical.y = -12288 and height 15360 at 1024 units per point give
    // an ascent of 12 and a descent of 3.
    line->ascent = static_cast<double>(-logical.y) / PANGO_SCALE;
    line->descent = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
    return line;
}

PangoLayout* CTLine::Layout(bool antialias) const
{
    // The layouts are mutable, so a const line can fill its cache on first use.
    PangoLayout*& layout = layouts[antialias ? 1 : 0];
    if (layout == nullptr)
        layout = MakeLayout(*this, antialias);
    return layout;
}

double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent, CGFloat* leading)
{
    if (ascent != nullptr)
        *ascent = line != nullptr ? line->ascent : 0;
    if (descent != nullptr)
        *descent = line != nullptr ? line->descent : 0;
    // Leading is always reported as 0.
    if (leading != nullptr)
        *leading = 0;
    return line != nullptr ? line->width : 0;
}

CGRect CTLineGetImageBounds(CTLineRef line, CGContextRef)
{
    if (line == nullptr)
        return CGRectMake(0, 0, 0, 0);
    const double scale = PANGO_SCALE;
    // Ink y points down from the baseline: ink.y = -10240 with height 12288 gives y = -2 and
    // height 12, so the box runs from 2 below the baseline to 10 above it.
    return CGRectMake(line->ink.x / scale, -(line->ink.y + line->ink.height) / scale, line->ink.width / scale,
                      line->ink.height / scale);
}

namespace
{

// Whether the line, at the context's text position, can reach the clip. Cairo keeps glyph positions in 24.8
// fixed point: a line placed 2^23 device pixels away or more would wrap into view, so a line that cannot show
// is not handed to it (nor one at a NaN position).
bool ReachesClip(const CTLine& line, CGContextRef context)
{
    const CGAffineTransform& m = context->textMatrix;
    const double ink = (std::fabs(line.ink.x) + std::fabs(line.ink.y) + line.ink.width + line.ink.height) /
                       static_cast<double>(PANGO_SCALE);
    // This bounds how far any part of the line can lie from the text position: the sum of the
    // absolute matrix entries bounds the stretch. Example: width 100, ascent 12, descent 3, ink 30
    // under the identity give 145 × 2 + 2 = 292.
    const double reach = (std::fabs(line.width) + line.ascent + line.descent + ink) *
                             (std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d)) +
                         2.0;
    double x1, y1, x2, y2;
    cairo_clip_extents(context->cairo, &x1, &y1, &x2, &y2);
    const CGPoint p = context->textPosition;
    // Every comparison with a NaN position is false, so such a line is reported as out of reach.
    return p.x >= x1 - reach && p.x <= x2 + reach && p.y >= y1 - reach && p.y <= y2 + reach;
}

} // namespace

void CTLineDraw(CTLineRef line, CGContextRef context)
{
    if (line == nullptr || context == nullptr || !line->font->drawable || line->text.empty())
        return;
    const CGAffineTransform& m = context->textMatrix;
    // A non-finite or singular text matrix (zero determinant) draws nothing, because a singular
    // matrix would put the cairo_t into an error state.
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        m.a * m.d - m.b * m.c == 0)
        return;
    if (!ReachesClip(*line, context))
        return;
    // The layout follows the context's current anti-aliasing setting.
    PangoLayout* layout = line->Layout(context->state.antialias);
    cairo_t* cairo = context->cairo;
    // BeginDrawing comes before any Cairo call and EndDrawing after the restore, so the write-back
    // sees the finished pixels.
    context->BeginDrawing();
    cairo_save(cairo);
    cairo_translate(cairo, context->textPosition.x, context->textPosition.y);
    cairo_matrix_t textMatrix;
    // The translation stays 0 because the text position was already applied by the translate
    // above.
    cairo_matrix_init(&textMatrix, m.a, m.b, m.c, m.d, 0, 0);
    cairo_transform(cairo, &textMatrix);
    // Glyph space is y-up in CoreText and y-down in Pango.
    cairo_scale(cairo, 1, -1);
    cairo_new_path(cairo);
    // pango_cairo_show_layout_line puts the baseline origin at the current point, so the point is
    // set to the translated origin.
    cairo_move_to(cairo, 0, 0);
    cairo_set_source_rgba(cairo, line->color[0], line->color[1], line->color[2],
                          line->color[3] * context->state.alpha);
    pango_cairo_show_layout_line(cairo, pango_layout_get_line_readonly(layout, 0));
    // The restore undoes the translate, transform, flip and source, so later drawing does not
    // inherit them.
    cairo_restore(cairo);
    context->EndDrawing();
}
