// NSTextField: +cellClass, -stringValue, -setStringValue:, -setBordered:, -isBordered, -setEditable:,
// -isEditable, -setDrawsBackground:, -setTextColor:, -textColor, -setBackgroundColor:, -backgroundColor,
// -selectText:, -currentEditor, -acceptsFirstResponder, -becomeFirstResponder, -textDidBeginEditing:,
// -textDidChange:, -textDidEndEditing: (each posts the matching NSControlText... notification with the field
// as object), -drawRect:, -dealloc.
// NSText, the field editor: while a field is edited, a subview of it and the window's first responder. It
// types the characters of key downs (replacing the text while all of it is selected), deletes with Backspace
// or Delete, selects all with Command-A, and ends editing on Return (then sends the field's action and
// selects all again, as the platform does), on Tab, or when it loses the focus. The field hears
// textDidBeginEditing: before the first change, textDidChange: after every change, and textDidEndEditing:
// when an editing session that changed something ends.

#include "platform/appkit/controls/ControlInternals.h"
#include "platform/appkit/controls/Drawing.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"

#include <string>

namespace Cocoa
{

namespace
{

using Private::Cell;

// Per-field state kept beside the cell. The colours are retained and are released with the body. A
// nil colour means the drawing default is used.
struct FieldBody
{
    id textColor = nullptr;
    id backgroundColor = nullptr;
    bool bordered = true;
    bool editable = true;
    bool drawsBackground = true;
    id editor = nullptr; // retained while editing

