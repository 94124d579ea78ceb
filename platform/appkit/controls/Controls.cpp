// NSColor: +colorWithCalibratedRed:green:blue:alpha:, +colorWithDeviceRed:green:blue:alpha:, +textColor,
// +textBackgroundColor, +blackColor, +whiteColor, -colorUsingColorSpaceName:, -redComponent, -greenComponent,
// -blueComponent, -alphaComponent, -getRed:green:blue:alpha:.
// NSFont: +systemFontOfSize:, +fontWithName:size:, -pointSize; NSFontCreateWithCTFont (NSFont.h).
// NSCursor: +arrowCursor, +pointingHandCursor, +crosshairCursor, +resizeUpCursor, +resizeLeftRightCursor,
// +resizeUpDownCursor, +operationNotAllowedCursor, +IBeamCursor, +openHandCursor, +closedHandCursor,
// +currentCursor, -set, -name.
// NSCell: -initTextCell:, -init, -title, -setTitle:, -state, -setState:, -isEnabled, -setEnabled:, -font,
// -setFont:, -controlView, -setControlView:, -target, -setTarget:, -action, -setAction:, -setScrollable:,
// -isScrollable, -performClick:.
// NSButtonCell: -setButtonType:, -setBezelStyle:, -setAllowsMixedState:, -allowsMixedState, -nextState.
// NSControl: +cellClass, -initWithFrame:, -cell, -setCell:, -isEnabled, -setEnabled:, -target, -setTarget:,
// -action, -setAction:, -sendAction:to:, -font, -setFont:, -stringValue, -setStringValue:.
// NSButton: -setButtonType:, -setBezelStyle:, -setAllowsMixedState:, -title, -setTitle:, -state, -setState:,
// -performClick:, -mouseDown:, -mouseUp:, -keyDown: (space clicks), -drawRect:.
// A press follows the window's routing: the down highlights, an up inside the button clicks it.

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/controls/NSFont.h"
#include "platform/appkit/windows/Presenter.h"
#include "platform/graphics/CoreText.h"

#include <cmath>
#include <map>
#include <string>

