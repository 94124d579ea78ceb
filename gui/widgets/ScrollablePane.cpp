/*
 * Puts a content widget's native view into an NSScrollView as its document view. CreateNative
 * swaps the scroll view's clip view for a flipped one so that the document lies from the top. It
 * then applies the stored scroller and step settings and shows any content set earlier. SetContent
 * and the setters store their values and apply them only while the view exists.
 */
#include "gui/widgets/ScrollablePane.h"

#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXGUIUtils.h"

namespace Orvik::GUI::Widgets
{

using namespace Cocoa;

namespace
{

constinit const TMessage<id()> kDocumentView("documentView");
constinit const TMessage<void(id)> kSetDocumentView("setDocumentView:");
constinit const TMessage<void(id)> kSetContentView("setContentView:");
constinit const TMessage<void(BOOL)> kSetAutohidesScrollers("setAutohidesScrollers:");
constinit const TMessage<void(CGFloat)> kSetVerticalLineScroll("setVerticalLineScroll:");
constinit const TMessage<void(CGFloat)> kSetHorizontalLineScroll("setHorizontalLineScroll:");
constinit const TMessage<void(BOOL)> kSetHasHorizontalScroller("setHasHorizontalScroller:");
constinit const TMessage<void(BOOL)> kSetHasVerticalScroller("setHasVerticalScroller:");

} // namespace

// The qualified calls take CWidget's own native targets as the next ones; the overrides would hand
// back the pane itself.
CScrollablePane::CScrollablePane()
    : CMouseTarget(&CWidget::GetMouseTarget()), CKeyboardTarget(&CWidget::GetKeyboardTarget())
{
}

bool CScrollablePane::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    bool created = CreateNativeView(parent.GetNativeView(), NSScrollViewClass(), "CScrollablePane");
    if (!m_view)
    {
        return created;
    }
    // The document view is retained across the clip swap, since it belongs to the old clip view,
    // and is set again afterwards.
    id document = kDocumentView(m_view);
    if (document)
    {
        OSX::kRetain(document);
    }
    // A flipped clip view lays the document out from its top.
    id oldClip = OSX::kContentView(m_view);
    // The replacement is an instance of the flipped class obtained for the current clip view's
    // class, or for NSClipView when there is no clip. It takes the old clip's frame, or else the
    // scroll view's bounds.
    if (Class flipped = GetFlippedClass(oldClip ? object_getClass(oldClip) : NSClipViewClass()))
    {
        NSRect frame = oldClip ? OSX::kFrame(oldClip) : OSX::kBounds(m_view);
        id clip = OSX::kInitWithFrame(class_createInstance(flipped, 0), frame);
        kSetContentView(m_view, clip);
        // The scroll view keeps the clip it was given, so the creation reference is dropped here.
        OSX::kRelease(clip);
    }
    kSetDocumentView(m_view, document);
    if (document)
    {
        OSX::kRelease(document);
    }
    kSetAutohidesScrollers(m_view, YES);
    ApplyScrolling();
    kSetHasHorizontalScroller(m_view, m_hasHorizontalScroller ? YES : NO);
    kSetHasVerticalScroller(m_view, m_hasVerticalScroller ? YES : NO);
    if (m_content.Get())
    {
        ShowContent();
    }
    return created;
}

void CScrollablePane::SetContent(IWidget* content, bool owned)
{
    // The old content's view leaves the scroll view before an owned content goes.
    IWidget* old = m_content.Get();
    // When the same content is set again, its view is not detached; ShowContent sets it once more.
    if (m_view && old && old != content)
    {
        kSetDocumentView(m_view, nullptr);
    }
    m_content.Set(content, owned ? 1 : 0);
    ShowContent();
}

void CScrollablePane::ShowContent()
{
    if (!m_view)
    {
        return;
    }
    IWidget* content = m_content.Get();
    id view = content ? content->GetNativeView() : nullptr;
    kSetDocumentView(m_view, view);
    // The view keeps the frame it had in its former parent: the document starts at the clip view's top.
    if (view)
    {
        content->SetPosition(Core::C2DPoint(0, 0));
    }
}

void CScrollablePane::SetHorizontalLineScroll(int pixels)
{
    m_horizontalLineScroll = pixels;
    ApplyScrolling();
}

void CScrollablePane::SetVerticalLineScroll(int pixels)
{
    m_verticalLineScroll = pixels;
    ApplyScrolling();
}

void CScrollablePane::ApplyScrolling()
{
    if (m_view)
    {
        // The int steps are sent as CGFloat pixels; both default to 1.
        kSetVerticalLineScroll(m_view, m_verticalLineScroll);
        kSetHorizontalLineScroll(m_view, m_horizontalLineScroll);
    }
}

void CScrollablePane::SetHasHorizontalScroller(bool has)
{
    m_hasHorizontalScroller = has;
    if (m_view)
    {
        kSetHasHorizontalScroller(m_view, has ? YES : NO);
    }
}

void CScrollablePane::SetHasVerticalScroller(bool has)
{
    m_hasVerticalScroller = has;
    if (m_view)
    {
        kSetHasVerticalScroller(m_view, has ? YES : NO);
    }
}

} // namespace Orvik::GUI::Widgets