    ~FieldBody()
    {
        Release(textColor);
        Release(backgroundColor);
        Release(editor);
    }
};
using Field = Private::TObjectBody<FieldBody>;

// One editing session. text is UTF-8 and becomes the cell title on each change. allSelected makes
// the next typed character or deletion replace everything. began marks that textDidBeginEditing:
// went out. field is not retained, and it is nil once the session ends or the field deallocates.
struct EditorBody
{
    std::string text;
    bool allSelected = false;
    bool began = false;
    bool ending = false;
    id field = nullptr;
};
using Editor = Private::TObjectBody<EditorBody>;

Class g_field = nullptr;
Class g_editor = nullptr;

constinit const TMessage<void(id)> kTextDidBeginEditing("textDidBeginEditing:");
constinit const TMessage<void(id)> kTextDidChange("textDidChange:");
constinit const TMessage<void(id)> kTextDidEndEditing("textDidEndEditing:");
constinit const TMessage<id(id, id)> kNotificationWithNameObject("notificationWithName:object:");
constinit const TMessage<CGFloat()> kRedComponent("redComponent");
constinit const TMessage<CGFloat()> kGreenComponent("greenComponent");
constinit const TMessage<CGFloat()> kBlueComponent("blueComponent");

// Tells the field about its editor with a notification of the text system's name.
void TellField(const TMessage<void(id)>& message, id editor, const char* name)
{
    id field = Editor::Of(editor).field;
    id notification =
        kNotificationWithNameObject(static_cast<id>(NSNotificationClass()), NSConstantString(name), editor);
    message(field, notification);
}

void Post(id name, id field)
{
    Private::kPostNameObject(Private::kDefaultCenter(static_cast<id>(NSNotificationCenterClass())), name,
                             field);
}

id FieldCell(id field)
{
    return Private::kCell(field);
}

void SetFieldText(id field, const std::string& text)
{
    if (id cell = FieldCell(field))
    {
        // NewString's reference passes to the cell, and the cell's previous title is released
        // first.
        id string = Private::NewString(text.c_str());
        Release(Cell::Of(cell).title);
        Cell::Of(cell).title = string;
    }
    Private::kSetNeedsDisplay(field, YES);
}

void StartEditing(id field)
{
    auto& body = Field::Of(field);
    // Starting again while a session runs only reselects all of the existing text; no new editor
    // is made.
    if (body.editor)
    {
        Editor::Of(body.editor).allSelected = true;
        Private::kSetNeedsDisplay(field, YES);
        return;
    }
    id editor =
        Private::kInitWithFrame(Private::kAllocMsg(static_cast<id>(g_editor)), Private::kBounds(field));
    auto& editing = Editor::Of(editor);
    editing.field = field;
    // The session starts from the field's current string with all of it selected, so the first
    // typed character replaces it.
    editing.text = Private::TextOf(Private::kStringValue(field));
    editing.allSelected = true;
    body.editor = editor;
    Private::kAddSubview(field, editor);
    if (id window = Private::kWindow(field))
    {
        Private::kMakeFirstResponder(window, editor);
    }
}

// Ends the session: the field hears of it when something changed; the editor leaves the field.
void EndEditing(id editor)
{
    auto& editing = Editor::Of(editor);
    // A nested call made while this one runs does nothing, and so does a call after the field is
    // gone. ending is never reset, so an editor serves only one session.
    if (editing.ending || !editing.field)
    {
        return;
    }
    editing.ending = true;
    id field = editing.field;
    // Both objects are retained across the end notification and the detach, since either step may
    // drop the last other reference.
    Retain(field);
    Retain(editor);
    if (editing.began)
    {
        TellField(kTextDidEndEditing, editor, "NSTextDidEndEditingNotification");
    }
    auto& body = Field::Of(field);
    // The editor is detached and released only if it is still the field's current editor.
    if (body.editor == editor)
    {
        body.editor = nullptr;
        Private::kRemoveFromSuperview(editor);
        Release(editor);
    }
    editing.field = nullptr;
    Private::kSetNeedsDisplay(field, YES);
    Release(editor);
    Release(field);
}

// Pushes the editor's text into the cell, then sends textDidBeginEditing: once per session and
// textDidChange: after every change.
void Changed(id editor)
{
    auto& editing = Editor::Of(editor);
    SetFieldText(editing.field, editing.text);
    if (!editing.began)
    {
        editing.began = true;
        TellField(kTextDidBeginEditing, editor, "NSTextDidBeginEditingNotification");
    }
    // A handler of the begin notification can end the session and clear field; the change notice
    // is then skipped.
    if (editing.field)
    {
        TellField(kTextDidChange, editor, "NSTextDidChangeNotification");
    }
}

// The next code point of UTF-8 text, advancing i.
uint32_t NextCodePoint(const std::string& text, size_t& i)
{
    auto c = static_cast<unsigned char>(text[i++]);
    // The lead byte gives the count of continuation bytes. For example, é is C3 A9: extra is 1,
    // value is C3 & 1F = 3, then (3 << 6) | 29 = E9. A lone continuation byte is returned as
    // itself.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t value = extra == 0 ? c : (c & (0x3F >> extra));
    for (; extra > 0 && i < text.size(); --extra)
    {
        value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return value;
}

void EraseLastCharacter(std::string& text)
{
    // Pops continuation bytes (10xxxxxx) until it pops a lead or ASCII byte, so one whole code
    // point goes: "aé" loses A9, then C3, and becomes "a". Empty text stays empty.
    while (!text.empty())
    {
        auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
        {
            return;
        }
    }
}

// ---- NSText

void EditorKeyDown(id self, SEL, id event)
{
    auto& editing = Editor::Of(self);
    std::string characters = Private::TextOf(Private::kCharacters(event));
    NSUInteger flags = Private::kModifierFlags(event);
    // Return or Tab ends the session, and the field then releases this editor; this extra retain
    // keeps self alive until the loop finishes.
    Retain(self);
    // Once the session has ended, the remaining characters are dropped, because field is nil or
    // ending is set.
    for (size_t i = 0; i < characters.size() && editing.field && !editing.ending;)
    {
        size_t start = i;
        uint32_t c = NextCodePoint(characters, i);
        if ((flags & NSEventModifierFlagCommand) && (c == 'a' || c == 'A'))
        {
            editing.allSelected = true;
            Private::kSetNeedsDisplay(editing.field, YES);
        }
        else if (c == '\r' || c == '\n' || c == 0x03)
        {
            id field = editing.field;
            Retain(field);
            EndEditing(self);
            // The action is sent after the session ends, so the target reads stringValue from the
            // cell. If the field is still in a window, a fresh editor starts with everything
            // selected; this editor stays detached.
            Private::SendControlAction(field);
            if (Private::kWindow(field))
            {
                StartEditing(field);
            }
            Release(field);
        }
        else if (c == '\t')
        {
            // The window is read before EndEditing clears field; the focus then goes to no view.
            id window = Private::kWindow(editing.field);
            EndEditing(self);
            Private::kMakeFirstResponder(window, nullptr);
        }
        else if (c == 0x1b)
        {
            Private::kKeyDown.Super(self, NSViewClass(), event);
        }
        else if (c == 0x7f || c == 0x08 || c == NSDeleteFunctionKey)
        {
            if (editing.allSelected)
            {
                editing.text.clear();
            }
            else
            {
                EraseLastCharacter(editing.text);
            }
            editing.allSelected = false;
            Changed(self);
        }
        else if (c >= 0xF700 && c <= 0xF8FF)
        {
            editing.allSelected = false;
        }
        else if (c >= 0x20)
        {
            if (editing.allSelected)
            {
                editing.text.clear();
                editing.allSelected = false;
            }
            // The code point's own bytes are appended, so multi-byte characters are copied
            // unchanged.
            editing.text += characters.substr(start, i - start);
            Changed(self);
        }
    }
    Release(self);
}

BOOL EditorAccepts(id, SEL)
{
    return YES;
}

BOOL EditorResign(id self, SEL)
{
    // Losing the focus ends the session, and resigning is never refused.
    EndEditing(self);
    return YES;
}

// ---- NSTextField

Class FieldCellClass(id, SEL)
{
    return NSCellClass();
}

id FieldStringValue(id self, SEL)
{
    // During a session the editor's text is the live value; otherwise NSControl's own stringValue
    // answers.
    if (id editor = Field::Of(self).editor)
    {
        return Private::MakeString(Editor::Of(editor).text.c_str());
    }
    return Private::kStringValue.Super(self, NSControlClass());
}

void FieldSetStringValue(id self, SEL, id value)
{
    // Setting the value mid-session also replaces the editor's text and selects all of it.
    Private::kSetStringValue.Super(self, NSControlClass(), value);
    if (id editor = Field::Of(self).editor)
    {
        Editor::Of(editor).text = Private::TextOf(value);
        Editor::Of(editor).allSelected = true;
    }
}

void FieldSetBordered(id self, SEL, BOOL flag)
{
    Field::Of(self).bordered = flag != NO;
    Private::kSetNeedsDisplay(self, YES);
}

BOOL FieldIsBordered(id self, SEL)
{
    return Field::Of(self).bordered ? YES : NO;
}

void FieldSetEditable(id self, SEL, BOOL flag)
{
    Field::Of(self).editable = flag != NO;
}

BOOL FieldIsEditable(id self, SEL)
{
    return Field::Of(self).editable ? YES : NO;
}

void FieldSetDrawsBackground(id self, SEL, BOOL flag)
{
    Field::Of(self).drawsBackground = flag != NO;
    Private::kSetNeedsDisplay(self, YES);
}

void SetColour(id self, id& slot, id colour)
{
    // The field holds a retain on the new colour; a nil colour brings back the drawing default.
    Private::Assign(slot, Retain(colour));
    Private::kSetNeedsDisplay(self, YES);
}

void FieldSetTextColor(id self, SEL, id colour)
{
    SetColour(self, Field::Of(self).textColor, colour);
}

id FieldTextColor(id self, SEL)
{
    return Field::Of(self).textColor;
}

void FieldSetBackgroundColor(id self, SEL, id colour)
{
    SetColour(self, Field::Of(self).backgroundColor, colour);
}

id FieldBackgroundColor(id self, SEL)
{
    return Field::Of(self).backgroundColor;
}

BOOL FieldAcceptsFirstResponder(id self, SEL)
{
    // Disabled or read-only fields cannot take the focus, and selectText: does nothing for them.
    return Field::Of(self).editable && Private::kIsEnabled(self) ? YES : NO;
}

BOOL FieldBecomeFirstResponder(id self, SEL)
{
    // Gaining the focus starts a session, and StartEditing then passes the focus on to the new
    // editor when there is a window.
    StartEditing(self);
    return YES;
}

void FieldSelectText(id self, SEL, id)
{
    if (!FieldAcceptsFirstResponder(self, nullptr))
    {
        return;
    }
    // If a session is already running, this only reselects all. Otherwise the window is asked to
    // make the field first responder, which reaches becomeFirstResponder and then StartEditing.
    if (Field::Of(self).editor)
    {
        StartEditing(self);
        return;
    }
    if (id window = Private::kWindow(self))
    {
        Private::kMakeFirstResponder(window, self);
    }
}

id FieldCurrentEditor(id self, SEL)
{
    return Field::Of(self).editor;
}

void FieldTextDidBegin(id self, SEL, id)
{
    // Each of these three handlers turns the editor's text-system notification into the control's
    // notification, posted on the default center with the field as object.
    Post(NSControlTextDidBeginEditingNotification(), self);
}

void FieldTextDidChange(id self, SEL, id)
{
    Post(NSControlTextDidChangeNotification(), self);
}

void FieldTextDidEnd(id self, SEL, id)
{
    Post(NSControlTextDidEndEditingNotification(), self);
}

Private::Rgb ColourOf(id colour, Private::Rgb fallback)
{
    // A nil colour uses the fallback; any other colour is read through its red, green and blue
    // components.
    if (!colour)
    {
        return fallback;
    }
    return Private::Rgb{kRedComponent(colour), kGreenComponent(colour), kBlueComponent(colour)};
}

void FieldDrawRect(id self, SEL, NSRect)
{
    CGContextRef port = Private::CurrentPort();
    if (!port)
    {
        return;
    }
    const auto& body = Field::Of(self);
    NSRect bounds = Private::kBounds(self);
    if (body.drawsBackground)
    {
        Private::FillBox(port, bounds, ColourOf(body.backgroundColor, Private::kFieldColour));
    }
    // The text is read through FieldStringValue so that the live editing text is shown.
    std::string text = Private::TextOf(FieldStringValue(self, nullptr));
    id cell = FieldCell(self);
    const CTFont* font = cell ? Private::FontOf(Cell::Of(cell).font) : nullptr;
    if (body.editor && Editor::Of(body.editor).allSelected && !text.empty())
    {
        // The highlight spans the text's width inside a 3-point inset, clamped to the interior: in
        // a field 100 wide, text 120 wide gets a highlight 94 wide.
        CGFloat width = std::min(Private::TextWidth(text, font), bounds.size.width - 6);
        Private::FillBox(port,
                         NSMakeRect(bounds.origin.x + 3, bounds.origin.y + 3, width, bounds.size.height - 6),
                         Private::kSelectionColour);
    }
    // A missing cell counts as disabled, and the text is drawn in the disabled colour.
    bool enabled = cell && Cell::Of(cell).enabled;
    Private::DrawTextInBox(
        port, text, bounds, 3, Private::kIsFlipped(self),
        enabled ? ColourOf(body.textColor, Private::kTextColour) : Private::kDisabledTextColour, font);
    if (body.bordered)
    {
        Private::FrameBox(port, bounds, Private::kEdgeColour);
    }
}

void FieldDealloc(id self, SEL)
{
    if (id editor = Field::Of(self).editor)
    {
        // The editor may outlive the field. Clearing its back pointer makes a later EndEditing or
        // key press on it do nothing.
        Editor::Of(editor).field = nullptr;
    }
    Private::kDeallocMsg.Super(self, NSControlClass());
}

} // namespace

namespace Private
{

void InstallTextFieldClasses()
{
    // NSControl subclass carrying a FieldBody. The methods are added before registration, and the
    // class is registered before g_field is set.
    Class field = TObjectBody<FieldBody>::Define(NSControlClass(), "NSTextField");
    AddClassMethod(field, "cellClass", FieldCellClass, "#@:");
    AddMethod(field, "stringValue", FieldStringValue, "@@:");
    AddMethod(field, "setStringValue:", FieldSetStringValue, "v@:@");
    AddMethod(field, "setBordered:", FieldSetBordered, "v@:c");
    AddMethod(field, "isBordered", FieldIsBordered, "c@:");
    AddMethod(field, "setEditable:", FieldSetEditable, "v@:c");
    AddMethod(field, "isEditable", FieldIsEditable, "c@:");
    AddMethod(field, "setDrawsBackground:", FieldSetDrawsBackground, "v@:c");
    AddMethod(field, "setTextColor:", FieldSetTextColor, "v@:@");
    AddMethod(field, "textColor", FieldTextColor, "@@:");
    AddMethod(field, "setBackgroundColor:", FieldSetBackgroundColor, "v@:@");
    AddMethod(field, "backgroundColor", FieldBackgroundColor, "@@:");
    AddMethod(field, "acceptsFirstResponder", FieldAcceptsFirstResponder, "c@:");
    AddMethod(field, "becomeFirstResponder", FieldBecomeFirstResponder, "c@:");
    AddMethod(field, "selectText:", FieldSelectText, "v@:@");
    AddMethod(field, "currentEditor", FieldCurrentEditor, "@@:");
    AddMethod(field, "textDidBeginEditing:", FieldTextDidBegin, "v@:@");
    AddMethod(field, "textDidChange:", FieldTextDidChange, "v@:@");
    AddMethod(field, "textDidEndEditing:", FieldTextDidEnd, "v@:@");
    AddMethod(field, "drawRect:", FieldDrawRect, "v@:{CGRect=}");
    AddMethod(field, "dealloc", FieldDealloc, "v@:");
    objc_registerClassPair(field);
    g_field = field;

    // The field editor is a plain NSView with an EditorBody; it handles only keys and focus
    // changes.
    Class editor = TObjectBody<EditorBody>::Define(NSViewClass(), "NSText");
    AddMethod(editor, "keyDown:", EditorKeyDown, "v@:@");
    AddMethod(editor, "acceptsFirstResponder", EditorAccepts, "c@:");
    AddMethod(editor, "resignFirstResponder", EditorResign, "c@:");
    objc_registerClassPair(editor);
    g_editor = editor;
}

} // namespace Private

Class NSTextFieldClass()
{
    return Private::AppKitClass("NSTextField");
}

Class NSTextClass()
{
    return Private::AppKitClass("NSText");
}

} // namespace Cocoa