namespace Cocoa
{

namespace
{

using Private::Cell;

// Set by InstallControlClasses; instances are created from these classes directly, and IsKindOf
// checks use them.
Class g_color = nullptr;
Class g_font = nullptr;
Class g_cursor = nullptr;
Class g_cell = nullptr;
Class g_buttonCell = nullptr;
Class g_control = nullptr;
Class g_button = nullptr;

// ---- NSColor

struct ColorBody
{
    // Defaults to opaque black; components stay within 0 to 1.
    CGFloat rgba[4] = {0, 0, 0, 1};
};
using Color = Private::TObjectBody<ColorBody>;

id NewColor(CGFloat r, CGFloat g, CGFloat b, CGFloat a)
{
    // Created with class_createInstance, so the caller owns the new colour; ColorWithRGBA hands it
    // to the autorelease pool.
    id color = class_createInstance(g_color, 0);
    auto& body = Color::Of(color);
    // Out-of-range components are clamped: 1.5 gives 1 and -0.2 gives 0.
    body.rgba[0] = std::clamp<CGFloat>(r, 0, 1);
    body.rgba[1] = std::clamp<CGFloat>(g, 0, 1);
    body.rgba[2] = std::clamp<CGFloat>(b, 0, 1);
    body.rgba[3] = std::clamp<CGFloat>(a, 0, 1);
    return color;
}

id ImmortalColor(CGFloat r, CGFloat g, CGFloat b)
{
    id color = NewColor(r, g, b, 1);
    // The immortal count keeps retain and release from ever freeing a colour that a function-local
    // static shares.
    color->retainCount.store(Private::kImmortalCount);
    return color;
}

id ColorWithRGBA(id, SEL, CGFloat r, CGFloat g, CGFloat b, CGFloat a)
{
    return Autorelease(NewColor(r, g, b, a));
}

id ColorText(id, SEL)
{
    // Shared by textColor and blackColor, just as whiteColor and textBackgroundColor share the
    // colour below.
    static id color = ImmortalColor(0, 0, 0);
    return color;
}

id ColorTextBackground(id, SEL)
{
    static id color = ImmortalColor(1, 1, 1);
    return color;
}

// Every colour of the stand-in is already in RGB, whichever RGB space is asked for.
id ColorUsingSpace(id self, SEL, id)
{
    return self;
}

CGFloat ColorRed(id self, SEL)
{
    return Color::Of(self).rgba[0];
}
CGFloat ColorGreen(id self, SEL)
{
    return Color::Of(self).rgba[1];
}
CGFloat ColorBlue(id self, SEL)
{
    return Color::Of(self).rgba[2];
}
CGFloat ColorAlpha(id self, SEL)
{
    return Color::Of(self).rgba[3];
}

void ColorGetRGBA(id self, SEL, CGFloat* r, CGFloat* g, CGFloat* b, CGFloat* a)
{
    const auto& rgba = Color::Of(self).rgba;
    // Any null out-pointer is skipped, so a caller may ask for only some of the components.
    for (auto [out, value] :
         {std::pair{r, rgba[0]}, std::pair{g, rgba[1]}, std::pair{b, rgba[2]}, std::pair{a, rgba[3]}})
    {
        if (out)
        {
            *out = value;
        }
    }
}

// ---- NSFont

struct FontBody
{
    // One owned CoreText reference, released in the destructor.
    CTFontRef font = nullptr;
    ~FontBody()
    {
        if (font)
        {
            ::CFRelease(font);
        }
    }
};
using Font = Private::TObjectBody<FontBody>;

id FontSystem(id, SEL, CGFloat size)
{
    // A size of zero or less falls back to 13 points. NSFontCreateWithCTFont takes its own
    // reference, so the local one is released.
    CTFontRef ct = CTFontCreateUIFontForLanguage(0, size > 0 ? size : 13, nullptr);
    id font = NSFontCreateWithCTFont(ct);
    ::CFRelease(ct);
    return Autorelease(font);
}

id FontWithNameSize(id, SEL, id name, CGFloat size)
{
    ::CFStringRef cfName =
        CFStringCreateWithCString(nullptr, Private::TextOf(name).c_str(), kCFStringEncodingUTF8);
    // A name that fails to convert, or one CoreText cannot make a font from, gives nil rather than
    // a fallback font.
    if (!cfName)
    {
        return nullptr;
    }
    CTFontRef ct = CTFontCreateWithName(cfName, size > 0 ? size : 13, nullptr);
    ::CFRelease(cfName);
    if (!ct)
    {
        return nullptr;
    }
    id font = NSFontCreateWithCTFont(ct);
    ::CFRelease(ct);
    return Autorelease(font);
}

CGFloat FontPointSize(id self, SEL)
{
    // 0 for a font object that has no CoreText font.
    return Font::Of(self).font ? CTFontGetSize(Font::Of(self).font) : 0;
}

// ---- NSCursor

struct CursorBody
{
    // Passed unchanged to the window presenter when the cursor is set.
    std::string name;
};
using Cursor = Private::TObjectBody<CursorBody>;

// The last cursor sent set; until then currentCursor reports the arrow.
id g_currentCursor = nullptr;

id NamedCursor(const char* name)
{
    // Built on first use and never destroyed. operator[] inserts a null entry for a new name,
    // which is then filled with one immortal cursor, so each name maps to a single shared object.
    static std::map<std::string, id>* cursors = new std::map<std::string, id>;
    id& cursor = (*cursors)[name];
    if (!cursor)
    {
        cursor = class_createInstance(g_cursor, 0);
        cursor->retainCount.store(Private::kImmortalCount);
        Cursor::Of(cursor).name = name;
    }
    return cursor;
}

// The name array is a template argument, so each constant yields a separate getter function to
// register.
template <const char* Name> id CursorGetter(id, SEL)
{
    return NamedCursor(Name);
}

constexpr char kArrow[] = "arrow";
constexpr char kPointingHand[] = "pointingHand";
constexpr char kCrosshair[] = "crosshair";
constexpr char kResizeUp[] = "resizeUp";
constexpr char kResizeLeftRight[] = "resizeLeftRight";
constexpr char kResizeUpDown[] = "resizeUpDown";
constexpr char kNotAllowed[] = "operationNotAllowed";
constexpr char kIBeam[] = "IBeam";
constexpr char kOpenHand[] = "openHand";
constexpr char kClosedHand[] = "closedHand";

id CursorCurrent(id, SEL)
{
    return g_currentCursor ? g_currentCursor : NamedCursor(kArrow);
}

void CursorSet(id self, SEL)
{
    // Recorded even without a presenter, so currentCursor reflects the call either way.
    g_currentCursor = self;
    if (auto* presenter = Private::WindowPresenter())
    {
        presenter->CursorSet(Cursor::Of(self).name.c_str());
    }
}

const char* CursorName(id self, SEL)
{
    // Points into the cursor's own string; cursors are immortal, so the pointer stays valid.
    return Cursor::Of(self).name.c_str();
}

// ---- NSCell

id CellInitTextCell(id self, SEL, id title)
{
    // The title is copied, and nil becomes an empty string.
    Cell::Of(self).title = title ? Private::kCopy(title) : Private::NewString("");
    return self;
}

id CellInit(id self, SEL)
{
    return CellInitTextCell(self, nullptr, nullptr);
}

id CellTitle(id self, SEL)
{
    auto& body = Cell::Of(self);
    // Cells created without initTextCell: get an empty title here, so title never returns nil.
    if (!body.title)
    {
        body.title = Private::NewString("");
    }
    return body.title;
}

void CellSetTitle(id self, SEL, id title)
{
    auto& body = Cell::Of(self);
    // The copy is made before the old title is released, so passing the current title back in
    // stays valid.
    id copy = title ? Private::kCopy(title) : Private::NewString("");
    Release(body.title);
    body.title = copy;
    Private::kSetNeedsDisplay(body.controlView, YES);
}

NSInteger CellState(id self, SEL)
{
    return Cell::Of(self).state;
}

void CellSetState(id self, SEL, NSInteger state)
{
    auto& body = Cell::Of(self);
    // Any negative request becomes mixed when mixed is allowed and on otherwise; any positive
    // value becomes on, so setState: with 5 stores NSOnState.
    if (state < 0)
    {
        state = body.allowsMixedState ? NSMixedState : NSOnState;
    }
    body.state = state > 0 ? NSOnState : state;
    Private::kSetNeedsDisplay(body.controlView, YES);
}

BOOL CellIsEnabled(id self, SEL)
{
    return Cell::Of(self).enabled ? YES : NO;
}

void CellSetEnabled(id self, SEL, BOOL flag)
{
    Cell::Of(self).enabled = flag != NO;
    Private::kSetNeedsDisplay(Cell::Of(self).controlView, YES);
}

id CellFont(id self, SEL)
{
    return Cell::Of(self).font;
}

void CellSetFont(id self, SEL, id font)
{
    auto& body = Cell::Of(self);
    // Retained before the old font is released. Anything not an NSFont is dropped and its extra
    // reference given back, so passing a string leaves the cell with no font and the string's
    // count unchanged.
    Retain(font);
    Release(body.font);
    body.font = IsKindOf(font, g_font) ? font : nullptr;
    if (font && !body.font)
    {
        Release(font);
    }
    Private::kSetNeedsDisplay(body.controlView, YES);
}

id CellControlView(id self, SEL)
{
    return Cell::Of(self).controlView;
}

void CellSetControlView(id self, SEL, id view)
{
    Cell::Of(self).controlView = view;
}

id CellTarget(id self, SEL)
{
    return Cell::Of(self).target;
}

void CellSetTarget(id self, SEL, id target)
{
    Cell::Of(self).target = target;
}

SEL CellAction(id self, SEL)
{
    return Cell::Of(self).action;
}

void CellSetAction(id self, SEL, SEL action)
{
    Cell::Of(self).action = action;
}

void CellSetScrollable(id self, SEL, BOOL flag)
{
    Cell::Of(self).scrollable = flag != NO;
}

BOOL CellIsScrollable(id self, SEL)
{
    return Cell::Of(self).scrollable ? YES : NO;
}

// A default button cell clicked by the window's Return key clicks its control.
void CellPerformClick(id self, SEL, id sender)
{
    if (id view = Cell::Of(self).controlView)
    {
        Private::kPerformClick(view, sender);
    }
}

// ---- NSButtonCell

void CellSetButtonType(id self, SEL, NSUInteger type)
{
    Cell::Of(self).buttonType = type;
}

void CellSetBezelStyle(id self, SEL, NSUInteger style)
{
    Cell::Of(self).bezelStyle = style;
}

void CellSetAllowsMixedState(id self, SEL, BOOL flag)
{
    auto& body = Cell::Of(self);
    body.allowsMixedState = flag != NO;
    // Disallowing mixed moves a mixed cell to on.
    if (!body.allowsMixedState && body.state == NSMixedState)
    {
        body.state = NSOnState;
    }
}

BOOL CellAllowsMixedState(id self, SEL)
{
    return Cell::Of(self).allowsMixedState ? YES : NO;
}

// On goes off; off goes mixed when allowed, else on; mixed goes on.
NSInteger CellNextState(id self, SEL)
{
    const auto& body = Cell::Of(self);
    if (body.state == NSOnState)
    {
        return NSOffState;
    }
    if (body.state == NSOffState)
    {
        return body.allowsMixedState ? NSMixedState : NSOnState;
    }
    return NSOnState;
}

// ---- NSControl

id ControlCellOf(id control)
{
    // Sent as the cell message, so a subclass's cell override serves every control accessor below.
    return Private::kCell(control);
}

Class ControlCellClass(id, SEL)
{
    return g_cell;
}

id ControlInitWithFrame(id self, SEL, NSRect frame)
{
    Private::kInitWithFrame.Super(self, NSViewClass(), frame);
    // cellClass is asked of the instance's actual class, so an NSButton gets an NSButtonCell.
    // setCell: is sent as a message and retains the cell, so the local reference is released.
    Class cellClass = Private::kCellClass(static_cast<id>(object_getClass(self)));
    id cell = Private::kInitTextCell(Private::kAllocMsg(static_cast<id>(cellClass)), nullptr);
    objc_msgSend<void, id>(self, sel_registerName("setCell:"), cell);
    Release(cell);
    return self;
}

struct ControlBody
{
    // The one reference the control owns; it changes only through setCell:.
    id cell = nullptr; // retained
    ~ControlBody() { Release(cell); }
};
using Control = Private::TObjectBody<ControlBody>;

id ControlCell(id self, SEL)
{
    return Control::Of(self).cell;
}

void ControlSetCell(id self, SEL, id cell)
{
    auto& body = Control::Of(self);
    // Retained before the old one is released, so setting the current cell again keeps it alive;
    // the outgoing cell loses its control view.
    Retain(cell);
    if (body.cell)
    {
        Private::kSetControlView(body.cell, nullptr);
        Release(body.cell);
    }
    body.cell = cell;
    Private::kSetControlView(cell, self);
    Private::kSetNeedsDisplay(self, YES);
}

BOOL ControlIsEnabled(id self, SEL)
{
    id cell = ControlCellOf(self);
    // A control without a cell reports disabled, no target, no action and no font.
    return cell ? CellIsEnabled(cell, nullptr) : NO;
}

void ControlSetEnabled(id self, SEL, BOOL flag)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetEnabled(cell, nullptr, flag);
    }
}

