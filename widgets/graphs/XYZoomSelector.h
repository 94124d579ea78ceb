#pragma once

#include "core/events/Command.h"
#include "graphics/elements/2DRectangleGraphics.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/pads/XYPad.h"
#include "widgets/parameters/ParamControl.h"

#include <array>

namespace Orvik::DataModel::GUIWidgets
{

// The outline of the selection being dragged: a rectangle graphics placed at a position inside the pad. A
// change of place or size repaints the old and the new area. User-interface thread only.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    ~CGUIXYZoomSelectorGraphics() override;

    // Moves and sizes the outline; sizes below 0 are stored as 0, which hides it.
    void SetRectangle(const Core::C2DRectangle& rectangle);
    Core::C2DRectangle GetRectangle() const { return Core::C2DRectangle(m_position, m_rectangle.GetSize()); }
    // The outline's colour is set here (white at first).
    Graphics::C2DRectangleGraphics& GetRectangleGraphics() { return m_rectangle; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return true; }

private:
    void OnRectangleRedraw(const Core::C2DRectangle& area) { FireRedraw(area); }

    Graphics::C2DRectangleGraphics m_rectangle;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_forwarder{
        this, &CGUIXYZoomSelectorGraphics::OnRectangleRedraw};
    Core::C2DPoint m_position;
};

class CGUIXYZoomSelector;

// The zoom selector's mouse handling: a left drag selects a rectangle whose size and centre become the zoom
// and offset of each axis on release; Option-click and a right click reset the four zoom and offset
// parameters. The x and y parameters follow the pointer over the pad, with or without a button. Each press
// to release is one gesture on each of the four parameters.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, Graphics::IConst2DSize& size,
                                   Controls::IParamControl& xControl, Controls::IParamControl& yControl,
                                   CGUIXYZoomSelector& owner);

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseDrag(const GUI::IMouseEvent& event) override;

    bool IsDragging() const { return m_dragging; }

private:
    // Writes the zooms and offsets of the selection from the press point to the release point.
    void ApplySelection(const Core::C2DPoint& release);
    void BeginCaptures();
    void ResetAll();
    void EndCaptures();

    CGUIXYZoomSelector& m_owner;
    Core::C2DPoint m_pressPoint;
    bool m_dragging = false;
};

// The skin's zoom selector pad: x and y follow the pointer; the dragged rectangle sets x zoom, y zoom, x
// offset and y offset. Mouse-sensitive; its graphics' size is the pad's.
class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector(Controls::IParamObject& x, Controls::IParamObject& y, Controls::IParamObject& xZoom,
                       Controls::IParamObject& xOffset, Controls::IParamObject& yZoom,
                       Controls::IParamObject& yOffset);
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_graphics; }

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetXZoomControl() { return m_xZoom; }
    Controls::CParamControl& GetYZoomControl() { return m_yZoom; }
    Controls::CParamControl& GetXOffsetControl() { return m_xOffset; }
    Controls::CParamControl& GetYOffsetControl() { return m_yOffset; }
    // x zoom, y zoom, x offset, y offset: the order in which they are always handled.
    std::array<Controls::CParamControl*, 4> GetZoomControls()
    {
        return {&m_xZoom, &m_yZoom, &m_xOffset, &m_yOffset};
    }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_xZoom;
    Controls::CParamControl m_yZoom;
    Controls::CParamControl m_xOffset;
    Controls::CParamControl m_yOffset;
    CGUIXYZoomSelectorGraphics m_graphics;
    CGUIXYZoomSelectorMouseControl m_mouseControl;
};

} // namespace Orvik::DataModel::GUIWidgets
