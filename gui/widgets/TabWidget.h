#pragma once

#include "gui/widgets/Widget.h"

namespace Orvik::GUI::Widgets
{

// A native tab view whose tabs show page widgets; the first tab added is selected. The tabs live in the
// native control only, so tabs are added after its creation. A page must have its native view (made in any
// parent) when added: the tab view then holds that view, while the page object stays the caller's.
// User-interface thread.
class CTabWidget : public CWidget
{
public:
    CTabWidget();

    bool CreateNative(IWidget& parent) override;

    // Adds a tab with the label showing the page; nothing without a tab view or a page view.
    void AddTab(IWidget& page, const char* label);
    void RemoveAllTabs();
};

} // namespace Orvik::GUI::Widgets