id ControlTarget(id self, SEL)
{
    id cell = ControlCellOf(self);
    return cell ? Cell::Of(cell).target : nullptr;
}

void ControlSetTarget(id self, SEL, id target)
{
    if (id cell = ControlCellOf(self))
    {
        Cell::Of(cell).target = target;
    }
}

SEL ControlAction(id self, SEL)
{
    id cell = ControlCellOf(self);
    return cell ? Cell::Of(cell).action : nullptr;
}

void ControlSetAction(id self, SEL, SEL action)
{
    if (id cell = ControlCellOf(self))
    {
        Cell::Of(cell).action = action;
    }
}

BOOL ControlSendActionTo(id self, SEL, SEL action, id target)
{
    // Gives NO when the action or the target is missing. Otherwise the action goes to the target
    // with the control as its only argument, and the result is YES whatever the target does.
    if (!action || !target)
    {
        return NO;
    }
    objc_msgSend<void, id>(target, action, self);
    return YES;
}

id ControlGetFont(id self, SEL)
{
    id cell = ControlCellOf(self);
    return cell ? Cell::Of(cell).font : nullptr;
}

void ControlSetFont(id self, SEL, id font)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetFont(cell, nullptr, font);
    }
}

id ControlStringValue(id self, SEL)
{
    id cell = ControlCellOf(self);
    // Empty string without a cell.
    return cell ? CellTitle(cell, nullptr) : Private::MakeString("");
}

