// Menus on the screen: each drawn in the controls' plain look and tracked by the presenter, or answered from
// the script.

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/controls/MenuInternals.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/windows/ModalRuns.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/graphics/CoreGraphics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Cocoa
{

namespace
{

// These three messages let MenuPlace find the screen point below a control, or the pointer when
// there is none.
constinit const TMessage<NSRect(NSRect, id)> kConvertRectToView("convertRect:toView:");
constinit const TMessage<NSPoint(NSPoint)> kConvertBaseToScreen("convertBaseToScreen:");
constinit const TMessage<NSPoint()> kMouseLocation("mouseLocation");

// The menu drawn with the controls' plain look: one row per item (a thin one per separator), a mark before
// checked items, greyed text for the ones that cannot be chosen, the highlighted one on the selection colour.
class CMenuPicture final : public Private::IMenuPicture
{
public:
    // Sizes in pixels: the rows, and the column kept before each title for the check mark.
    static constexpr int kItemHeight = 18;
    static constexpr int kSeparatorHeight = 7;
    static constexpr int kMarkWidth = 18;

    // Stacks rows from the top and widens to the widest title: a title 50 wide gives 18 + 50 + 12
    // = 80, or 92 with a submenu.
    CMenuPicture(id menu, int minimumWidth) : m_menu(menu)
    {
        const auto* font = Private::ControlFont(nullptr);
        int width = minimumWidth;
        int top = 0;
        for (id item : Private::MenuItemsOf(menu))
        {
            const auto body = Private::MenuItemStateOf(item);
            int height = body.separator ? kSeparatorHeight : kItemHeight;
            // Separators get rows too, so row i always matches item i of the menu.
            m_rows.push_back({top, height});
            top += height;
            if (!body.separator)
            {
                int text = static_cast<int>(std::ceil(Private::TextWidth(Private::TextOf(body.title), font)));
                width = std::max(width, kMarkWidth + text + (body.submenu ? 24 : 12));
            }
        }
        m_width = std::max(width, 40);
        // An empty menu is 3 high and at least 40 wide.
        m_height = std::max(top, 1) + 2; // the frame's line above and below
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    // Takes a pixel from the top-left and returns the index of the choosable item under it, or -1;
    // the +1 skips the frame line, so row 0 hits nothing and rows 1 to 18 hit a normal first item.
    NSInteger ItemAt(int column, int row) const override
    {
        if (column < 0 || column >= m_width)
        {
            return -1;
        }
        for (size_t i = 0; i < m_rows.size(); ++i)
        {
            int top = m_rows[i].top + 1;
            if (row >= top && row < top + m_rows[i].height)
            {
                // The item is looked up by the same index the rows were laid out with.
                id item = Private::MenuItemsOf(m_menu)[i];
                return Private::MenuCanChoose(m_menu, item) ? static_cast<NSInteger>(i) : -1;
            }
        }
        return -1;
    }

    void Draw(std::vector<uint32_t>& pixels, NSInteger highlighted) const override
    {
        // One 32-bit pixel per unit, zeroed, with rows 4 × width bytes apart; if no context can be
        // made the pixels stay zero.
        pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
        CGContextRef port =
            CGWindowContextCreate(pixels.data(), static_cast<size_t>(m_width), static_cast<size_t>(m_height),
                                  static_cast<size_t>(m_width) * 4);
        if (!port)
        {
            return;
        }
        NSRect all = NSMakeRect(0, 0, m_width, m_height);
        Private::FillBox(port, all, Private::kFieldColour);
        const auto* font = Private::ControlFont(nullptr);
        for (size_t i = 0; i < m_rows.size(); ++i)
        {
            id item = Private::MenuItemsOf(m_menu)[i];
            const auto body = Private::MenuItemStateOf(item);
            // Rows count from the top; the port's units from the bottom.
            NSRect box =
                NSMakeRect(1, m_height - 1 - m_rows[i].top - m_rows[i].height, m_width - 2, m_rows[i].height);
            // With height 40, the first 18-high row gets y 21 to 39, just under the top frame
            // line. A separator is a one-unit line across its row's middle, 4 units in from each
            // side.
            if (body.separator)
            {
                Private::FillBox(port, NSMakeRect(4, box.origin.y + box.size.height / 2, m_width - 8, 1),
                                 Private::kEdgeColour);
                continue;
            }
            bool choosable = Private::MenuCanChoose(m_menu, item);
            // Items that cannot be chosen never show the selection, even when the tracking points
            // at them.
            if (static_cast<NSInteger>(i) == highlighted && choosable)
            {
                Private::FillBox(port, box, Private::kSelectionColour);
            }
            Private::Rgb text = choosable ? Private::kTextColour : Private::kDisabledTextColour;
            // The mark takes the text's colour, so disabled marks are grey; it sits at x 6 to 12
            // inside the 18-unit mark column.
            if (body.state != NSOffState)
            {
                // A square for on, a bar for mixed.
                CGFloat markHeight = body.state == NSOnState ? 6 : 2;
                Private::FillBox(
                    port, NSMakeRect(6, box.origin.y + (box.size.height - markHeight) / 2, 6, markHeight),
                    text);
            }
            // The port's units already go up, so the text is not flipped; it starts after the mark
            // column.
            Private::DrawTextInBox(port, Private::TextOf(body.title), box, kMarkWidth, false, text, font);
            if (body.submenu)
            {
                // A 4×6 block 12 units from the right edge marks a submenu, within the 24 units
                // the width allowed.
                Private::FillBox(port, NSMakeRect(m_width - 12, box.origin.y + box.size.height / 2 - 3, 4, 6),
                                 text);
            }
        }
        // The frame is drawn last so that highlights cannot cover it.
        Private::FrameBox(port, all, Private::kEdgeColour);
        CGContextRelease(port);
    }

    NSInteger Count() const override { return static_cast<NSInteger>(m_rows.size()); }

    bool Choosable(NSInteger index) const override
    {
        return index >= 0 && index < Count() &&
               Private::MenuCanChoose(m_menu, Private::MenuItemsOf(m_menu)[static_cast<size_t>(index)]);
    }

    int ItemTop(NSInteger index) const override
    {
        // The top excludes the frame line's offset; out of range it is 0.
        return index >= 0 && index < Count() ? m_rows[static_cast<size_t>(index)].top : 0;
    }

    // Made when first asked for: the tracking shows the submenus the user opens.
    const IMenuPicture* Submenu(NSInteger index) const override
    {
        if (!Choosable(index))
        {
            return nullptr;
        }
        id submenu =
            Private::MenuItemStateOf(Private::MenuItemsOf(m_menu)[static_cast<size_t>(index)]).submenu;
        if (!submenu)
        {
            return nullptr;
        }
        // Resizing moves only the owning pointers, so pictures already handed out stay valid while
        // this picture lives.
        m_submenus.resize(m_rows.size());
        auto& picture = m_submenus[static_cast<size_t>(index)];
        if (!picture)
        {
            picture = std::make_unique<CMenuPicture>(submenu, 0);
        }
        return picture.get();
    }

private:
    struct Row
    {
        int top;
        int height;
    };

    id m_menu;
    std::vector<Row> m_rows;
    mutable std::vector<std::unique_ptr<CMenuPicture>> m_submenus;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

namespace Private
{

void MenuPlace(id view, NSRect frame, int* x, int* y)
{
    // The pointer location is the fallback when there is no view or window.
    NSPoint screen = kMouseLocation(static_cast<id>(NSEventClass()));
    if (id window = view ? Private::kWindow(view) : nullptr)
    {
        // A nil target converts to the window's base coordinates; the origin there is the frame's
        // bottom-left corner.
        NSRect base = kConvertRectToView(view, frame, nullptr);
        screen = kConvertBaseToScreen(window, base.origin);
    }
    *x = static_cast<int>(std::lround(screen.x));
    *y = static_cast<int>(std::lround(kScreenHeight - screen.y));
}

id TrackMenuChoice(id menu, id& leaf, id window, int x, int y, int minimumWidth)
{
    NSInteger answer = -1;
    Private::IWindowPresenter* presenter = Private::WindowPresenter();
    // The user tracks only when there is a presenter, no scripted answer is waiting, and the run
    // is not script-only.
    if (presenter && !Script::HasMenuAnswer() && !Script::ScriptOnly())
    {
        std::vector<NSInteger> path;
        {
            // The inner block ends the modal run and destroys the pictures before the path is
            // walked.
            CMenuPicture picture(menu, minimumWidth);
            // Dismissed when its editor closes meanwhile.
            Private::CModalRun run(window, nullptr);
            // A cancelled run returns nil without touching leaf.
            if (run.Cancelled())
            {
                return nullptr;
            }
            // The flag lets the presenter stop tracking when the run is cancelled.
            path = presenter->TrackMenu(picture, x, y, run.CancelledFlag());
            if (run.Cancelled())
            {
                return nullptr;
            }
        }
        // The path leads through submenus to the chosen item; an item changed meanwhile chooses nothing.
        id chosen = nullptr;
        id at = menu;
        // Each step takes the index at this depth in the current menu and descends into that
        // item's submenu; the walk stops at an item without one.
        for (size_t depth = 0; depth < path.size() && at; ++depth)
        {
            id item = Private::MenuItemAt(at, path[depth]);
            if (!item || !Private::MenuCanChoose(at, item))
            {
                return nullptr;
            }
            // For the path {2, 0}, chosen is item 2 of this menu and leaf is item 0 of its
            // submenu.
            chosen = depth == 0 ? item : chosen;
            leaf = item;
            at = Private::MenuItemStateOf(item).submenu;
        }
        // An empty path leaves chosen nil and returns nil with leaf untouched.
        if (at && chosen)
        {
            // The path ended on an item with a submenu: nothing was chosen.
            leaf = nullptr;
            return nullptr;
        }
        return chosen;
    }
    else
    {
        // The script sees every title in order, with an empty string for each separator, and
        // answers with an index.
        Script::MenuRequest request;
        for (id item : Private::MenuItemsOf(menu))
        {
            request.titles.push_back(Private::MenuItemStateOf(item).separator
                                         ? ""
                                         : Private::TextOf(Private::MenuItemStateOf(item).title));
        }
        answer = Script::TakeMenuAnswer(std::move(request));
    }
    // An answer of -1 or an index past the items gives nil.
    id item = Private::MenuItemAt(menu, answer);
    if (!item || !Private::MenuCanChoose(menu, item))
    {
        return nullptr;
    }
    if (id submenu = Private::MenuItemStateOf(item).submenu)
    {
        // The submenu is retained across the nested call. That call checks again whether the
        // script or the user answers, opens at the same point and has no minimum width.
        Retain(submenu);
        id chosen = TrackMenuChoice(submenu, leaf, window, x, y, 0);
        Release(submenu);
        // The nested call sets leaf; this level returns its own item only when something was
        // chosen below.
        return chosen ? item : nullptr;
    }
    leaf = item;
    return item;
}

} // namespace Private

} // namespace Cocoa
