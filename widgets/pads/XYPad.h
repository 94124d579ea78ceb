#pragma once

#include "graphics/elements/2DEmptyGraphics.h"
#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/parameters/ParamControl.h"

namespace Orvik::DataModel::GUIWidgets
{

// Sets two parameters from the pointer's place over an area while the pointer moves without a button: x
// from the left edge (0) to the right (1), y from the bottom (0) to the top (1). No click is needed and no
// gesture is sent; drags, clicks and the wheel pass on untouched. Derived pads reuse ApplyPointerPosition
// for their own moves. Borrows the size source and both controls. User-interface thread only.
class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, Graphics::IConst2DSize& size,
                                  Controls::IParamControl& xControl, Controls::IParamControl& yControl);

    void OnMouseMove(const GUI::IMouseEvent& event) override;

    // Sets x (when the area is wider than a pixel) and y (when it is higher than one) from the event's
    // position, when it lies inside the area; outside it nothing changes.
    void ApplyPointerPosition(const GUI::IMouseEvent& event);

protected:
    Core::C2DSize GetAreaSize() const { return m_size.GetSize(); }
    Controls::IParamControl& GetXControl() { return m_xControl; }
    Controls::IParamControl& GetYControl() { return m_yControl; }

private:
    Graphics::IConst2DSize& m_size;
    Controls::IParamControl& m_xControl;
    Controls::IParamControl& m_yControl;
};

// The skin's XY pad: an invisible light widget that moves two parameters with the pointer. It has no
// keyboard handling and no auto-focus; until the layout gives it a size it sets nothing.
class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    CGUIParamMouseCoordinates(Controls::IParamObject& x, Controls::IParamObject& y);
    ~CGUIParamMouseCoordinates() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }
    Controls::CParamControl& GetXControl() { return m_xControl; }
    Controls::CParamControl& GetYControl() { return m_yControl; }

private:
    Controls::CParamControl m_xControl;
    Controls::CParamControl m_yControl;
    Graphics::C2DEmptyGraphics m_graphics;
    CMouseCoordinatesMouseControl m_mouseControl;
};

} // namespace Orvik::DataModel::GUIWidgets
