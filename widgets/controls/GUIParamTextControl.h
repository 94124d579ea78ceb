#pragma once

#include "core/events/Command.h"
#include "core/values/Value.h"
#include "graphics/surfaces/RGBColor.h"
#include "graphics/text/TextDrawer.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/parameters/ParamTextViewer.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// A text in one colour per pushable state (disabled, normal, focus, mouse over, pushed; all black at first),
// drawn by its own text drawer, which owners reach to set font, format, background and auto size. The
// graphics take the drawer's size, so an auto-sized text that grows resizes the widget. Borrows the text
// source and the state, which must outlive it. User-interface thread only.
class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    CTextControlGraphics(Core::TIConstValue<const char*>& text, CPushableWidgetState& state);
    ~CTextControlGraphics() override;
    CTextControlGraphics(const CTextControlGraphics&) = delete;
    CTextControlGraphics& operator=(const CTextControlGraphics&) = delete;

    // The colour of one state (0 to 4; others are ignored); the current state's colour is re-applied.
    void SetTextColor(int state, const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetTextColor(int state) const;
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override
    {
        m_drawer.Draw(surface, area);
    }
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return m_drawer.HasTransparency(); }
    // Sizes the drawer, then the graphics.
    void SetSize(const Core::C2DSize& size) override;

private:
    static constexpr int kStates = 5;

    void ForwardRedraw(const Core::C2DRectangle& rectangle) const { FireRedraw(rectangle); }
    void ApplyStateColor();
    void TakeDrawerSize() { SetSize(m_drawer.GetSize()); }

    Graphics::CTextDrawer m_drawer;
    Graphics::CRGBColor m_colors[kStates];
    Core::TConstArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_redrawForwarder;
    Core::TCommand<CTextControlGraphics> m_stateListener;
    Core::TCommand<CTextControlGraphics> m_sizeListener;
    CPushableWidgetState* m_state;
};

// A parameter's value as text, edited like a knob: dragging, the wheel, the step keys, resets and the fine
// edit dialog. The text colour follows the pushable state. The skin builder passes a transparent
// background; code that wants the system's text background passes false. Owns its members; the control and
// the text viewer borrow the parameter. User-interface thread only.
class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    CGUIParamTextControl(Controls::IParamObject& param, bool transparent);
    ~CGUIParamTextControl() override;

    void SetPixelRange(int pixels);
    void SetHorizontal(bool horizontal) { m_mouseControl.SetHorizontal(horizontal); }

    Controls::CParamControl& GetControl() { return m_control; }
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CTextControlGraphics& GetTextGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardControl; }

private:
    Controls::CParamControl m_control;
    Controls::CParamTextViewer m_textViewer;
    CPushableWidgetState m_state{*this};
    CTextControlGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

// A system colour (GetSystemColor's 24-bit value) as an RGB colour.
Graphics::CRGBColor SystemColor(int id);

} // namespace Orvik::DataModel::GUIWidgets
