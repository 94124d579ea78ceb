#pragma once

#include "gui/lightwidgets/LightWidget.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// What the parameter buttons and toggle switches share: a light widget with a parameter control, a pushable
// state, graphics built over the control and the state, and one user control that is both its mouse and its
// keyboard target (built over the widget's inert default targets, the widget, the control and the state).
// Owns its members; the skin builder connects the real parameter to the control, which borrows it.
// User-interface thread only.
template <class TGraphics, class TUserControl> class TParamUserControlWidget : public GUI::CLightWidget
{
public:
    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    TUserControl& GetUserControl() { return m_userControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_userControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_userControl; }

protected:
    // Auto focus on, the positions count when one is given (above 0), then the graphics connected.
    TParamUserControlWidget(Controls::IParamObject& param, int positionsCount)
        : m_control(param), m_graphics(m_control, m_state),
          m_userControl(CLightWidget::GetMouseTarget(), CLightWidget::GetKeyboardTarget(), *this, m_control,
                        m_state)
    {
        SetAutoFocus(true);
        if (positionsCount > 0)
            m_control.SetPositionsCount(positionsCount);
        ConnectGraphics();
    }
    ~TParamUserControlWidget() override { DisconnectGraphics(); }

    Controls::CParamControl m_control;
    CPushableWidgetState m_state{*this};
    TGraphics m_graphics;
    TUserControl m_userControl;
};

} // namespace Orvik::DataModel::GUIWidgets
