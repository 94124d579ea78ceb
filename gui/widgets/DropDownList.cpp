/*
 * Backs a drop-down list with NSPopUpButton. Items, selection and font are kept in the widget so
 * that CreateNative can replay them. Every native item sends its action to one shared menu-item
 * target, whose command calls OnItemPicked with the item's index; that updates the shown selection
 * and tells the handler. Items added after creation also go straight to the control, which is why
 * the native item count is the one reported while the view exists.
 */
#include "gui/widgets/DropDownList.h"

#include "graphics/fonts/Font.h"
#include "gui/menus/MenuItemTarget.h"
#include "gui/menus/MenuMessages.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/NativeFont.h"
#include "gui/osx/SystemServices.h"
#include "platform/appkit/foundation/NSNumber.h"

namespace Orvik::GUI::Widgets
{

using namespace Cocoa;

namespace
{

constinit const TMessage<id(NSInteger)> kNumberWithInteger("numberWithInteger:");

} // namespace

CDropDownListWidgetBase::CDropDownListWidgetBase()
    : m_itemCommand(this, &CDropDownListWidgetBase::OnItemPicked)
{
    m_itemTarget = CreateMenuItemTarget(&m_itemCommand, nullptr);
    SetSize(Core::C2DSize(80, 25));
    SetFocusable(true);
}

CDropDownListWidgetBase::~CDropDownListWidgetBase()
{
    delete m_pFont;
    m_pFont = nullptr;
    // Whoever still holds the view must not reach the target through its items once it is gone.
    if (m_view)
    {
        // The count is read once, and each item's target is cleared before the target itself is
        // released below.
        for (NSInteger i = 0, count = OSX::kNumberOfItems(m_view); i < count; ++i)
        {
            OSX::kSetTarget(OSX::kItemAtIndex(m_view, i), nullptr);
        }
    }
    OSX::kRelease(m_itemTarget);
}

bool CDropDownListWidgetBase::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    bool created = CreateNativeView(parent.GetNativeView(), NSPopUpButtonClass(), "CDropDownListWidgetBase");
    if (!m_view)
    {
        return created;
    }
    // A pop-up rather than a pull-down, whose items stay enabled as set instead of being validated
    // automatically.
    OSX::kSetPullsDown(m_view, NO);
    OSX::kSetAutoenablesItems(m_view, NO);
    SetControlFont(m_view, m_pFont);
    // Gives the item target the control's menu before any item points at it.
    SetMenuItemTargetMenu(m_itemTarget, OSX::kMenu(m_view));
    for (const Core::CCharString& item : m_items)
    {
        AddNativeItem(item.GetText());
    }
    if (m_selectedIndex >= 0)
    {
        OSX::kSelectItemAtIndex(m_view, m_selectedIndex);
    }
    return created;
}

int CDropDownListWidgetBase::AddItem(const char* text)
{
    m_items.emplace_back(text ? text : "");
    if (!m_view)
    {
        return static_cast<int>(m_items.size()) - 1;
    }
    return AddNativeItem(text);
}

int CDropDownListWidgetBase::AddNativeItem(const char* text)
{
    CAutoreleasePool pool;
    // The new item's index is the count before adding: with 3 items, the new one gets index 3.
    NSInteger index = OSX::kNumberOfItems(m_view);
    id title = CreateNSString(text);
    OSX::kAddItemWithTitle(m_view, title);
    OSX::kRelease(title);
    // The item is fetched by that index to point its action at the shared target; the index is
    // returned either way.
    if (id item = OSX::ItemAtIndexIfAny(m_view, index))
    {
        OSX::kSetTarget(item, m_itemTarget);
        OSX::kSetAction(item, GetMenuItemSelectedSelector());
    }
    return static_cast<int>(index);
}

int CDropDownListWidgetBase::GetItemCount() const
{
    return m_view ? static_cast<int>(OSX::kNumberOfItems(m_view)) : static_cast<int>(m_items.size());
}

void CDropDownListWidgetBase::SelectItem(int index)
{
    m_selectedIndex = index;
    if (m_view)
    {
        OSX::kSelectItemAtIndex(m_view, index);
    }
}

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& font)
{
    delete m_pFont;
    m_pFont = font.Clone();
    SetControlFont(m_view, m_pFont);
}

void CDropDownListWidgetBase::OnItemPicked(int index)
{
    m_selectedIndex = index;
    if (m_view)
    {
        CAutoreleasePool pool;
        // Selecting through the object value and then synchronizing keeps the button's title on
        // the picked item.
        OSX::kSetObjectValue(m_view, kNumberWithInteger(reinterpret_cast<id>(NSNumberClass()), index));
        OSX::kSynchronizeTitleAndSelectedItem(m_view);
    }
    if (IDropDownListEventsHandler* handler = GetEventsHandler())
    {
        handler->OnSelectionBegin();
        handler->OnItemSelected(index);
        handler->OnSelectionEnd();
    }
}

} // namespace Orvik::GUI::Widgets
