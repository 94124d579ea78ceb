#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "graphics/images/ImageCatalog.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/ParamScratchPad.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

// A thumb image placed inside a rectangle by two parameter positions, x from left to right and y from
// bottom to top, inset by a margin on each side; one thumb image per pushable state. Only the thumb is drawn
// and hit. The state and the viewers are borrowed and must outlive the graphics. User-interface thread only.
class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    CImageJoystickGraphics(CPushableWidgetState& state, Controls::IParamViewer& x, Controls::IParamViewer& y);
    ~CImageJoystickGraphics() override;
    CImageJoystickGraphics(const CImageJoystickGraphics&) = delete;
    CImageJoystickGraphics& operator=(const CImageJoystickGraphics&) = delete;

    // Each margin change fires the margins event, moves the thumb and redraws everything.
    void SetHMargin(int margin);
    void SetVMargin(int margin);
    int GetHMargin() const { return m_hMargin; }
    int GetVMargin() const { return m_vMargin; }
    Core::IEventProvider* GetMarginsChangedEvent() { return &m_marginsChanged; }
    void SetNormalImage(int slot, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap);
    void SetAlphaImage(int slot, Graphics::ISharedImage& image, Graphics::ISharedBitmap* hitTestBitmap,
                       uint8_t alpha);

    // The thumb's top-left corner for the current positions.
    Core::C2DPoint GetThumbPosition() const;
    // Moves the thumb: redraws where it was, then where it is.
    void UpdateThumbPosition();
    void OnStateChanged() { FireRedraw(); }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override { return true; }

private:
    Core::C2DRectangle ThumbRect(const Core::C2DPoint& position) const;

    Core::C2DPoint m_thumbPosition;
    // The thumb's centre in its image; -1 stands for half the normal image's width or height.
    Core::C2DPoint m_thumbCenter{-1, -1};
    Graphics::CDynamicImageCatalog m_catalog{5};
    CPushableWidgetState* m_state;
    Controls::IParamViewer* m_x;
    Controls::IParamViewer* m_y;
    int m_hMargin = 0;
    int m_vMargin = 0;
    Core::TCommand<CImageJoystickGraphics> m_updateCommand;
    Core::TCommand<CImageJoystickGraphics> m_stateCommand;
    Core::CEventProvider m_marginsChanged;
};

// The skin's joystick: a thumb that shows two parameters and is dragged like the scratch pad, with the drag
// ranges kept equal to the thumb's travel so that the thumb follows the pointer; the wheel and '+'/'-' move
// an optional third parameter. Owns its members; the skin builder connects the real parameters to the
// controls, which borrow them. User-interface thread only.
class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    CGUIImageParamJoystick(Controls::IParamObject& x, Controls::IParamObject& y, Controls::IParamObject& z);
    ~CGUIImageParamJoystick() override;

    void SetZEnabled(bool enabled);
    // The drag ranges: the size less both margins on each axis, never below 0.
    void UpdatePixelRanges();

    Controls::CParamControl& GetXControl() { return m_x; }
    Controls::CParamControl& GetYControl() { return m_y; }
    Controls::CParamControl& GetZControl() { return m_z; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardControl; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state{*this};
    CImageJoystickGraphics m_graphics;
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
    Core::TCommand<CGUIImageParamJoystick> m_rangeCommand;
};

} // namespace Orvik::DataModel::GUIWidgets
