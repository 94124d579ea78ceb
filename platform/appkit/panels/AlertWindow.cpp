/*
 * Builds and runs a modal alert. The message and informative text are wrapped into lines, which
 * CAlertText stacks with a half-line gap between the two groups. The window's width comes from the
 * widest wrapped line, the buttons' total width and a 260-point floor. Buttons are laid out right
 * to left, and each one stops the window with NSAlertFirstButtonReturn plus its index. Return and
 * one other key answer the first button, and Escape answers the cancel response, which is also
 * handed to Run.
 */
#include "platform/appkit/panels/PanelWindow.h"
#include "platform/appkit/panels/ScreenPanels.h"
#include "platform/appkit/windows/NSWindow.h"

#include <algorithm>
#include <cmath>

namespace Cocoa::Private
{

namespace
{

constexpr CGFloat kMargin = 20;
constexpr CGFloat kLineHeight = 17;
constexpr CGFloat kButtonHeight = 24;
constexpr CGFloat kButtonGap = 10;
// Lines wrap at this width, but the window's width comes from the widest wrapped line, not from
// this limit.
constexpr CGFloat kTextWidthLimit = 520;

// Draws the lines from the top down, the message first, one kLineHeight row each. Height must
// match this layout, because RunAlertWindow sizes both the view and the window from it.
class CAlertText final : public IPanelView
{
public:
    CAlertText(std::vector<std::string> message, std::vector<std::string> informative)
        : m_message(std::move(message)), m_informative(std::move(informative))
    {
    }

    void Draw(CGContextRef port, NSRect bounds) override
    {
        const CTFont* font = ControlFont(nullptr);
        CGFloat top = 0;
        for (const std::string& line : m_message)
        {
            DrawTextInBox(port, line, NSMakeRect(0, top, bounds.size.width, kLineHeight), 0, true,
                          kTextColour, font);
            top += kLineHeight;
        }
        // Half a line separates the two groups only when both have lines, which is how Height
        // counts it too.
        top += m_message.empty() || m_informative.empty() ? 0 : kLineHeight / 2;
        for (const std::string& line : m_informative)
        {
            DrawTextInBox(port, line, NSMakeRect(0, top, bounds.size.width, kLineHeight), 0, true,
                          kTextColour, font);
            top += kLineHeight;
        }
    }

    CGFloat Height() const
    {
        CGFloat gap = m_message.empty() || m_informative.empty() ? 0 : kLineHeight / 2;
        // Two message lines and three informative lines give 5 * 17 + 8.5 = 93.5.
        return static_cast<CGFloat>(m_message.size() + m_informative.size()) * kLineHeight + gap;
    }

private:
    std::vector<std::string> m_message;
    std::vector<std::string> m_informative;
};

std::vector<std::string> LinesOf(const std::string& text, const CTFont* font)
{
    // Empty text gives no lines at all, so it adds neither height nor a gap.
    return text.empty() ? std::vector<std::string>{} : WrapText(text, kTextWidthLimit, font);
}

} // namespace

NSModalResponse RunAlertWindow(const std::string& message, const std::string& informative,
                               std::vector<std::string> buttons)
{
    if (buttons.empty())
    {
        // A call with no titles still shows one button.
        buttons.push_back("OK");
    }
    const CTFont* font = ControlFont(nullptr);
    CAlertText text(LinesOf(message, font), LinesOf(informative, font));
    // Sized to its text and its buttons.
    CGFloat textWidth = 0;
    // The text width is the widest line of both texts, each rounded up.
    for (const std::string& line : WrapText(message + "\n" + informative, kTextWidthLimit, font))
    {
        textWidth = std::max(textWidth, std::ceil(TextWidth(line, font)));
    }
    std::vector<CGFloat> widths;
    CGFloat buttonsWidth = 0;
    for (const std::string& title : buttons)
    {
        // Each button is its title's width plus 24, and at least 80: a 40-point title gives 80, a
        // 70-point title gives 94.
        widths.push_back(std::max<CGFloat>(80, std::ceil(TextWidth(title, font)) + 24));
        buttonsWidth += widths.back() + kButtonGap;
    }
    // buttonsWidth counts one gap too many, hence the subtraction. Two 80-point buttons give 170 -
    // 10 = 160, which is below the floor, so the window is 260 + 40 = 300 wide.
    const CGFloat width = std::max({textWidth, buttonsWidth - kButtonGap, CGFloat{260}}) + 2 * kMargin;
    // Three margins: above the text, between the text and the buttons, and below the buttons.
    const CGFloat height = kMargin + text.Height() + kMargin + kButtonHeight + kMargin;

    // No title of its own on the platform: the title bar says whose alert it is (the message already heads
    // the text), or, in a program without a name, shows the message.
    const std::string name = NSApplicationDisplayName();
    CPanelWindow window(name.empty() ? message : name, NSSize{width, height});
    window.AddView(text, NSMakeRect(kMargin, kMargin, width - 2 * kMargin, text.Height()));
    // The first button (the default) at the right end, the others to its left in order.
    CGFloat right = width - kMargin;
    std::vector<id> controls;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // Responses follow the order of the titles, so the first title answers
        // NSAlertFirstButtonReturn even though it sits rightmost.
        const NSModalResponse response = NSAlertFirstButtonReturn + static_cast<NSModalResponse>(i);
        right -= widths[i];
        controls.push_back(window.AddButton(
            buttons[i], NSMakeRect(right, height - kMargin - kButtonHeight, widths[i], kButtonHeight),
            [&window, response] { window.Stop(response); }));
        right -= kButtonGap;
    }
    // Escape answers the button named Cancel, else the last one (the only one of a plain message).
    NSModalResponse cancel = NSAlertFirstButtonReturn + static_cast<NSModalResponse>(buttons.size()) - 1;
    // When several titles are Cancel, the last one wins. With {"Cancel", "Replace"}, Escape
    // answers the first button's response.
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i] == "Cancel")
        {
            cancel = NSAlertFirstButtonReturn + static_cast<NSModalResponse>(i);
        }
    }
    window.OnKey(
        [&window, cancel](const std::string& characters, NSUInteger)
        {
            // Return and this other character answer the first button, whatever its title.
            if (characters == "\r" || characters == "\x03")
            {
                window.Stop(NSAlertFirstButtonReturn);
                return true;
            }
            if (characters == "\x1b")
            {
                window.Stop(cancel);
                return true;
            }
            return false;
        });
    return window.Run(cancel);
}

} // namespace Cocoa::Private