void ControlSetStringValue(id self, SEL, id value)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetTitle(cell, nullptr, value);
    }
}

// ---- NSButton

Class ButtonCellClass(id, SEL)
{
    return g_buttonCell;
}

void ButtonSetButtonType(id self, SEL, NSUInteger type)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetButtonType(cell, nullptr, type);
    }
    // Redisplayed because switch buttons draw a check box and the other types a bezel; the bezel
    // style below is only stored.
    Private::kSetNeedsDisplay(self, YES);
}

void ButtonSetBezelStyle(id self, SEL, NSUInteger style)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetBezelStyle(cell, nullptr, style);
    }
}

void ButtonSetAllowsMixedState(id self, SEL, BOOL flag)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetAllowsMixedState(cell, nullptr, flag);
    }
}

id ButtonTitle(id self, SEL)
{
    return ControlStringValue(self, nullptr);
}

void ButtonSetTitle(id self, SEL, id title)
{
    ControlSetStringValue(self, nullptr, title);
}

NSInteger ButtonState(id self, SEL)
{
    id cell = ControlCellOf(self);
    return cell ? Cell::Of(cell).state : NSOffState;
}

void ButtonSetState(id self, SEL, NSInteger state)
{
    if (id cell = ControlCellOf(self))
    {
        CellSetState(cell, nullptr, state);
    }
}

