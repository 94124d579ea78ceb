/*
 * Places and draws the joystick's thumb and keeps the drags' pixel ranges equal to the thumb's
 * travel. The graphics listen to both viewers' position changes and to their own size changes,
 * which move the thumb, and to state changes, which redraw it. The constructor adds these
 * listeners and the destructor removes them. m_thumbPosition is the cached top-left corner that
 * Draw and HitTest use. UpdateThumbPosition and the margin setters renew it. The widget listens to
 * size and margin changes and recomputes the ranges of its mouse and keyboard controls.
 */
#include "widgets/controls/GUIImageParamJoystick.h"

#include "core/numbers/FloatToInt.h"
#include "graphics/regions/Simple2DRegion.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// int(share x travel + 0.5), the product in single precision.
int64_t Along(float share, int64_t travel)
{
    // A share of 0.25 over a travel of 201 gives 50.25, plus 0.5 gives 50.75, which truncates to
    // 50.
    const float scaled = share * static_cast<float>(travel);
    return Core::FloatToInt(static_cast<double>(scaled) + 0.5);
}

} // namespace

CImageJoystickGraphics::CImageJoystickGraphics(CPushableWidgetState& state, Controls::IParamViewer& x,
                                               Controls::IParamViewer& y)
    : m_state(&state), m_x(&x), m_y(&y), m_updateCommand(this, &CImageJoystickGraphics::UpdateThumbPosition),
      m_stateCommand(this, &CImageJoystickGraphics::OnStateChanged)
{
    m_x->GetPositionChangedEvent()->AddListener(&m_updateCommand);
    m_y->GetPositionChangedEvent()->AddListener(&m_updateCommand);
    GetSizeChangedEvent()->AddListener(&m_updateCommand);
    m_state->GetValueChangedEvent()->AddListener(&m_stateCommand);
    // The first cached corner; until an event fires, Draw and HitTest use it.
    m_thumbPosition = GetThumbPosition();
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    m_x->GetPositionChangedEvent()->RemoveListener(&m_updateCommand);
    m_y->GetPositionChangedEvent()->RemoveListener(&m_updateCommand);
    GetSizeChangedEvent()->RemoveListener(&m_updateCommand);
    m_state->GetValueChangedEvent()->RemoveListener(&m_stateCommand);
}

void CImageJoystickGraphics::SetHMargin(int margin)
{
    if (margin == m_hMargin)
        return;
    m_hMargin = margin;
    // Listeners such as the widget's range update run before the thumb is moved.
    m_marginsChanged.Notify();
    // The thumb moves with the margins, so the stored position is renewed before the redraw.
    m_thumbPosition = GetThumbPosition();
    FireRedraw();
}

void CImageJoystickGraphics::SetVMargin(int margin)
{
    if (margin == m_vMargin)
        return;
    m_vMargin = margin;
    m_marginsChanged.Notify();
    // The thumb moves with the margins, so the stored position is renewed before the redraw.
    m_thumbPosition = GetThumbPosition();
    FireRedraw();
}

void CImageJoystickGraphics::SetNormalImage(int slot, Graphics::ISharedImage& image,
                                            Graphics::ISharedBitmap* hitTestBitmap)
{
    m_catalog.SetNormalImage(slot, image, hitTestBitmap);
}

void CImageJoystickGraphics::SetAlphaImage(int slot, Graphics::ISharedImage& image,
                                           Graphics::ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    m_catalog.SetAlphaImage(slot, image, hitTestBitmap, alpha);
}

Core::C2DPoint CImageJoystickGraphics::GetThumbPosition() const
{
    const Core::C2DSize normal = m_catalog.GetImageSize(PushableWidget::kNormal);
    const int64_t cx = m_thumbCenter.x == -1 ? normal.width / 2 : m_thumbCenter.x;
    const int64_t cy = m_thumbCenter.y == -1 ? normal.height / 2 : m_thumbCenter.y;
    const Core::C2DSize size = GetSize();
    // Widened to 64 bits so that twice a large margin cannot overflow an int.
    const int64_t travelX = int64_t{size.width} - 2 * int64_t{m_hMargin};
    const int64_t travelY = int64_t{size.height} - 2 * int64_t{m_vMargin};
    // A width of 120 with margin 10 gives a travel of 100. With a 20-pixel-wide image, cx is 10,
    // and x at 0.3 gives 10 - 10 + 30 = 30, which puts the thumb's centre at 40. Y is flipped: at
    // 1.0 the thumb's centre sits on the top margin.
    return Core::C2DPoint(Core::Int64ToInt(m_hMargin - cx + Along(m_x->GetPosition(), travelX)),
                          Core::Int64ToInt(m_vMargin - cy + Along(1.0f - m_y->GetPosition(), travelY)));
}

