#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"
#include "graphics/surfaces/TextFormat.h"

#include "core/events/Command.h"
#include "core/values/Value.h"

namespace Orvik::Graphics
{

class IFont;

// The element that shows one text value: the current text of a text source in its own font, colour, format
// and optional background, sizing itself to the text when asked. A text change fires the redraw event, then
// re-measures. The text source is not owned and must outlive the drawer; the font is a clone it owns.
class CTextDrawer : public C2DGraphicsBase
{
public:
    explicit CTextDrawer(Core::TIConstValue<const char*>& text);
    ~CTextDrawer() override;

    void Draw(IDrawSurface& surface, const ISimple2DRegion* area) override;
    // True for every point.
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return m_transparent; }

    IFont* GetFont() { return m_font; }
    // Keeps a clone of the font (always, even an equal one), fires the redraw event and re-measures.
    void SetFont(IFont& font);
    CTextFormat GetTextFormat() const { return m_format; }
    // Stores the format (always), fires the redraw event and re-measures.
    void SetTextFormat(const CTextFormat& format);
    CRGBColor GetTextColor() const { return m_textColor; }
    void SetTextColor(const CRGBColor& color);
    void SetBackgroundColor(const CRGBColor& color);
    // True draws no background.
    void SetTransparent(bool transparent);
    void SetAutoSize(bool width, bool height);
    void SetAutoSizeBoth(bool autoSize);
    // The extent of the current text with the drawer's font and format.
    Core::C2DSize MeasureText(int widthLimit, IDrawSurface* surface);

private:
    void UpdateSize();
    void OnTextChanged();

    Core::TIConstValue<const char*>& m_text;
    IFont* m_font;
    CTextFormat m_format;
    CRGBColor m_textColor;
    CRGBColor m_backgroundColor;
    bool m_transparent = false;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    Core::TCommand<CTextDrawer> m_textListener{this, &CTextDrawer::OnTextChanged};
};

} // namespace Orvik::Graphics