// Toggling buttons move to their next state first; then the action goes to the target.
void ButtonPerformClick(id self, SEL, id)
{
    id cell = ControlCellOf(self);
    if (!cell || !Cell::Of(cell).enabled)
    {
        return;
    }
    // Disabled or cell-less buttons ignore clicks. The retain keeps the button alive while its
    // target runs, in case the action drops the last other reference.
    Retain(self);
    NSUInteger type = Cell::Of(cell).buttonType;
    // Only push-on-push-off and switch types change state; other types only send the action.
    if (type == NSButtonTypePushOnPushOff || type == NSButtonTypeSwitch)
    {
        CellSetState(cell, nullptr, CellNextState(cell, nullptr));
    }
    Private::SendControlAction(self);
    Release(self);
}

void ButtonMouseDown(id self, SEL, id)
{
    id cell = ControlCellOf(self);
    // Only an enabled button highlights, and mouseUp: acts only on a highlighted one.
    if (cell && Cell::Of(cell).enabled)
    {
        Cell::Of(cell).highlighted = true;
        Private::kSetNeedsDisplay(self, YES);
    }
}

void ButtonMouseUp(id self, SEL, id event)
{
    id cell = ControlCellOf(self);
    if (!cell || !Cell::Of(cell).highlighted)
    {
        return;
    }
    // The highlight clears wherever the mouse goes up. The click happens only inside the bounds,
    // through the performClick: message so overrides run.
    Cell::Of(cell).highlighted = false;
    Private::kSetNeedsDisplay(self, YES);
    NSPoint p = Private::BaseToView(self, Private::kLocationInWindow(event));
    if (NSPointInRect(p, Private::kBounds(self)))
    {
        Private::kPerformClick(self, self);
    }
}

void ButtonKeyDown(id self, SEL sel, id event)
{
    // A typed space clicks the button; any other key goes to kKeyDown.Super, starting from
    // g_control.
    if (Private::TextOf(Private::kCharacters(event)) == " ")
    {
        Private::kPerformClick(self, self);
        return;
    }
    Private::kKeyDown.Super(self, g_control, event);
    (void)sel;
}

BOOL ButtonAcceptsFirstResponder(id self, SEL)
{
    // Only enabled buttons take key focus.
    return ControlIsEnabled(self, nullptr);
}

