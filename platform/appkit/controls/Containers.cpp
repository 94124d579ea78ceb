// NSClipView: -documentView, -setDocumentView:, -scrollToPoint:, -documentVisibleRect.
// NSScrollView: -initWithFrame:, -contentView, -setContentView:, -documentView, -setDocumentView:,
// -setHasHorizontalScroller:, -hasHorizontalScroller, -setHasVerticalScroller:, -hasVerticalScroller,
// -setAutohidesScrollers:, -autohidesScrollers, -setVerticalLineScroll:, -verticalLineScroll,
// -setHorizontalLineScroll:, -horizontalLineScroll, -setFrame: (the clip view follows), -scrollWheel:
// (moves the document by deltaY lines, kept inside the document).
// NSTabView: -initWithFrame:, -addTabViewItem:, -insertTabViewItem:atIndex:, -removeTabViewItem:,
// -selectTabViewItem:, -selectTabViewItemAtIndex:, -selectedTabViewItem, -numberOfTabViewItems,
// -tabViewItemAtIndex:, -indexOfTabViewItem:, -contentRect, -mouseDown: (a click on a label selects its tab),
// -drawRect: (the page below the strip is one background inside its frame). The selected item's view is the
// tab view's only subview, sized to the content rectangle, inside the page's frame. NSTabViewItem:
// -initWithIdentifier:, -identifier, -label, -setLabel:, -view, -setView:, -tabView. Scrollers take no room
// and are not drawn.

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/controls/Drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Cocoa
{

namespace
{

using Private::View;

// Set by InstallContainerClasses. g_clip is what setContentView: accepts and initWithFrame:
// allocates, and g_tabItem is what insertTabViewItem:atIndex: accepts.
Class g_clip = nullptr;
Class g_scroll = nullptr;
Class g_tab = nullptr;
Class g_tabItem = nullptr;

// Sent as messages, so overrides in subclasses of the clip view or of the event take effect.
constinit const TMessage<id()> kDocumentView("documentView");
constinit const TMessage<void(id)> kSetDocumentView("setDocumentView:");
constinit const TMessage<void(NSPoint)> kScrollToPoint("scrollToPoint:");
constinit const TMessage<void(NSPoint)> kSetBoundsOrigin("setBoundsOrigin:");
constinit const TMessage<CGFloat()> kDeltaY("deltaY");

// ---- NSClipView

struct ClipBody
{
    // The body takes no reference of its own: ClipDealloc only clears it, and
    // ClipWillRemoveSubview clears it when the document leaves the clip by any path.
    id document = nullptr; // also a subview
};
using Clip = Private::TObjectBody<ClipBody>;

id ClipDocumentView(id self, SEL)
{
    return Clip::Of(self).document;
}

void ClipSetDocumentView(id self, SEL, id view)
{
    auto& body = Clip::Of(self);
    // Setting the current document again changes nothing, not even the scroll position.
    if (view == body.document)
    {
        return;
    }
    // The old document leaves the clip's subviews first, which also runs ClipWillRemoveSubview for
    // it.
    if (body.document)
    {
        Private::kRemoveFromSuperview(body.document);
    }
    body.document = view;
    if (view)
    {
        Private::kAddSubview(self, view);
    }
    // Every change of document, including to none, scrolls back to the origin.
    kSetBoundsOrigin(self, NSPoint{0, 0});
}

void ClipScrollToPoint(id self, SEL, NSPoint p)
{
    kSetBoundsOrigin(self, p);
}

NSRect ClipDocumentVisibleRect(id self, SEL)
{
    id document = Clip::Of(self).document;
    if (!document)
    {
        return NSZeroRect;
    }
    // The clip's visible area, taken through base coordinates into the document's own coordinate
    // space.
    return Private::BaseRectToView(document, Private::VisibleRectInBase(self));
}

void ClipDealloc(id self, SEL)
{
    // Dropped before NSView's dealloc runs, as the body holds no reference to give back.
    Clip::Of(self).document = nullptr;
    Private::kDeallocMsg.Super(self, NSViewClass());
}

void ClipWillRemoveSubview(id self, id view)
{
    // Runs for every subview removal in any view, so the class is checked before the body is read.
    // It keeps document in step when the document is removed directly rather than through
    // setDocumentView:.
    if (IsKindOf(self, g_clip) && Clip::Of(self).document == view)
    {
        Clip::Of(self).document = nullptr;
    }
}

// ---- NSScrollView

struct ScrollBody
{
    // Also a subview of the scroll view; only setContentView: changes it.
    id clip = nullptr; // a subview
    // The three flags are only stored and reported back; nothing here draws scrollers or reserves
    // room for them.
    bool hasHorizontal = false;
    bool hasVertical = false;
    bool autohides = false;
    // Points per wheel line: scrollWheel: multiplies deltaY by verticalLine, while horizontalLine
    // is only stored.
    CGFloat verticalLine = 10;
    CGFloat horizontalLine = 10;
};
using Scroll = Private::TObjectBody<ScrollBody>;

void FitClip(id self)
{
    // The clip covers the whole scroll view at origin 0,0 with the frame's size, so a 300 by 200
    // frame gives a clip rect of 0,0,300,200.
    if (id clip = Scroll::Of(self).clip)
    {
        NSRect frame = View::Of(self).frame;
        Private::kSetFrame(clip, NSMakeRect(0, 0, frame.size.width, frame.size.height));
    }
}

void ScrollSetContentView(id self, SEL, id clip)
{
    auto& body = Scroll::Of(self);
    // Ignores the current clip and anything that is not an NSClipView, so body.clip only ever
    // holds a clip view.
    if (clip == body.clip || !IsKindOf(clip, g_clip))
    {
        return;
    }
    // The new clip and the document moving across are both retained for the call, because removing
    // the old clip and clearing its document may drop the last other references to them.
    Retain(clip);
    id document = body.clip ? Clip::Of(body.clip).document : nullptr;
    Retain(document);
    if (body.clip)
    {
        ClipSetDocumentView(body.clip, nullptr, nullptr);
        Private::kRemoveFromSuperview(body.clip);
    }
    body.clip = clip;
    Private::kAddSubview(self, clip);
    FitClip(self);
    // The document moves from the old clip to the new one unless the new clip already shows a
    // document of its own.
    if (document && !Clip::Of(clip).document)
    {
        ClipSetDocumentView(clip, nullptr, document);
    }
    Release(document);
    Release(clip);
}

id ScrollInitWithFrame(id self, SEL, NSRect frame)
{
    Private::kInitWithFrame.Super(self, NSViewClass(), frame);
    // A fresh clip with a zero frame; FitClip inside setContentView: sizes it, and the scroll
    // view's subview list keeps it after the Release.
    id clip = Private::kInitWithFrame(Private::kAllocMsg(static_cast<id>(g_clip)), NSZeroRect);
    ScrollSetContentView(self, nullptr, clip);
    Release(clip);
    return self;
}

id ScrollContentView(id self, SEL)
{
    return Scroll::Of(self).clip;
}

id ScrollDocumentView(id self, SEL)
{
    id clip = Scroll::Of(self).clip;
    // Goes through the clip's documentView message; nil without a clip.
    return clip ? kDocumentView(clip) : nullptr;
}

void ScrollSetDocumentView(id self, SEL, id view)
{
    if (id clip = Scroll::Of(self).clip)
    {
        kSetDocumentView(clip, view);
    }
}

void ScrollSetFrame(id self, SEL, NSRect frame)
{
    // The clip is refitted after every frame change so it keeps the scroll view's size.
    Private::kSetFrame.Super(self, NSViewClass(), frame);
    FitClip(self);
}

// One instantiation per ScrollBody member, so each getter and setter pair reads and writes one
// field; any nonzero BOOL becomes true.
template <bool ScrollBody::*Flag> void SetFlag(id self, SEL, BOOL value)
{
    Scroll::Of(self).*Flag = value != NO;
}

template <bool ScrollBody::*Flag> BOOL GetFlag(id self, SEL)
{
    return Scroll::Of(self).*Flag ? YES : NO;
}

template <CGFloat ScrollBody::*Field> void SetAmount(id self, SEL, CGFloat value)
{
    Scroll::Of(self).*Field = value;
}

template <CGFloat ScrollBody::*Field> CGFloat GetAmount(id self, SEL)
{
    return Scroll::Of(self).*Field;
}

// One wheel step moves the view over the document by a line, towards its top for a positive delta.
void ScrollScrollWheel(id self, SEL, id event)
{
    const auto& body = Scroll::Of(self);
    id clip = body.clip;
    id document = clip ? Clip::Of(clip).document : nullptr;
    if (!document)
    {
        return;
    }
    NSRect docFrame = View::Of(document).frame;
    NSRect clipBounds = Private::kBounds(clip);
    // With deltaY 3 and verticalLine 10 the step is 30 points. A flipped clip moves its origin the
    // other way, so a positive delta still heads towards the top.
    CGFloat step = kDeltaY(event) * body.verticalLine;
    CGFloat y = clipBounds.origin.y + (Private::kIsFlipped(clip) ? -step : step);
    CGFloat low = docFrame.origin.y;
    // For a 500-high document at y 0 in a 200-high clip, y runs from 0 to 300. The max keeps high
    // at least equal to low when the document is shorter than the clip, which std::clamp requires.
    CGFloat high = std::max(low, NSMaxY(docFrame) - clipBounds.size.height);
    kScrollToPoint(clip, NSPoint{clipBounds.origin.x, std::clamp(y, low, high)});
}

// ---- NSTabView, NSTabViewItem

inline constexpr CGFloat kTabStripHeight = 24;
// Minimum tab width, and the space on each side of a label.
inline constexpr CGFloat kTabWidth = 90;
inline constexpr CGFloat kTabLabelPadding = 10;

struct TabItemBody
{
    // identifier, label and view are retained. tabView is a back pointer, set by the tab view on
    // insert and cleared on removal or when the tab view's body is destroyed.
    id identifier = nullptr; // retained
    id label = nullptr;      // retained
    id view = nullptr;       // retained
    id tabView = nullptr;

    ~TabItemBody()
    {
        Release(identifier);
        Release(label);
        Release(view);
    }
};
using TabItem = Private::TObjectBody<TabItemBody>;

struct TabBody
{
    // Items in tab order, each with one reference owned here. selected is null or one of the items
    // and holds no reference of its own.
    std::vector<id> items; // retained
    id selected = nullptr;

    ~TabBody()
    {
        for (id item : items)
        {
            // Back pointers are cleared so that surviving items do not refer to the destroyed tab
            // view.
            TabItem::Of(item).tabView = nullptr;
            Release(item);
        }
    }
};
using Tab = Private::TObjectBody<TabBody>;

id TabItemInit(id self, SEL, id identifier)
{
    // label starts as an empty string, and setLabel: substitutes one for nil, so drawing never
    // meets a null label.
    TabItem::Of(self).identifier = Retain(identifier);
    TabItem::Of(self).label = Private::NewString("");
    return self;
}
id TabItemIdentifier(id self, SEL)
{
    return TabItem::Of(self).identifier;
}
id TabItemLabel(id self, SEL)
{
    return TabItem::Of(self).label;
}
void TabItemSetLabel(id self, SEL, id label)
{
    auto& body = TabItem::Of(self);
    // The copy is made before the old label is released, so passing the current label back in
    // stays valid.
    id copy = label ? Private::kCopy(label) : Private::NewString("");
    Release(body.label);
    body.label = copy;
    Private::kSetNeedsDisplay(body.tabView, YES);
}
id TabItemView(id self, SEL)
{
    return TabItem::Of(self).view;
}
id TabItemTabView(id self, SEL)
{
    return TabItem::Of(self).tabView;
}

// The framed page below the tab strip.
NSRect TabPageRect(id self)
{
    NSRect bounds = Private::kBounds(self);
    // The strip height is removed and the result floored at 0. For bounds 300 high the page is 276
    // high, at y 24 in a flipped view and at y 0 otherwise, which leaves the strip on top either
    // way.
    bounds.size.height = std::max<CGFloat>(0, bounds.size.height - kTabStripHeight);
    if (Private::kIsFlipped(self))
    {
        bounds.origin.y += kTabStripHeight;
    }
    return bounds;
}

// Inside the page's frame, which the selected item's view never covers.
NSRect TabContentRect(id self, SEL)
{
    const NSRect page = TabPageRect(self);
    // Inset one point on each side with sizes floored at 0; a 200 by 276 page gives a 198 by 274
    // content rect.
    return NSMakeRect(page.origin.x + 1, page.origin.y + 1, std::max<CGFloat>(0, page.size.width - 2),
                      std::max<CGFloat>(0, page.size.height - 2));
}

void ShowSelected(id self)
{
    const auto& body = Tab::Of(self);
    // Iterates a copy because removal changes the subview list. Every subview goes, not only the
    // previous item's view, so the selected view ends up as the only one.
    for (id sub : std::vector<id>(View::Of(self).subviews))
    {
        Private::kRemoveFromSuperview(sub);
    }
    if (body.selected)
    {
        if (id view = TabItem::Of(body.selected).view)
        {
            Private::kAddSubview(self, view);
            // ShowSelected also runs on every resize, so the view always follows the content rect.
            Private::kSetFrame(view, TabContentRect(self, nullptr));
        }
    }
    Private::kSetNeedsDisplay(self, YES);
}

void TabItemSetView(id self, SEL, id view)
{
    auto& body = TabItem::Of(self);
    // Retained before the old view is released, so setting the same view again is harmless. The
    // tab view is refreshed only when this item is its selected one.
    Retain(view);
    Release(body.view);
    body.view = view;
    if (body.tabView && Tab::Of(body.tabView).selected == self)
    {
        ShowSelected(body.tabView);
    }
}

void TabSelectItem(id self, SEL, id item)
{
    auto& body = Tab::Of(self);
    // Items not in this tab view are ignored, and reselecting the current item does no redisplay.
    if (std::find(body.items.begin(), body.items.end(), item) == body.items.end() || body.selected == item)
    {
        return;
    }
    body.selected = item;
    ShowSelected(self);
}

void TabInsertItem(id self, SEL, id item, NSInteger index)
{
    auto& body = Tab::Of(self);
    // Rejects non-items, items already in a tab view and indexes outside 0 to count; an index
    // equal to count appends.
    if (!IsKindOf(item, g_tabItem) || TabItem::Of(item).tabView || index < 0 ||
        index > static_cast<NSInteger>(body.items.size()))
    {
        return;
    }
    body.items.insert(body.items.begin() + index, Retain(item));
    TabItem::Of(item).tabView = self;
    // The first item put into an empty tab view becomes selected and shown.
    if (!body.selected)
    {
        TabSelectItem(self, nullptr, item);
    }
    Private::kSetNeedsDisplay(self, YES);
}

void TabAddItem(id self, SEL, id item)
{
    TabInsertItem(self, nullptr, item, static_cast<NSInteger>(Tab::Of(self).items.size()));
}

// Removing the selected item selects the first one left.
void TabRemoveItem(id self, SEL, id item)
{
    auto& body = Tab::Of(self);
    auto it = std::find(body.items.begin(), body.items.end(), item);
    if (it == body.items.end())
    {
        return;
    }
    // Erased before the selection moves, so the first remaining item is picked; with none left,
    // ShowSelected clears the page.
    body.items.erase(it);
    TabItem::Of(item).tabView = nullptr;
    if (body.selected == item)
    {
        body.selected = body.items.empty() ? nullptr : body.items.front();
        ShowSelected(self);
    }
    // Released last, because the vector's reference may be the only one keeping the item alive
    // during the calls above.
    Release(item);
    Private::kSetNeedsDisplay(self, YES);
}

NSInteger TabCount(id self, SEL)
{
    return static_cast<NSInteger>(Tab::Of(self).items.size());
}

id TabItemAt(id self, SEL, NSInteger index)
{
    const auto& items = Tab::Of(self).items;
    // nil for any index outside the items, which selectTabViewItemAtIndex: treats as nothing to
    // select.
    return index >= 0 && index < static_cast<NSInteger>(items.size()) ? items[static_cast<size_t>(index)]
                                                                      : nullptr;
}

void TabSelectAt(id self, SEL, NSInteger index)
{
    if (id item = TabItemAt(self, nullptr, index))
    {
        TabSelectItem(self, nullptr, item);
    }
}

NSInteger TabIndexOf(id self, SEL, id item)
{
    const auto& items = Tab::Of(self).items;
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? NSNotFound : static_cast<NSInteger>(it - items.begin());
}

id TabSelected(id self, SEL)
{
    return Tab::Of(self).selected;
}

// A tab is as wide as its label needs, and never narrower than kTabWidth; the tabs sit side by side.
CGFloat TabLabelWidth(id item)
{
    // A 100-point label gives ceil(100)+20 = 120, wider than 90; a 30-point label gives 50, which
    // is raised to 90.
    return std::max(kTabWidth,
                    std::ceil(Private::TextWidth(Private::TextOf(TabItem::Of(item).label), nullptr)) +
                        2 * kTabLabelPadding);
}

NSRect TabLabelRect(id self, size_t index)
{
    NSRect bounds = Private::kBounds(self);
    // The strip is the top 24 points: at the bounds origin in a flipped view, and at maxY minus 24
    // otherwise.
    CGFloat y = Private::kIsFlipped(self) ? bounds.origin.y : NSMaxY(bounds) - kTabStripHeight;
    const auto& items = Tab::Of(self).items;
    CGFloat x = bounds.origin.x;
    // x sums the widths of the earlier tabs; an index past the last tab still gets a rect
    // kTabWidth wide.
    for (size_t i = 0; i < index && i < items.size(); ++i)
    {
        x += TabLabelWidth(items[i]);
    }
    return NSMakeRect(x, y, index < items.size() ? TabLabelWidth(items[index]) : kTabWidth, kTabStripHeight);
}

void TabMouseDown(id self, SEL, id event)
{
    // Window location into view coordinates. The first label rect that contains the point selects
    // its item, and clicks elsewhere do nothing.
    NSPoint p = Private::BaseToView(self, Private::kLocationInWindow(event));
    const auto& items = Tab::Of(self).items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (NSPointInRect(p, TabLabelRect(self, i)))
        {
            TabSelectItem(self, nullptr, items[i]);
            return;
        }
    }
}

void TabSetFrame(id self, SEL, NSRect frame)
{
    Private::kSetFrame.Super(self, NSViewClass(), frame);
    // The base frame is set first, then the selected view is resized to the new content rect.
    ShowSelected(self);
}

void TabDrawRect(id self, SEL, NSRect)
{
    // Nothing is drawn without a current context. The dirty rect is ignored and the whole view is
    // repainted.
    CGContextRef port = Private::CurrentPort();
    if (!port)
    {
        return;
    }
    const auto& body = Tab::Of(self);
    bool flipped = Private::kIsFlipped(self);
    // The page is one background across its frame, the selected tab's, whatever part its view draws.
    const NSRect page = TabPageRect(self);
    Private::FillBox(port, page, Private::kFieldColour);
    Private::FrameBox(port, page, Private::kEdgeColour);
    for (size_t i = 0; i < body.items.size(); ++i)
    {
        NSRect label = TabLabelRect(self, i);
        // The selected tab uses kFieldColour, the page's own fill, so it reads as joined to the
        // page; other tabs use kFaceColour.
        Private::FillBox(port, label,
                         body.items[i] == body.selected ? Private::kFieldColour : Private::kFaceColour);
        Private::FrameBox(port, label, Private::kEdgeColour);
        Private::DrawTextInBox(port, Private::TextOf(TabItem::Of(body.items[i]).label), label, -1, flipped,
                               Private::kTextColour, nullptr);
    }
}

} // namespace

