/*
 * Implements the text control. SystemColor unpacks a 24-bit system colour. CTextControlGraphics
 * wraps a text drawer: it forwards the drawer's redraws, adopts its size and switches its colour
 * with the pushable state. CGUIParamTextControl feeds a parameter's text viewer into those
 * graphics and reuses the knob's mouse and keyboard handling.
 */
#include "widgets/controls/GUIParamTextControl.h"

#include "gui/osx/SystemServices.h"

namespace Orvik::DataModel::GUIWidgets
{

Graphics::CRGBColor SystemColor(int id)
{
    const uint32_t value = GUI::GetSystemColor(id);
    // The low byte is red, then green, then blue: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    return Graphics::CRGBColor(static_cast<uint8_t>(value & 0xff), static_cast<uint8_t>((value >> 8) & 0xff),
                               static_cast<uint8_t>((value >> 16) & 0xff));
}

CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>& text, CPushableWidgetState& state)
    : m_drawer(text), m_colors{}, m_redrawForwarder(this, &CTextControlGraphics::ForwardRedraw),
      m_stateListener(this, &CTextControlGraphics::ApplyStateColor),
      m_sizeListener(this, &CTextControlGraphics::TakeDrawerSize), m_state(&state)
{
    m_drawer.GetRedrawEvent()->AddListener(&m_redrawForwarder);
    m_drawer.GetSizeChangedEvent()->AddListener(&m_sizeListener);
    m_state->GetValueChangedEvent()->AddListener(&m_stateListener);
    // The listeners react only to later changes, so the current size and colour are taken at once.
    TakeDrawerSize();
    ApplyStateColor();
}

CTextControlGraphics::~CTextControlGraphics()
{
    m_drawer.GetRedrawEvent()->RemoveListener(&m_redrawForwarder);
    m_drawer.GetSizeChangedEvent()->RemoveListener(&m_sizeListener);
    m_state->GetValueChangedEvent()->RemoveListener(&m_stateListener);
}

void CTextControlGraphics::ApplyStateColor()
{
    const int state = m_state->GetValue();
    // A state outside 0 to 4 leaves the drawer's colour as it is.
    if (state >= 0 && state < kStates)
        m_drawer.SetTextColor(m_colors[state]);
}

void CTextControlGraphics::SetTextColor(int state, const Graphics::CRGBColor& color)
{
    // An unchanged colour returns early, without re-applying.
    if (state < 0 || state >= kStates || color.Equals(m_colors[state]))
        return;
    m_colors[state] = color;
    ApplyStateColor();
}

Graphics::CRGBColor CTextControlGraphics::GetTextColor(int state) const
{
    // An out-of-range state reads as a default-constructed colour.
    return state >= 0 && state < kStates ? m_colors[state] : Graphics::CRGBColor();
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    // TakeDrawerSize also comes through here, which sets the drawer to the size it already has.
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

CGUIParamTextControl::CGUIParamTextControl(Controls::IParamObject& param, bool transparent)
    : m_control(param), m_textViewer(param), m_graphics(m_textViewer, m_state),
      m_mouseControl(CLightWidget::GetMouseTarget(), *this, m_state, m_control),
      m_keyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_control)
{
    // Unlike the meters, this control takes focus by itself and receives mouse input.
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectGraphics();
    Graphics::CTextDrawer& drawer = m_graphics.GetTextDrawer();
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(SystemColor(2));
    // The state's colour from the table replaces this one at the next change of state.
    drawer.SetTextColor(SystemColor(0));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    DisconnectGraphics();
}

void CGUIParamTextControl::SetPixelRange(int pixels)
{
    // Both handlers get the same range, since the drag scale and the continuous key step both
    // divide by it.
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Orvik::DataModel::GUIWidgets