void ButtonDrawRect(id self, SEL, NSRect)
{
    CGContextRef port = Private::CurrentPort();
    id cell = ControlCellOf(self);
    if (!port || !cell)
    {
        return;
    }
    const auto& body = Cell::Of(cell);
    NSRect bounds = Private::kBounds(self);
    bool flipped = Private::kIsFlipped(self);
    Private::Rgb text = body.enabled ? Private::kTextColour : Private::kDisabledTextColour;
    std::string title = Private::TextOf(body.title);
    const CTFont* font = Private::FontOf(body.font);
    if (body.buttonType == NSButtonTypeSwitch)
    {
        // The box side is 12, or smaller when the bounds are: a 100 by 20 button gets a 12-point
        // box at x+1, y+4.
        CGFloat side = std::min<CGFloat>(12, std::min(bounds.size.width, bounds.size.height));
        NSRect box =
            NSMakeRect(bounds.origin.x + 1, bounds.origin.y + (bounds.size.height - side) / 2, side, side);
        // A disabled box greys like its title: face-coloured, with a faint frame.
        Private::FillBox(port, box,
                         body.highlighted ? Private::kPressedColour
                         : body.enabled   ? Private::kFieldColour
                                          : Private::kFaceColour);
        Private::FrameBox(port, box, body.enabled ? Private::kEdgeColour : Private::kDisabledTextColour);
        if (body.state != NSOffState)
        {
            // Inset 3 points, so a 12-point box gives a 6 by 6 mark. Mixed draws a 2-point bar
            // instead, at box y + 5 for a 12-point box.
            NSRect mark = NSMakeRect(box.origin.x + 3, box.origin.y + 3, side - 6, side - 6);
            if (body.state == NSMixedState)
            {
                mark = NSMakeRect(box.origin.x + 3, box.origin.y + side / 2 - 1, side - 6, 2);
            }
            Private::FillBox(port, mark, text);
        }
        NSRect label = bounds;
        // The title starts 5 points after the box, 17 points in for a 12-point box.
        label.origin.x += side + 5;
        label.size.width = std::max<CGFloat>(0, label.size.width - side - 5);
        Private::DrawTextInBox(port, title, label, 0, flipped, text, font);
        return;
    }
    // Push-on-push-off buttons stay drawn pressed while on.
    bool pressed =
        body.highlighted || (body.buttonType == NSButtonTypePushOnPushOff && body.state == NSOnState);
    Private::FillBox(port, bounds, pressed ? Private::kPressedColour : Private::kFaceColour);
    Private::FrameBox(port, bounds, Private::kEdgeColour);
    Private::DrawTextInBox(port, title, bounds, -1, flipped, text, font);
}

} // namespace

id NSFontCreateWithCTFont(const CTFont* font)
{
    if (!font)
    {
        return nullptr;
    }
    id object = class_createInstance(NSFontClass(), 0);
    // The NSFont keeps its own retained reference. The caller keeps its own reference and owns the
    // returned instance.
    Font::Of(object).font = static_cast<CTFontRef>(::CFRetain(font));
    return object;
}

const CTFont* NSFontGetCTFont(id font)
{
    // nil for anything that is not an NSFont; no reference is added.
    return IsKindOf(font, NSFontClass()) ? Font::Of(font).font : nullptr;
}

