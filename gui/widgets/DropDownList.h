#pragma once

#include "core/events/Command.h"
#include "core/strings/CharString.h"
#include "gui/widgets/Widget.h"

#include <vector>

namespace Orvik::Graphics
{
class IFont;
}

// What a drop-down list tells its owner when the user picks an item, in this order: the selection begins,
// the index of the picked item, the selection ends.
class IDropDownListEventsHandler
{
public:
    virtual void OnSelectionBegin() = 0;
    virtual void OnItemSelected(int index) = 0;
    virtual void OnSelectionEnd() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};

namespace Orvik::GUI::Widgets
{

// A native list of text items shown as a pop-up button: the user picks one item, which the list shows and
// reports to the events handler that the derived class supplies. Items, the selected item and the font set
// before the native control exists are kept and applied at its creation. Owns its copy of the font and its
// item target. User-interface thread.
class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    bool CreateNative(IWidget& parent) override;

    // The handler told of the user's picks; called for every pick.
    virtual IDropDownListEventsHandler* GetEventsHandler() = 0;

    // Returns the count and does nothing else; callers announce the number of items to come with it.
    int ReserveItems(int count) { return count; }
    // Appends an item showing the UTF-8 text and returns its index.
    int AddItem(const char* text);
    int GetItemCount() const;
    // Shows the item at the index without telling the handler.
    void SelectItem(int index);
    // Keeps a copy of the font and shows the items with it.
    void SetFont(const Graphics::IFont& font);

private:
    // The user picked the item at the index.
    void OnItemPicked(int index);
    int AddNativeItem(const char* text);

    Core::TArgCommand<CDropDownListWidgetBase, int> m_itemCommand;
    Cocoa::id m_itemTarget = nullptr;
    Graphics::IFont* m_pFont = nullptr;
    std::vector<Core::CCharString> m_items;
    int m_selectedIndex = -1;
};

} // namespace Orvik::GUI::Widgets
