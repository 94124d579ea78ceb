#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "gui/lightwidgets/LightWidget.h"
#include "gui/lightwidgets/LightWidgetInput.h"
#include "gui/widgets/CustomWidget.h"

namespace Orvik::GUI
{

// The native widget that carries one tree of light widgets into the view hierarchy: its view paints the
// root's recursive graphics through an offscreen bitmap, its size and enabled state follow the root's (and
// the root's follow its own), its mouse and keyboard calls go to the light widgets, and the root's
// invalidations become invalidations of its view. Owns the root when told so; a root it does not own is
// detached from it when the adapter dies. User-interface thread only.
class CLightWidgetAdapter : public CWidget, public CWidgetEventsTarget
{
public:
    CLightWidgetAdapter(ILightWidget* root, bool owned);
    ~CLightWidgetAdapter() override;
    CLightWidgetAdapter(const CLightWidgetAdapter&) = delete;
    CLightWidgetAdapter& operator=(const CLightWidgetAdapter&) = delete;

    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(ICursor* cursor) override;
    // The cursor of the light widget under the pointer, null when there is none.
    ICursor* GetCursor() override;
    bool CreateNative(IWidget& parent) override { return CreatePlainNative(parent); }
    bool HitTestContent(const Core::C2DPoint& point) override;
    Graphics::I2DGraphics* GetGraphics() override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_input.GetMouseTarget(); }
    IKeyboardTarget& GetKeyboardTarget() override { return m_input.GetKeyboardTarget(); }
    virtual ILightWidget* GetLightWidget() { return m_root.Get(); }
    // The view was resized: the root's graphics take the new size.
    void OnSize(const ISizeEvent& event) override;
    // The view was enabled or disabled: so is the root.
    void OnEnable(const IEnableEvent& event) override;

    IInputManager& GetInputManager() { return m_input.GetInputManager(); }

private:
    void OnRootGraphicsSizeChanged();
    void OnRootEnableChanged();

    Core::TOwnership<ILightWidget> m_root;
    CLightWidgetInput m_input;
    Core::TCommand<CLightWidgetAdapter> m_sizeCommand;
    Core::TCommand<CLightWidgetAdapter> m_enableCommand;
};

} // namespace Orvik::GUI