namespace Private
{

const CTFont* FontOf(id nsFont)
{
    return NSFontGetCTFont(nsFont);
}

bool SendControlAction(id control)
{
    // Action and target are read through messages and sent through sendAction:to:, so a control's
    // overrides of any of these apply.
    SEL action = kAction(control);
    id target = kTarget(control);
    return action && target && kSendActionTo(control, action, target);
}

void InstallControlClasses()
{
    Class color = TObjectBody<ColorBody>::Define(NSObjectClass(), "NSColor");
    AddClassMethod(color, "colorWithCalibratedRed:green:blue:alpha:", ColorWithRGBA, "@@:dddd");
    AddClassMethod(color, "colorWithDeviceRed:green:blue:alpha:", ColorWithRGBA, "@@:dddd");
    AddClassMethod(color, "textColor", ColorText, "@@:");
    AddClassMethod(color, "blackColor", ColorText, "@@:");
    AddClassMethod(color, "textBackgroundColor", ColorTextBackground, "@@:");
    AddClassMethod(color, "whiteColor", ColorTextBackground, "@@:");
    AddMethod(color, "colorUsingColorSpaceName:", ColorUsingSpace, "@@:@");
    AddMethod(color, "redComponent", ColorRed, "d@:");
    AddMethod(color, "greenComponent", ColorGreen, "d@:");
    AddMethod(color, "blueComponent", ColorBlue, "d@:");
    AddMethod(color, "alphaComponent", ColorAlpha, "d@:");
    AddMethod(color, "getRed:green:blue:alpha:", ColorGetRGBA, "v@:^d^d^d^d");
    objc_registerClassPair(color);
    g_color = color;

    Class font = TObjectBody<FontBody>::Define(NSObjectClass(), "NSFont");
    AddClassMethod(font, "systemFontOfSize:", FontSystem, "@@:d");
    AddClassMethod(font, "fontWithName:size:", FontWithNameSize, "@@:@d");
    AddMethod(font, "pointSize", FontPointSize, "d@:");
    objc_registerClassPair(font);
    g_font = font;

    Class cursor = TObjectBody<CursorBody>::Define(NSObjectClass(), "NSCursor");
    AddClassMethod(cursor, "arrowCursor", CursorGetter<kArrow>, "@@:");
    AddClassMethod(cursor, "pointingHandCursor", CursorGetter<kPointingHand>, "@@:");
    AddClassMethod(cursor, "crosshairCursor", CursorGetter<kCrosshair>, "@@:");
    AddClassMethod(cursor, "resizeUpCursor", CursorGetter<kResizeUp>, "@@:");
    AddClassMethod(cursor, "resizeLeftRightCursor", CursorGetter<kResizeLeftRight>, "@@:");
    AddClassMethod(cursor, "resizeUpDownCursor", CursorGetter<kResizeUpDown>, "@@:");
    AddClassMethod(cursor, "operationNotAllowedCursor", CursorGetter<kNotAllowed>, "@@:");
    AddClassMethod(cursor, "IBeamCursor", CursorGetter<kIBeam>, "@@:");
    AddClassMethod(cursor, "openHandCursor", CursorGetter<kOpenHand>, "@@:");
    AddClassMethod(cursor, "closedHandCursor", CursorGetter<kClosedHand>, "@@:");
    AddClassMethod(cursor, "currentCursor", CursorCurrent, "@@:");
    AddMethod(cursor, "set", CursorSet, "v@:");
    AddMethod(cursor, "name", CursorName, "*@:");
    objc_registerClassPair(cursor);
    g_cursor = cursor;

    Class cell = TObjectBody<CellBody>::Define(NSObjectClass(), "NSCell");
    AddMethod(cell, "initTextCell:", CellInitTextCell, "@@:@");
    AddMethod(cell, "init", CellInit, "@@:");
    AddMethod(cell, "title", CellTitle, "@@:");
    AddMethod(cell, "setTitle:", CellSetTitle, "v@:@");
    // stringValue and setStringValue: reuse the title methods, so a cell's title and string value
    // are the same object.
    AddMethod(cell, "stringValue", CellTitle, "@@:");
    AddMethod(cell, "setStringValue:", CellSetTitle, "v@:@");
    AddMethod(cell, "state", CellState, "q@:");
    AddMethod(cell, "setState:", CellSetState, "v@:q");
    AddMethod(cell, "isEnabled", CellIsEnabled, "c@:");
    AddMethod(cell, "setEnabled:", CellSetEnabled, "v@:c");
    AddMethod(cell, "font", CellFont, "@@:");
    AddMethod(cell, "setFont:", CellSetFont, "v@:@");
    AddMethod(cell, "controlView", CellControlView, "@@:");
    AddMethod(cell, "setControlView:", CellSetControlView, "v@:@");
    AddMethod(cell, "target", CellTarget, "@@:");
    AddMethod(cell, "setTarget:", CellSetTarget, "v@:@");
    AddMethod(cell, "action", CellAction, ":@:");
    AddMethod(cell, "setAction:", CellSetAction, "v@::");
    AddMethod(cell, "setScrollable:", CellSetScrollable, "v@:c");
    AddMethod(cell, "isScrollable", CellIsScrollable, "c@:");
    AddMethod(cell, "performClick:", CellPerformClick, "v@:@");
    objc_registerClassPair(cell);
    g_cell = cell;

    // NSButtonCell and NSButton come from objc_allocateClassPair rather than Define, so they
    // declare no body; their methods work on the CellBody and ControlBody they inherit.
    Class buttonCell = objc_allocateClassPair(cell, "NSButtonCell", 0);
    AddMethod(buttonCell, "setButtonType:", CellSetButtonType, "v@:Q");
    AddMethod(buttonCell, "setBezelStyle:", CellSetBezelStyle, "v@:Q");
    AddMethod(buttonCell, "setAllowsMixedState:", CellSetAllowsMixedState, "v@:c");
    AddMethod(buttonCell, "allowsMixedState", CellAllowsMixedState, "c@:");
    AddMethod(buttonCell, "nextState", CellNextState, "q@:");
    objc_registerClassPair(buttonCell);
    g_buttonCell = buttonCell;

    Class control = TObjectBody<ControlBody>::Define(NSViewClass(), "NSControl");
    AddClassMethod(control, "cellClass", ControlCellClass, "#@:");
    AddMethod(control, "initWithFrame:", ControlInitWithFrame, "@@:{CGRect=}");
    AddMethod(control, "cell", ControlCell, "@@:");
    AddMethod(control, "setCell:", ControlSetCell, "v@:@");
    AddMethod(control, "isEnabled", ControlIsEnabled, "c@:");
    AddMethod(control, "setEnabled:", ControlSetEnabled, "v@:c");
    AddMethod(control, "target", ControlTarget, "@@:");
    AddMethod(control, "setTarget:", ControlSetTarget, "v@:@");
    AddMethod(control, "action", ControlAction, ":@:");
    AddMethod(control, "setAction:", ControlSetAction, "v@::");
    AddMethod(control, "sendAction:to:", ControlSendActionTo, "c@::@");
    AddMethod(control, "font", ControlGetFont, "@@:");
    AddMethod(control, "setFont:", ControlSetFont, "v@:@");
    AddMethod(control, "stringValue", ControlStringValue, "@@:");
    AddMethod(control, "setStringValue:", ControlSetStringValue, "v@:@");
    objc_registerClassPair(control);
    g_control = control;

    Class button = objc_allocateClassPair(control, "NSButton", 0);
    // Overrides cellClass so that ControlInitWithFrame gives buttons an NSButtonCell.
    AddClassMethod(button, "cellClass", ButtonCellClass, "#@:");
    AddMethod(button, "setButtonType:", ButtonSetButtonType, "v@:Q");
    AddMethod(button, "setBezelStyle:", ButtonSetBezelStyle, "v@:Q");
    AddMethod(button, "setAllowsMixedState:", ButtonSetAllowsMixedState, "v@:c");
    AddMethod(button, "title", ButtonTitle, "@@:");
    AddMethod(button, "setTitle:", ButtonSetTitle, "v@:@");
    AddMethod(button, "state", ButtonState, "q@:");
    AddMethod(button, "setState:", ButtonSetState, "v@:q");
    AddMethod(button, "performClick:", ButtonPerformClick, "v@:@");
    AddMethod(button, "mouseDown:", ButtonMouseDown, "v@:@");
    AddMethod(button, "mouseUp:", ButtonMouseUp, "v@:@");
    AddMethod(button, "keyDown:", ButtonKeyDown, "v@:@");
    AddMethod(button, "acceptsFirstResponder", ButtonAcceptsFirstResponder, "c@:");
    AddMethod(button, "drawRect:", ButtonDrawRect, "v@:{CGRect=}");
    objc_registerClassPair(button);
    g_button = button;
}

} // namespace Private

// These functions look classes up by name through AppKitClass, not from the globals.
Class NSColorClass()
{
    return Private::AppKitClass("NSColor");
}
Class NSFontClass()
{
    return Private::AppKitClass("NSFont");
}
Class NSCursorClass()
{
    return Private::AppKitClass("NSCursor");
}
Class NSCellClass()
{
    return Private::AppKitClass("NSCell");
}
Class NSButtonCellClass()
{
    return Private::AppKitClass("NSButtonCell");
}
Class NSControlClass()
{
    return Private::AppKitClass("NSControl");
}
Class NSButtonClass()
{
    return Private::AppKitClass("NSButton");
}

} // namespace Cocoa