Core::C2DRectangle CImageJoystickGraphics::ThumbRect(const Core::C2DPoint& position) const
{
    return Core::C2DRectangle(position, m_catalog.GetImageSize(PushableWidget::kNormal));
}

void CImageJoystickGraphics::UpdateThumbPosition()
{
    const Core::C2DPoint position = GetThumbPosition();
    // The old rectangle is redrawn too, so that no thumb is left behind; only then is the new
    // corner stored.
    FireRedraw(ThumbRect(m_thumbPosition));
    FireRedraw(ThumbRect(position));
    m_thumbPosition = position;
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area)
{
    const Core::C2DRectangle thumb = ThumbRect(m_thumbPosition);
    // With an area, only the part of the thumb inside its bounds is drawn; nothing is drawn if
    // they do not meet.
    const Core::C2DRectangle part = area != nullptr ? thumb.Intersect(area->GetBounds()) : thumb;
    if (part.width <= 0 || part.height <= 0)
        return;
    Core::C2DRectangle source = part;
    Core::C2DPoint back = m_thumbPosition;
    back.Negate();
    // Shifts into image coordinates: with the thumb at (30, 40), a part starting at (35, 40) reads
    // the image from (5, 0).
    source.Offset(back);
    // The pushable state picks which thumb image is drawn.
    m_catalog.DrawImagePart(m_state->GetValue(), surface, source, Core::C2DPoint(part.x, part.y));
}

bool CImageJoystickGraphics::HitTest(const Core::C2DPoint& point)
{
    // Hit-tests the thumb image that the current state selects, at the cached corner.
    return m_catalog.HitTest(m_state->GetValue(), point, m_thumbPosition, Graphics::kImageHitThreshold);
}

CGUIImageParamJoystick::CGUIImageParamJoystick(Controls::IParamObject& x, Controls::IParamObject& y,
                                               Controls::IParamObject& z)
    : m_x(x), m_y(y), m_z(z), m_graphics(m_state, m_x, m_y),
      m_mouseControl(CLightWidget::GetMouseTarget(), *this, m_x, m_y, m_z),
      m_keyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_x, m_y, m_z),
      m_rangeCommand(this, &CGUIImageParamJoystick::UpdatePixelRanges)
{
    ConnectGraphics();
    m_graphics.GetSizeChangedEvent()->AddListener(&m_rangeCommand);
    m_graphics.GetMarginsChangedEvent()->AddListener(&m_rangeCommand);
    SetAutoFocus(true);
    // Sets the first ranges; after this, the size and margin events keep them current.
    UpdatePixelRanges();
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    m_graphics.GetSizeChangedEvent()->RemoveListener(&m_rangeCommand);
    m_graphics.GetMarginsChangedEvent()->RemoveListener(&m_rangeCommand);
    DisconnectGraphics();
}

void CGUIImageParamJoystick::SetZEnabled(bool enabled)
{
    m_mouseControl.SetZEnabled(enabled);
    m_keyboardControl.SetZEnabled(enabled);
}

void CGUIImageParamJoystick::UpdatePixelRanges()
{
    // Margins wider than the size would invert the drags: such an axis stays still instead.
    const Core::C2DSize size = m_graphics.GetSize();
    // A width of 100 with margins of 60 gives -20, which is held at 0.
    const int x =
        Core::Int64ToInt(std::max<int64_t>(0, int64_t{size.width} - 2 * int64_t{m_graphics.GetHMargin()}));
    const int y =
        Core::Int64ToInt(std::max<int64_t>(0, int64_t{size.height} - 2 * int64_t{m_graphics.GetVMargin()}));
    // Both controls get the same range on each axis.
    m_mouseControl.SetXPixelRange(x);
    m_keyboardControl.SetXPixelRange(x);
    m_mouseControl.SetYPixelRange(y);
    m_keyboardControl.SetYPixelRange(y);
}

} // namespace Orvik::DataModel::GUIWidgets
