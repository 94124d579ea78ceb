#pragma once

#include "graphics/text/TextDrawer.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/parameters/ParamTextViewer.h"

namespace Orvik::DataModel::GUIWidgets
{

// A parameter's value as read-only text in the system's text colours, redrawn only when the text changes.
// Not mouse sensitive: clicks reach the widgets below. Owns its viewer and drawer; the viewer borrows the
// parameter, which its Connect replaces. User-interface thread only.
class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    explicit CGUIParamTextWidget(Controls::IConstParamObject& param);
    ~CGUIParamTextWidget() override;

    Controls::CParamTextViewer& GetTextViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }
    Graphics::I2DGraphics* GetGraphics() override { return &m_drawer; }

private:
    Controls::CParamTextViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Orvik::DataModel::GUIWidgets
