/*
 * Wraps a multi-image drawer so that the image shown follows a pushable widget's state value. The
 * constructor gives the catalog five slots, subscribes to state changes and to the drawer's
 * redraws, and selects the image of the current state. Drawing, hit testing and transparency pass
 * straight to the drawer, and the drawer's redraw rectangles are re-fired as this graphics' own.
 */
#include "widgets/drawers/PushableImageWidgetGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

constexpr int kStateCount = 5;

} // namespace

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(
    Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_state(&state), m_stateListener(this, &CPushableImageWidgetGraphics::OnStateChanged),
      m_redrawForwarder(this, &CPushableImageWidgetGraphics::ForwardRedraw)
{
    // The five slots exist before any image is loaded or any state index is applied.
    m_drawer.GetCatalog().SetCount(kStateCount);
    m_state->GetValueChangedEvent()->AddListener(&m_stateListener);
    m_drawer.GetRedrawEvent()->AddListener(&m_redrawForwarder);
    // Applies the current value at once, because the listener only reacts to later changes.
    OnStateChanged();
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    // Both registrations are undone here: the state value outlives this object and would otherwise
    // call into it after destruction.
    m_state->GetValueChangedEvent()->RemoveListener(&m_stateListener);
    m_drawer.GetRedrawEvent()->RemoveListener(&m_redrawForwarder);
}

void CPushableImageWidgetGraphics::SetNormalImage(int state, Graphics::ISharedImage& image,
                                                  Graphics::ISharedBitmap* hitTestBitmap)
{
    m_drawer.GetCatalog().SetNormalImage(state, image, hitTestBitmap);
}

void CPushableImageWidgetGraphics::SetAlphaImage(int state, Graphics::ISharedImage& image,
                                                 Graphics::ISharedBitmap* hitTestBitmap, uint8_t alpha)
{
    m_drawer.GetCatalog().SetAlphaImage(state, image, hitTestBitmap, alpha);
}

void CPushableImageWidgetGraphics::UpdateSize()
{
    m_drawer.UpdateSize();
    // The drawer is sized first so that its new size can be copied.
    SetSize(m_drawer.GetSize());
}

void CPushableImageWidgetGraphics::Draw(Graphics::IDrawSurface& surface,
                                        const Graphics::ISimple2DRegion* area)
{
    m_drawer.Draw(surface, area);
}

bool CPushableImageWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    return m_drawer.HitTest(point);
}

bool CPushableImageWidgetGraphics::HasTransparency()
{
    return m_drawer.HasTransparency();
}

void CPushableImageWidgetGraphics::OnStateChanged()
{
    m_drawer.SetImageIndex(m_state->GetValue());
}

void CPushableImageWidgetGraphics::ForwardRedraw(const Core::C2DRectangle& rectangle) const
{
    FireRedraw(rectangle);
}

} // namespace Orvik::DataModel::GUIWidgets
