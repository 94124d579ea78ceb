/*
 * Lets the mouse choose a zoom on an XY pad. A left drag draws an outline rectangle; on release,
 * the rectangle is clamped and turned into new zoom and offset values for both axes. A click with
 * the option modifier, or a right click, resets every zoom control of the owner to its default.
 * Each change to the zoom controls sits between BeginCapture and EndCapture on all of them. The
 * graphics keeps the outline as a rectangle element plus a position and forwards the element's
 * redraws as its own.
 */
#include "widgets/graphs/XYZoomSelector.h"

#include "graphics/surfaces/DrawSurface.h"
#include "widgets/graphs/GraphSupport.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

namespace
{

// The rectangle with both points inside it, whatever their order.
C2DRectangle Selection(const C2DPoint& first, const C2DPoint& last)
{
    C2DRectangle rectangle;
    // Normalizing makes the width and height non-negative when the drag runs left or up.
    rectangle.SetFromCorners(first, last);
    rectangle.Normalize();
    return rectangle;
}

} // namespace

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
{
    // Added here and removed in the destructor, so the element never forwards to a destroyed
    // object.
    m_rectangle.GetRedrawEvent()->AddListener(&m_forwarder);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    m_rectangle.GetRedrawEvent()->RemoveListener(&m_forwarder);
}

void CGUIXYZoomSelectorGraphics::SetRectangle(const C2DRectangle& rectangle)
{
    // Taken before any change, so that both the old and the new areas are redrawn.
    const C2DRectangle old = GetRectangle();
    bool changed = false;
    const C2DPoint position(rectangle.x, rectangle.y);
    // Position and size are compared separately; a zero-size outline can still move.
    if (position.x != m_position.x || position.y != m_position.y)
    {
        m_position = position;
        changed = true;
    }
    const C2DSize size(rectangle.width, rectangle.height);
    if (!size.Equals(m_rectangle.GetSize()))
    {
        m_rectangle.SetSize(size);
        changed = true;
    }
    if (!changed)
        return;
    FireRedraw(old);
    FireRedraw(rectangle);
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*)
{
    surface.SaveState();
    // The element draws at its own origin; the move places it, and RestoreState undoes it.
    surface.Translate(m_position);
    m_rectangle.Draw(surface, nullptr);
    surface.RestoreState();
}

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next,
                                                               Graphics::IConst2DSize& size,
                                                               Controls::IParamControl& xControl,
                                                               Controls::IParamControl& yControl,
                                                               CGUIXYZoomSelector& owner)
    : CMouseCoordinatesMouseControl(next, size, xControl, yControl), m_owner(owner)
{
}

void CGUIXYZoomSelectorMouseControl::BeginCaptures()
{
    for (Controls::CParamControl* control : m_owner.GetZoomControls())
        control->BeginCapture();
}

void CGUIXYZoomSelectorMouseControl::ResetAll()
{
    for (Controls::CParamControl* control : m_owner.GetZoomControls())
        control->ResetToDefault();
}

void CGUIXYZoomSelectorMouseControl::EndCaptures()
{
    for (Controls::CParamControl* control : m_owner.GetZoomControls())
        control->EndCapture();
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    // With the option modifier, the reset sits in its own capture pair and no drag begins; the
    // base handler runs in both cases.
    if (event.IsModifierDown(GUI::kOptionModifier))
    {
        BeginCaptures();
        ResetAll();
        EndCaptures();
    }
    else
    {
        m_dragging = true;
        // The press point anchors the outline, which starts with zero size; the captures stay open
        // until release.
        m_pressPoint = event.GetPosition();
        m_owner.GetSelectorGraphics().SetRectangle(Selection(m_pressPoint, m_pressPoint));
        BeginCaptures();
    }
    CMouseCoordinatesMouseControl::OnLeftButtonDown(event);
}

void CGUIXYZoomSelectorMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    // While moving the outline may leave the pad; the release limits it.
    if (m_dragging)
        m_owner.GetSelectorGraphics().SetRectangle(Selection(m_pressPoint, event.GetPosition()));
    ApplyPointerPosition(event);
    CMouseCoordinatesMouseControl::OnMouseDrag(event);
}

