#pragma once

#include "core/memory/Ownership.h"
#include "gui/InputTargets.h"
#include "gui/widgets/Widget.h"

namespace Orvik::GUI::Widgets
{

// A native scroll view around one content widget, laid out from the top: the content's first row shows at
// the top of the pane. The content must have its native view (made in any parent) to be shown; the pane
// owns it only when told so. Scroll steps, scroller visibility and content set before the scroll view exists
// are applied at its creation. Its own mouse and keyboard targets pass everything to the native ones.
// User-interface thread.
class CScrollablePane : public CWidget, public CMouseTarget, public CKeyboardTarget
{
public:
    CScrollablePane();

    bool CreateNative(IWidget& parent) override;
    IMouseTarget& GetMouseTarget() override { return *this; }
    IKeyboardTarget& GetKeyboardTarget() override { return *this; }

    // Replaces the content (deleting an owned one) and shows the new one's view; null shows nothing.
    void SetContent(IWidget* content, bool owned);
    IWidget* GetContent() const { return m_content.Get(); }
    // Pixels per scroll step.
    void SetHorizontalLineScroll(int pixels);
    void SetVerticalLineScroll(int pixels);
    void SetHasHorizontalScroller(bool has);
    void SetHasVerticalScroller(bool has);

private:
    void ApplyScrolling();
    void ShowContent();

    int m_horizontalLineScroll = 1;
    int m_verticalLineScroll = 1;
    bool m_hasHorizontalScroller = false;
    bool m_hasVerticalScroller = false;
    Core::TOwnership<IWidget> m_content;
};

} // namespace Orvik::GUI::Widgets