namespace Private
{

void InstallContainerClasses()
{
    // Each class gets its methods before objc_registerClassPair and is stored in its global only
    // after registration. NSTabView adds no initWithFrame: and relies on NSView's.
    Class clip = TObjectBody<ClipBody>::Define(NSViewClass(), "NSClipView");
    AddMethod(clip, "documentView", ClipDocumentView, "@@:");
    AddMethod(clip, "setDocumentView:", ClipSetDocumentView, "v@:@");
    AddMethod(clip, "scrollToPoint:", ClipScrollToPoint, "v@:{CGPoint=dd}");
    AddMethod(clip, "documentVisibleRect", ClipDocumentVisibleRect, "{CGRect=}@:");
    AddMethod(clip, "dealloc", ClipDealloc, "v@:");
    objc_registerClassPair(clip);
    g_clip = clip;

    Class scroll = TObjectBody<ScrollBody>::Define(NSViewClass(), "NSScrollView");
    AddMethod(scroll, "initWithFrame:", ScrollInitWithFrame, "@@:{CGRect=}");
    AddMethod(scroll, "contentView", ScrollContentView, "@@:");
    AddMethod(scroll, "setContentView:", ScrollSetContentView, "v@:@");
    AddMethod(scroll, "documentView", ScrollDocumentView, "@@:");
    AddMethod(scroll, "setDocumentView:", ScrollSetDocumentView, "v@:@");
    AddMethod(scroll, "setFrame:", ScrollSetFrame, "v@:{CGRect=}");
    AddMethod(scroll, "setHasHorizontalScroller:", SetFlag<&ScrollBody::hasHorizontal>, "v@:c");
    AddMethod(scroll, "hasHorizontalScroller", GetFlag<&ScrollBody::hasHorizontal>, "c@:");
    AddMethod(scroll, "setHasVerticalScroller:", SetFlag<&ScrollBody::hasVertical>, "v@:c");
    AddMethod(scroll, "hasVerticalScroller", GetFlag<&ScrollBody::hasVertical>, "c@:");
    AddMethod(scroll, "setAutohidesScrollers:", SetFlag<&ScrollBody::autohides>, "v@:c");
    AddMethod(scroll, "autohidesScrollers", GetFlag<&ScrollBody::autohides>, "c@:");
    AddMethod(scroll, "setVerticalLineScroll:", SetAmount<&ScrollBody::verticalLine>, "v@:d");
    AddMethod(scroll, "verticalLineScroll", GetAmount<&ScrollBody::verticalLine>, "d@:");
    AddMethod(scroll, "setHorizontalLineScroll:", SetAmount<&ScrollBody::horizontalLine>, "v@:d");
    AddMethod(scroll, "horizontalLineScroll", GetAmount<&ScrollBody::horizontalLine>, "d@:");
    AddMethod(scroll, "scrollWheel:", ScrollScrollWheel, "v@:@");
    objc_registerClassPair(scroll);
    g_scroll = scroll;

    Class item = TObjectBody<TabItemBody>::Define(NSObjectClass(), "NSTabViewItem");
    AddMethod(item, "initWithIdentifier:", TabItemInit, "@@:@");
    AddMethod(item, "identifier", TabItemIdentifier, "@@:");
    AddMethod(item, "label", TabItemLabel, "@@:");
    AddMethod(item, "setLabel:", TabItemSetLabel, "v@:@");
    AddMethod(item, "view", TabItemView, "@@:");
    AddMethod(item, "setView:", TabItemSetView, "v@:@");
    AddMethod(item, "tabView", TabItemTabView, "@@:");
    objc_registerClassPair(item);
    g_tabItem = item;

    Class tab = TObjectBody<TabBody>::Define(NSViewClass(), "NSTabView");
    AddMethod(tab, "addTabViewItem:", TabAddItem, "v@:@");
    AddMethod(tab, "insertTabViewItem:atIndex:", TabInsertItem, "v@:@q");
    AddMethod(tab, "removeTabViewItem:", TabRemoveItem, "v@:@");
    AddMethod(tab, "selectTabViewItem:", TabSelectItem, "v@:@");
    AddMethod(tab, "selectTabViewItemAtIndex:", TabSelectAt, "v@:q");
    AddMethod(tab, "selectedTabViewItem", TabSelected, "@@:");
    AddMethod(tab, "numberOfTabViewItems", TabCount, "q@:");
    AddMethod(tab, "tabViewItemAtIndex:", TabItemAt, "@@:q");
    AddMethod(tab, "indexOfTabViewItem:", TabIndexOf, "q@:@");
    AddMethod(tab, "contentRect", TabContentRect, "{CGRect=}@:");
    AddMethod(tab, "mouseDown:", TabMouseDown, "v@:@");
    AddMethod(tab, "setFrame:", TabSetFrame, "v@:{CGRect=}");
    AddMethod(tab, "drawRect:", TabDrawRect, "v@:{CGRect=}");
    objc_registerClassPair(tab);
    g_tab = tab;
}

// Receives every subview removal; only clip views act on it.
void WillRemoveSubview(id superview, id view)
{
    ClipWillRemoveSubview(superview, view);
}

} // namespace Private

// These functions look classes up by name through AppKitClass, not from the globals.
Class NSClipViewClass()
{
    return Private::AppKitClass("NSClipView");
}
Class NSScrollViewClass()
{
    return Private::AppKitClass("NSScrollView");
}
Class NSTabViewClass()
{
    return Private::AppKitClass("NSTabView");
}
Class NSTabViewItemClass()
{
    return Private::AppKitClass("NSTabViewItem");
}

} // namespace Cocoa
