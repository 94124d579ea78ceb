/*
 * Builds NSTabView tabs around page widgets' native views. Each AddTab moves the page view out of
 * its current superview into a new NSTabViewItem, which the tab view then holds. RemoveAllTabs
 * empties the tab view item by item. Nothing is stored in the widget, so calls made before the tab
 * view exists are ignored.
 */
#include "gui/widgets/TabWidget.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/SystemServices.h"

namespace Orvik::GUI::Widgets
{

using namespace Cocoa;

namespace
{

constinit const TMessage<id(id)> kInitWithIdentifier("initWithIdentifier:");
constinit const TMessage<void(id)> kSetLabel("setLabel:");
constinit const TMessage<void(id)> kSetView("setView:");
constinit const TMessage<void(id)> kAddTabViewItem("addTabViewItem:");
constinit const TMessage<void(id)> kSelectTabViewItem("selectTabViewItem:");
constinit const TMessage<void(id)> kRemoveTabViewItem("removeTabViewItem:");
constinit const TMessage<NSInteger()> kNumberOfTabViewItems("numberOfTabViewItems");
constinit const TMessage<id(NSInteger)> kTabViewItemAtIndex("tabViewItemAtIndex:");

} // namespace

CTabWidget::CTabWidget()
{
    SetSize(Core::C2DSize(200, 200));
    SetFocusable(true);
}

bool CTabWidget::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    return CreateNativeView(parent.GetNativeView(), NSTabViewClass(), "CTabWidget");
}

void CTabWidget::AddTab(IWidget& page, const char* label)
{
    id pageView = page.GetNativeView();
    if (!m_view || !pageView)
    {
        return;
    }
    CAutoreleasePool pool;
    id item = kInitWithIdentifier(OSX::kAlloc(reinterpret_cast<id>(NSTabViewItemClass())), nullptr);
    id text = CreateNSString(label);
    kSetLabel(item, text);
    OSX::kRelease(text);
    // The extra retain keeps the page view alive between leaving its superview and being taken by
    // the item.
    OSX::kRetain(pageView);
    OSX::kRemoveFromSuperview(pageView);
    kSetView(item, pageView);
    OSX::kRelease(pageView);
    kAddTabViewItem(m_view, item);
    // Only the first tab added is selected; later tabs leave the selection alone.
    if (kNumberOfTabViewItems(m_view) == 1)
    {
        kSelectTabViewItem(m_view, item);
    }
    page.SetPosition(Core::C2DPoint(0, 0));
    OSX::kRelease(item);
}

void CTabWidget::RemoveAllTabs()
{
    if (!m_view)
    {
        return;
    }
    while (kNumberOfTabViewItems(m_view) > 0)
    {
        id item = kTabViewItemAtIndex(m_view, 0);
        // A nil item ends the loop even if the count stays positive.
        if (!item)
        {
            break;
        }
        kRemoveTabViewItem(m_view, item);
    }
}

} // namespace Orvik::GUI::Widgets
