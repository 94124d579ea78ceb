#pragma once

#include "core/events/Command.h"
#include "core/values/Value.h"
#include "graphics/drawers/MultiImageDrawer.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/GUIImageParamKnob.h"
#include "widgets/drawers/MultiBitmapLinearDrawer.h"
#include "widgets/parameters/ParamControl.h"
#include "widgets/state/PushableWidgetState.h"

namespace Orvik::DataModel::GUIWidgets
{

// A track filled up to a parameter's position with a thumb placed along it: the graphics of the image slider
// (four states) and of the linear meter (two). kStates is the slot count of the track, selected-track and
// thumb catalogs; GetImageIndex maps the light widget's state to a slot. The thumb's centre travels over
// track pixels mb .. mb + L - 1 (left to right), or ma .. ma + L - 1 (top to bottom for values 1 to 0) on a
// vertical track, L being the track length less both margins. The viewer and the state value are borrowed
// and must outlive the graphics. User-interface thread only.
template <int kStates> class TGUISkinParamLinearMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    ~TGUISkinParamLinearMeterGraphics() override;
    TGUISkinParamLinearMeterGraphics(const TGUISkinParamLinearMeterGraphics&) = delete;
    TGUISkinParamLinearMeterGraphics& operator=(const TGUISkinParamLinearMeterGraphics&) = delete;

    CMultiBitmapLinearDrawer& GetTrackDrawer() { return m_track; }
    Graphics::CMultiImageDrawer& GetThumbDrawer() { return m_thumb; }
    // Centres: -1 stands for the middle of the image, (size - 1) / 2.
    void SetTrackCenter(const Core::C2DPoint& center);
    void SetThumbCenter(const Core::C2DPoint& center);
    Core::C2DPoint GetTrackCenter() const { return m_trackCenter; }
    Core::C2DPoint GetThumbCenter() const { return m_thumbCenter; }

    // The state's slot in the three catalogs; redraws everything.
    void UpdateState();
    // The viewer's position and reverse flag to the track; redraws everything.
    void UpdatePosition();
    // Where the track's top-left corner lies inside the graphics.
    Core::C2DPoint GetTrackOrigin() const;
    // Where the thumb's top-left corner lies inside the graphics.
    Core::C2DPoint GetThumbOrigin() const;
    // The travel length of the thumb's centre plus one: the track length less both margins.
    int GetTravelLength() const;
    // Track and thumb with the thumb overhanging the track's ends.
    Core::C2DSize ComputeSize() const;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override;
    // Sets the graphics' size and fits the track's length into it, leaving room for the thumb's overhang.
    void SetSize(const Core::C2DSize& size) override;

    // The catalog slot of a state of the light widget.
    virtual int GetImageIndex(GUI::IWidgetBase::EWidgetState state) const = 0;

protected:
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                     Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state);

private:
    void OnPartRedrawn(const Core::C2DRectangle&) { FireRedraw(); }
    // Centre coordinates with -1 resolved, as 64-bit values.
    int64_t TrackCenterX() const;
    int64_t TrackCenterY() const;
    int64_t ThumbCenterX() const;
    int64_t ThumbCenterY() const;

    Core::C2DPoint m_trackCenter{-1, -1};
    Core::C2DPoint m_thumbCenter{-1, -1};
    CMultiBitmapLinearDrawer m_track;
    Graphics::CMultiImageDrawer m_thumb;
    Controls::IParamViewer* m_viewer;
    Core::TIConstValue<GUI::IWidgetBase::EWidgetState>* m_state;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_positionCommand;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_stateCommand;
    Core::TArgCommand<TGUISkinParamLinearMeterGraphics, const Core::C2DRectangle&> m_partRedrawn;
};

// The slider's graphics: one slot per light widget state (disabled, normal, focus, mouse over).
class CSkinParamLinearSliderGraphics : public TGUISkinParamLinearMeterGraphics<4>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer,
                                   Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
    }
    int GetImageIndex(GUI::IWidgetBase::EWidgetState state) const override { return state; }
};

// The knob's mouse control with a press off the thumb that first jumps the value to the pointer, so that the
// thumb's centre lands within one pixel of it; the drag then continues from there. Borrows the graphics.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& owner, CPushableWidgetState& state,
                            Controls::IParamControl& control, CSkinParamLinearSliderGraphics& graphics)
        : CParamKnobMouseControl(next, owner, state, control), m_graphics(&graphics)
    {
    }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;

private:
    CSkinParamLinearSliderGraphics* m_graphics;
};

// The skin's linear fader: a track and a thumb, edited like the knob. Its pixel range follows the track's
// travel length, so that a drag keeps the thumb under the pointer; a pixel range the skin gives holds until
// the track size changes again. Owns its members; the skin builder connects the real parameter to the
// control, which borrows it. User-interface thread only.
class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    explicit CSkinLinearParamSlider(Controls::IParamObject& param);
    ~CSkinLinearParamSlider() override;

    void SetPixelRange(int pixels);
    void SetHorizontal(bool horizontal);

    Controls::CParamControl& GetControl() { return m_control; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_graphics; }
    CParamSliderMouseTarget& GetMouseControl() { return m_mouseTarget; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_keyboardControl; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseTarget; }
    // Both controls take the travel length as their pixel range.
    virtual void OnTrackSizeChanged();

private:
    Controls::CParamControl m_control;
    CPushableWidgetState m_state{*this};
    CSkinParamLinearSliderGraphics m_graphics;
    CParamSliderMouseTarget m_mouseTarget;
    CParamKnobKeyboardControl m_keyboardControl;
    Core::TCommand<CSkinLinearParamSlider> m_trackSizeCommand;
};

} // namespace Orvik::DataModel::GUIWidgets
