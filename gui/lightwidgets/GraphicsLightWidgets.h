#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/capture/CaptureText.h"
#include "graphics/drawers/ImageGraphics.h"
#include "graphics/text/TextDrawer.h"
#include "gui/lightwidgets/LightWidget.h"

namespace Orvik::GUI::LightWidgets
{

// Shows any graphics it is given, owned or not, without input of its own.
class CGraphicsLightWidget : public CLightWidget
{
public:
    // graphics must not be null.
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned);
    ~CGraphicsLightWidget() override;
    Graphics::I2DGraphics* GetGraphics() override { return m_graphics.Get(); }

private:
    Core::TOwnership<Graphics::I2DGraphics> m_graphics;
};

// Shows an image through its image graphics, which the owner configures directly.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;
    Graphics::I2DGraphics* GetGraphics() override { return &m_imageGraphics; }
    Graphics::CImageGraphics& GetImageGraphics() { return m_imageGraphics; }

private:
    Graphics::CImageGraphics m_imageGraphics;
};

// Shows a text, on a single line centred both ways and sized to it, in the system's text colours; with a
// transparent background only the text is drawn. The owner sets the text and configures the drawer directly.
class CTextLightWidget : public CLightWidget
{
public:
    explicit CTextLightWidget(bool transparent);
    ~CTextLightWidget() override;
    Graphics::I2DGraphics* GetGraphics() override { return &m_drawer; }
    DataModel::CCaptureText& GetText() { return m_text; }
    Graphics::CTextDrawer& GetDrawer() { return m_drawer; }

private:
    DataModel::CCaptureText m_text;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Orvik::GUI::LightWidgets
