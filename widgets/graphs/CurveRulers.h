#pragma once

#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/graphs/Ruler.h"

namespace Orvik::DataModel::GUIWidgets
{

// A ruler labelling one axis of a curve: it owns a curve viewer configured like the graph it accompanies
// and a ruler over one of the viewer's axes, so its labels follow the graph's zoom, offset, scale and
// reverse. Mouse-insensitive. The x ruler labels the x axis along the width, the y ruler the y axis up the
// height; the skin builder sets colour, margin, centring, font and format on the ruler graphics.
class CGUICurveRuler : public GUI::CLightWidget
{
public:
    ~CGUICurveRuler() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

protected:
    // The y axis and vertical labels when vertical, else the x axis along the width.
    CGUICurveRuler(Controls::IConstCurveObject& curve, bool vertical);

private:
    Controls::CCurveViewer m_viewer;
    CGUIRulerGraphics m_graphics;
};

class CGUIXCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIXCurveRuler(Controls::IConstCurveObject& curve) : CGUICurveRuler(curve, false) {}
};

class CGUIYCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIYCurveRuler(Controls::IConstCurveObject& curve) : CGUICurveRuler(curve, true) {}
};

} // namespace Orvik::DataModel::GUIWidgets