void CGUIXYZoomSelectorMouseControl::ApplySelection(const C2DPoint& release)
{
    const C2DSize size = GetAreaSize();
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    const Controls::IParamControl& xAxis = GetXControl();
    const Controls::IParamControl& yAxis = GetYControl();
    const float zx = xAxis.GetZoom();
    const float ox = xAxis.GetOffset();
    const float zy = yAxis.GetZoom();
    const float oy = yAxis.GetOffset();

    // The release point is kept to the pixels that the whole range of each axis covers.
    C2DPoint q = release;
    // The pixels that positions 0 to 1 occupy under the current zoom and offset. For w 201, zoom
    // 0.5 and offset 0.5 they run from 50 to 150.
    const int32_t left = RoundToPixel((w - 1.0f) * ((1.0f - zx) * ox));
    const int32_t right = RoundToPixel((w - 1.0f) * ((1.0f - zx) * ox + zx));
    q.x = std::min(std::max(q.x, left), right);
    // Rows count down, so the offset is mirrored; with zoom 1 and h 101 the rows run from 0 to
    // 100.
    const int32_t top = RoundToPixel((h - 1.0f) * ((1.0f - zy) * (1.0f - oy)));
    const int32_t bottom = RoundToPixel((h - 1.0f) * ((1.0f - zy) * (1.0f - oy) + zy));
    q.y = std::min(std::max(q.y, top), bottom);

    const C2DRectangle r = Selection(m_pressPoint, q);
    m_owner.GetSelectorGraphics().SetRectangle(r);
    const float x0 = static_cast<float>(r.x);
    const float x1 = static_cast<float>(r.x + r.width);
    const float y0 = static_cast<float>(r.y);
    const float y1 = static_cast<float>(r.y + r.height);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // A selection 50 pixels wide on a width of 200 multiplies the zoom by 4; a selection of 1
    // pixel or less keeps the zoom.
    const float fx = dx > 1.0f ? w / dx : 1.0f;
    const float fy = dy > 1.0f ? h / dy : 1.0f;

    // The zooms go to the parameters as values; the offsets use what the parameters accepted.
    Controls::IParamObject* xZoom = m_owner.GetXZoomControl().GetParam();
    Controls::IParamObject* yZoom = m_owner.GetYZoomControl().GetParam();
    xZoom->SetValue(zx * fx);
    yZoom->SetValue(zy * fy);
    // The offsets are computed from these read-back values, not from the requested ones.
    const float xz = xZoom->GetValue();
    const float yz = yZoom->GetValue();
    // The new offset centres a window of 1 / zoom on the selection's centre c over the axis's whole range.
    if (xz != 1.0f)
    {
        // w 201, zoom 1, selection 50 to 150: cx and c are 0.5 and the new zoom is 2.01, so the
        // offset is (1.005 - 0.5) / 1.01 = 0.5, centring the window.
        const float cx = (x0 + x1) * 0.5f / (w - 1.0f);
        const float c = ((zx - 1.0f) * ox + cx) / zx;
        m_owner.GetXOffsetControl().GetParam()->SetValue((c * xz - 0.5f) / (xz - 1.0f));
    }
    if (yz != 1.0f)
    {
        // Rows count downwards, positions upwards.
        const float cy = 1.0f + (y0 + y1) * 0.5f / (1.0f - h);
        const float c = ((zy - 1.0f) * oy + cy) / zy;
        m_owner.GetYOffsetControl().GetParam()->SetValue((c * yz - 0.5f) / (yz - 1.0f));
    }
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        m_dragging = false;
        const C2DSize size = GetAreaSize();
        // ApplySelection divides by w - 1 and h - 1, so a pad of one pixel or less changes no
        // zoom.
        if (size.width > 1 && size.height > 1)
            ApplySelection(event.GetPosition());
        EndCaptures();
        // A 0 x 0 outline hides it.
        m_owner.GetSelectorGraphics().SetRectangle(C2DRectangle(event.GetPosition(), C2DSize(0, 0)));
    }
    CMouseCoordinatesMouseControl::OnLeftButtonUp(event);
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(const GUI::IMouseEvent&)
{
    // The capture opened on press is closed on release, after the reset.
    BeginCaptures();
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(const GUI::IMouseEvent&)
{
    ResetAll();
    EndCaptures();
}

CGUIXYZoomSelector::CGUIXYZoomSelector(Controls::IParamObject& x, Controls::IParamObject& y,
                                       Controls::IParamObject& xZoom, Controls::IParamObject& xOffset,
                                       Controls::IParamObject& yZoom, Controls::IParamObject& yOffset)
    : m_x(x), m_y(y), m_xZoom(xZoom), m_yZoom(yZoom), m_xOffset(xOffset), m_yOffset(yOffset),
      m_mouseControl(CLightWidget::GetMouseTarget(), m_graphics, m_x, m_y, *this)
{
    ConnectGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    // Disconnects before the members, including the mouse control and the graphics, are destroyed.
    DisconnectGraphics();
}

} // namespace Orvik::DataModel::GUIWidgets
