/*
 * Draws a text value and keeps the element sized to it. Changes that can alter the extent (text,
 * font, format, auto-size flags) end in UpdateSize, while colour and transparency changes only
 * fire the redraw event.
 */
#include "graphics/text/TextDrawer.h"

#include "graphics/fonts/FontManager.h"
#include "graphics/surfaces/DrawSurface.h"

namespace Orvik::Graphics
{

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>& text)
    : m_text(text), m_font(GetDefaultFont()->Clone())
{
    // Without this listener a changed text would neither redraw nor re-measure; the destructor
    // removes it because the text source outlives the drawer.
    m_text.GetValueChangedEvent()->AddListener(&m_textListener);
    UpdateSize();
}

CTextDrawer::~CTextDrawer()
{
    m_text.GetValueChangedEvent()->RemoveListener(&m_textListener);
    delete m_font;
}

void CTextDrawer::Draw(IDrawSurface& surface, const ISimple2DRegion*)
{
    const Core::C2DRectangle whole(Core::C2DPoint(0, 0), GetSize());
    // The save here and the restore at the end keep this drawer's colour, font and background mode
    // from carrying over to later drawing on the same surface.
    surface.SaveState();
    surface.SetColor(m_textColor);
    surface.SetTransparentBackground(m_transparent);
    surface.SelectFont(*m_font);
    if (!m_transparent)
    {
        surface.SetFillColor(m_backgroundColor);
        surface.FillRectangle(whole);
    }
    surface.DrawText(m_text.GetValue(), whole, m_format);
    surface.RestoreState();
}

void CTextDrawer::SetFont(IFont& font)
{
    // Cloning before deleting keeps a call with the drawer's own font working, since deleting
    // first would clone freed memory.
    IFont* clone = font.Clone();
    delete m_font;
    m_font = clone;
    FireRedraw();
    UpdateSize();
}

void CTextDrawer::SetTextFormat(const CTextFormat& format)
{
    m_format = format;
    FireRedraw();
    UpdateSize();
}

void CTextDrawer::SetTextColor(const CRGBColor& color)
{
    if (color.Equals(m_textColor))
        return;
    m_textColor = color;
    FireRedraw();
}

void CTextDrawer::SetBackgroundColor(const CRGBColor& color)
{
    if (color.Equals(m_backgroundColor))
        return;
    m_backgroundColor = color;
    FireRedraw();
}

void CTextDrawer::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    FireRedraw();
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    if (width == m_autoWidth && height == m_autoHeight)
        return;
    m_autoWidth = width;
    m_autoHeight = height;
    UpdateSize();
}

void CTextDrawer::SetAutoSizeBoth(bool autoSize)
{
    if (autoSize == m_autoWidth && m_autoWidth == m_autoHeight)
        return;
    m_autoWidth = autoSize;
    m_autoHeight = autoSize;
    UpdateSize();
}

Core::C2DSize CTextDrawer::MeasureText(int widthLimit, IDrawSurface* surface)
{
    return MeasureTextExtent(m_text.GetValue(), m_format, widthLimit, m_font, surface);
}

void CTextDrawer::UpdateSize()
{
    if (!m_autoWidth && !m_autoHeight)
        return;
    const Core::C2DSize current = GetSize();
    // A width being sized gets 0 as limit, otherwise the current width is the limit. Example: auto
    // height only and width 120: the text is measured within 120, the width stays 120 and the
    // height becomes the measured one.
    const Core::C2DSize measured = MeasureText(m_autoWidth ? 0 : current.width, nullptr);
    SetSize(Core::C2DSize(m_autoWidth ? measured.width : current.width,
                          m_autoHeight ? measured.height : current.height));
}

void CTextDrawer::OnTextChanged()
{
    FireRedraw();
    UpdateSize();
}

} // namespace Orvik::Graphics
