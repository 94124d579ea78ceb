/*
 * Builds light widgets that draw through a graphics object: one given by the caller, an image
 * graphics, or a text drawer. Each constructor connects the graphics only once its members exist,
 * and each destructor disconnects them before they go.
 */
#include "gui/lightwidgets/GraphicsLightWidgets.h"

#include "gui/osx/SystemServices.h"

namespace Orvik::GUI::LightWidgets
{

namespace
{

// Splits the system value into its three low bytes, lowest first, for the colour's three
// components; the top byte is dropped.
Graphics::CRGBColor SystemColour(int id)
{
    const uint32_t colour = GetSystemColor(id);
    return Graphics::CRGBColor(static_cast<uint8_t>(colour & 0xFF),
                               static_cast<uint8_t>((colour >> 8) & 0xFF),
                               static_cast<uint8_t>((colour >> 16) & 0xFF));
}

} // namespace

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned)
    : m_graphics(graphics, owned ? 1 : 0)
{
    ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectGraphics();
}

CBitmapLightWidget::CBitmapLightWidget()
{
    ConnectGraphics();
}

CBitmapLightWidget::~CBitmapLightWidget()
{
    DisconnectGraphics();
}

// The text is declared before the drawer, so it already exists when the drawer is built around it.
CTextLightWidget::CTextLightWidget(bool transparent) : m_drawer(m_text)
{
    m_drawer.SetTransparent(transparent);
    m_drawer.SetBackgroundColor(SystemColour(2));
    m_drawer.SetTextColor(SystemColour(0));
    ConnectGraphics();
}

CTextLightWidget::~CTextLightWidget()
{
    DisconnectGraphics();
}

} // namespace Orvik::GUI::LightWidgets
