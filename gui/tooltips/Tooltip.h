#pragma once

#include "core/events/Command.h"
#include "core/memory/Holder.h"
#include "core/values/Value.h"
#include "datamodel/capture/CaptureText.h"
#include "graphics/fonts/Font.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/GUIObject.h"
#include "platform/appkit/views/Geometry.h"

namespace Orvik::GUI::Widgets
{

// A text shown by the platform when the mouse rests over a widget or a light widget. The tooltip registers
// its owner's rectangle on the owner's native view (a light widget's: on its host's view) and is asked for
// the text each time the platform is about to show it, so a changed text needs no action; it shows only
// where the owner's hit test succeeds, and its rectangle follows the owner's size. The text value is not
// owned and must outlive the tooltip; the owner must too, except a native widget, whose destruction detaches
// the tooltip. The font, colours, delays and the balloon flag are kept for skins and have no visible effect.
// User-interface thread.
class CTooltipBase : public virtual IChildCreate
{
public:
    explicit CTooltipBase(Core::TIConstValue<const char*>* text, bool balloon = false);
    ~CTooltipBase() override;
    CTooltipBase(const CTooltipBase&) = delete;
    CTooltipBase& operator=(const CTooltipBase&) = delete;

    // False, attached nowhere, when the light widget has no host widget.
    bool CreateInLightWidget(ILightWidget& parent) override;
    // False, attached nowhere, when the widget has no native view.
    bool Create(IWidget& parent) override;
    // Attaches to the window's content widget; false when the window has no native window.
    bool CreateInWindow(IWindow& parent) override;

    void SetFont(const Graphics::IFont& font);
    const Graphics::IFont& GetFont() const { return *m_pFont; }
    void SetBackgroundColor(const Graphics::CRGBColor&) {}
    void SetTextColor(const Graphics::CRGBColor&) {}
    Graphics::CRGBColor GetBackgroundColor() const { return Graphics::CRGBColor(); }
    Graphics::CRGBColor GetTextColor() const { return Graphics::CRGBColor(); }
    void SetDelay(int) {}
    void SetShowTime(int) {}
    void SetShowOnClick(bool) {}
    bool IsBalloon() const { return m_balloon; }

    // The platform's question: the text for the point of the view (Cocoa coordinates), or nil where the
    // owner's hit test fails. The answer is autoreleased.
    Cocoa::id GetTextForPoint(Cocoa::id view, Cocoa::NSPoint point);
    // The tag of the registered rectangle; -1 before the first registration.
    Cocoa::NSInteger GetTag() const { return m_tag; }

private:
    void OnTextChanged() {}
    void ReattachTooltip();
    void DetachTooltip();
    // Registers the owner's rectangle; false when the owner has no native view to hold it.
    bool Register();
    void Listen();
    void OnOwnerDestroyed();
    Cocoa::id GetOwnerView() const;

    Core::TIConstValue<const char*>* m_pText;
    Graphics::IFont* m_pFont;
    IWidget* m_pOwnerWidget = nullptr;
    ILightWidget* m_pOwnerLightWidget = nullptr;
    Core::TCommand<CTooltipBase> m_textCommand;
    Core::TCommand<CTooltipBase> m_resizeCommand;
    Core::TCommand<CTooltipBase> m_ownerDestroyedCommand;
    Core::IEventProvider* m_pSizeEvent = nullptr;
    Core::IEventProvider* m_pDestroyedEvent = nullptr;
    Cocoa::NSInteger m_tag = -1;
    Cocoa::id m_tooltipOwner = nullptr;
    bool m_balloon;
};

// A tooltip that owns its text, empty at first.
class CTooltip : public Core::THolder<DataModel::CCaptureText>, public CTooltipBase
{
public:
    explicit CTooltip(bool balloon = false);
    void SetText(const char* text) { m_held.SetValue(text); }
    const char* GetText() const { return m_held.GetValue(); }
};

} // namespace Orvik::GUI::Widgets
