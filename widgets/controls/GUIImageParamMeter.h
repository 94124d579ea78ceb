#pragma once

#include "core/events/Command.h"
#include "core/values/Update.h"
#include "core/values/Value.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/controls/ParamFilmStripGraphics.h"
#include "widgets/controls/SkinLinearParamSlider.h"
#include "widgets/parameters/ParamViewer.h"

#include <cstdint>

namespace Orvik::DataModel::GUIWidgets
{

namespace InactiveWidget
{

// The look of a read-only widget: its inactive images while disabled.
enum EStateValue : int32_t
{
    kInactive = 0,
    kNormal = 1
};

} // namespace InactiveWidget

// Whether a light widget is enabled, as the slot of the meters' images: recomputed on every change of the
// widget's state, it changes (and notifies) only when the enabled state does, so hover and focus never
// redraw a meter. The widget must outlive it. User-interface thread only.
class CInactiveWidgetState : public virtual Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    ~CInactiveWidgetState() override;
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;

    void Update() override;

private:
    Core::TCommand<CInactiveWidgetState> m_updateCommand;
    GUI::ILightWidget* m_widget;
};

// The image meter's film strip: two strips per image count (slot 0 inactive, slot 1 normal); starts with two
// images.
class CGUIImageParamMeterGraphics : public TParamFilmStripGraphics<InactiveWidget::EStateValue>
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                Core::TIConstValue<InactiveWidget::EStateValue>& state);

protected:
    int CatalogSlots(int imagesCount) const override;
};

// The linear meter's track and thumb: slot 0 while the widget is disabled, slot 1 otherwise.
class CGUIImageParamLinearMeterGraphics : public TGUISkinParamLinearMeterGraphics<2>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                      Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
    }
    int GetImageIndex(GUI::IWidgetBase::EWidgetState state) const override
    {
        return state == GUI::IWidgetBase::kDisabled ? 0 : 1;
    }
};

// A read-only slider: a track filled up to a parameter's position and a thumb, without any input. Created
// not mouse sensitive. Owns its viewer and graphics; the viewer borrows the parameter. User-interface thread
// only.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamLinearMeter(Controls::IConstParamObject& param);
    ~CGUIImageParamLinearMeter() override;

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_graphics; }
    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CGUIImageParamLinearMeterGraphics m_graphics;
};

// A read-only knob: one frame of a film strip per parameter position, without any input. Created not mouse
// sensitive. Owns its viewer, state and graphics; the viewer borrows the parameter. User-interface thread
// only.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    explicit CGUIImageParamMeter(Controls::IConstParamObject& param);
    ~CGUIImageParamMeter() override;

    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CInactiveWidgetState& GetInactiveState() { return m_state; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_graphics; }
    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CInactiveWidgetState m_state{*this};
    CGUIImageParamMeterGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
