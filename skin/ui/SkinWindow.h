#pragma once

#include "core/events/EventProvider.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/GUIObject.h"
#include "skin/ui/SkinUI.h"

namespace Orvik::SkinEngine
{

// The native widget that shows one skin, as the skin's elements see it: the texts and flags the SKIN
// element sets, the skin data everything is registered with, the refresh priority, the loaded state, the
// window's own picture and its opacity. Null texts are stored as empty ones. Window thread.
class ISkinWindow : public virtual GUI::ICreatableWidget
{
public:
    ~ISkinWindow() override = default;

    virtual void SetAuthor(const char* text) = 0;
    virtual void SetComment(const char* text) = 0;
    virtual void SetName(const char* text) = 0;
    virtual void SetRequiredEngineVersion(const char* text) = 0;
    virtual void SetEngineVersion(const char* text) = 0;
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual ISkinUI* GetSkinUI() = 0;
    // 0 default, 1 "normal", 2 "high".
    virtual void SetRefreshPriority(int priority) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider* GetLoadedChangedEvent() = 0;
    // Takes the picture the window draws (destroying the previous one).
    virtual void SetContent(Graphics::I2DGraphics* content) = 0;
    // The skin's opacity, applied to the native window that holds the view.
    void SetOpacity(float opacity) override = 0;
    float GetOpacity() const override = 0;
};

} // namespace Orvik::SkinEngine
