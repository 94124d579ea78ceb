/*
 * Runs an NSTextField as a text edit box tied to an optional capture value. The field is of a
 * run-time class to which CreateClass adds the three text-editing notifications and an instance
 * variable holding the owning box. CreateNative stores the box there, and TextEntry routes each
 * notification to it until the destructor clears the pointer. A value change calls Invalidate,
 * which rewrites the field unless an edit session or a rewrite is running. An edit session opens a
 * capture, writes the typed text at its end (and on each change with m_changeOnType), then closes
 * the capture.
 */
#include "gui/widgets/TextEditBox.h"

#include "graphics/fonts/Font.h"
#include "gui/Cursor.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/NativeFont.h"
#include "gui/osx/SystemServices.h"

#include <cstring>
#include <utility>

namespace Orvik::GUI::Widgets
{

using namespace Cocoa;
using Graphics::CRGBColor;

namespace
{

constexpr const char* kEditBoxVariable = "m_GUISysTextEditBoxBaseMember";
constexpr int kIBeamCursor = 12;
constexpr NSUInteger kKeyUpType = 11;

constinit const TMessage<id()> kStringValue("stringValue");
constinit const TMessage<void(id)> kSetStringValue("setStringValue:");
constinit const TMessage<void(BOOL)> kSetBordered("setBordered:");
constinit const TMessage<void(id)> kSetTextColor("setTextColor:");
constinit const TMessage<void(id)> kSetBackgroundColor("setBackgroundColor:");
constinit const TMessage<void(BOOL)> kSetScrollable("setScrollable:");
constinit const TMessage<void(id)> kSelectText("selectText:");
constinit const TMessage<void(id)> kTextDidBeginEditing("textDidBeginEditing:");
constinit const TMessage<void(id)> kTextDidChange("textDidChange:");
constinit const TMessage<void(id)> kTextDidEndEditing("textDidEndEditing:");

// Takes the system colour's three low bytes as red, green and blue from the lowest up: 0x00332211
// gives red 0x11, green 0x22 and blue 0x33.
CRGBColor SystemColor(int id)
{
    uint32_t value = GetSystemColor(id);
    return CRGBColor(static_cast<uint8_t>(value & 0xff), static_cast<uint8_t>((value >> 8) & 0xff),
                     static_cast<uint8_t>((value >> 16) & 0xff));
}

// Reads the back-pointer that CreateNative stored in the field; it is null before that and after
// the destructor cleared it.
CTextEditBoxBase* EditBoxOfField(id field)
{
    void* box = nullptr;
    object_getInstanceVariable(field, kEditBoxVariable, &box);
    return static_cast<CTextEditBoxBase*>(box);
}

// The one function behind each added notification method, templated on the box method it calls;
// with no box, the notification is ignored.
template <void (CTextEditBoxBase::*Handler)(INativeEvent&)> void TextEntry(id self, SEL sel, id notification)
{
    if (CTextEditBoxBase* box = EditBoxOfField(self))
    {
        Private::COSXNativeNotificationEvent event(self, sel, notification);
        (box->*Handler)(event);
    }
}

} // namespace

CTextEditBoxBase::CTextEditBoxBase(DataModel::TICaptureValue<const char*>* textValue)
    : m_pTextValue(textValue),
      m_pValueListener(new Core::TCommand<CTextEditBoxBase>(this, &CTextEditBoxBase::Invalidate)),
      m_textColor(SystemColor(0)), m_backgroundColor(SystemColor(1)), m_editBackgroundColor(SystemColor(1))
{
    if (m_pTextValue)
    {
        m_pTextValue->GetValueChangedEvent()->AddListener(m_pValueListener);
    }
    CCursor* cursor = new CCursor(CreateNativeSystemCursor(kIBeamCursor));
    SetCursor(cursor);
    delete cursor;
    SetSize(Core::C2DSize(75, 23));
    SetFocusable(true);
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    if (m_view)
    {
        // Clears the back-pointer first, so notifications from a field that outlives the box find
        // no box.
        object_setInstanceVariable(m_view, kEditBoxVariable, nullptr);
    }
    if (m_pTextValue)
    {
        // The listener leaves the value's event before it is deleted.
        m_pTextValue->GetValueChangedEvent()->RemoveListener(m_pValueListener);
    }
    delete m_pValueListener;
    m_pValueListener = nullptr;
    delete m_pFont;
    m_pFont = nullptr;
}

Cocoa::Class CTextEditBoxBase::CreateClass(Cocoa::Class superclass, const char* name)
{
    Class cls = CWidget::CreateClass(superclass, name);
    if (!cls)
    {
        return nullptr;
    }
    // The type encoding v@:@ is a void method taking self, the selector and one object, the
    // notification.
    class_addMethod(cls, kTextDidBeginEditing.Selector(),
                    imp_implementationWithFunction(&TextEntry<&CTextEditBoxBase::OnTextDidBeginEditing>),
                    "v@:@");
    class_addMethod(cls, kTextDidChange.Selector(),
                    imp_implementationWithFunction(&TextEntry<&CTextEditBoxBase::OnTextDidChange>), "v@:@");
    class_addMethod(cls, kTextDidEndEditing.Selector(),
                    imp_implementationWithFunction(&TextEntry<&CTextEditBoxBase::OnTextDidEndEditing>),
                    "v@:@");
    // A pointer-sized variable aligned to 8 bytes (the alignment is given as its log2), read and
    // written by name.
    class_addIvar(cls, kEditBoxVariable, sizeof(void*), 3, "^{CTextEditBoxBase=}");
    return cls;
}

bool CTextEditBoxBase::CreateNative(IWidget& parent)
{
    CAutoreleasePool pool;
    bool created = CreateNativeView(parent.GetNativeView(), NSTextFieldClass(), "CTextEditBoxBase");
    if (!created || !m_view)
    {
        return created;
    }
    // Stored before the font, colours and text are applied, so notifications from here on find the
    // box.
    object_setInstanceVariable(m_view, kEditBoxVariable, this);
    SetControlFont(m_view, m_pFont);
    ApplyColor(kSetTextColor, m_textColor);
    ApplyColor(kSetBackgroundColor, m_backgroundColor);
    kSetBordered(m_view, m_showEdges ? YES : NO);
    // A scrollable cell scrolls long text sideways rather than wrapping it.
    kSetScrollable(OSX::kCell(m_view), YES);
    id text = CreateNSString(m_pTextValue ? m_pTextValue->GetValue() : nullptr);
    kSetStringValue(m_view, text);
    OSX::kRelease(text);
    return created;
}

void CTextEditBoxBase::ProcessNativeEvent(Private::COSXNativeNSEvent& event)
{
    CWidget::ProcessNativeEvent(event);
    id nsEvent = event.GetNSEvent();
    // Return is reported on its key-up, after the default processing of the event.
    if (nsEvent && OSX::kType(nsEvent) == kKeyUpType && TranslateKey(nsEvent) == kReturn)
    {
        m_returnEvent.Notify();
    }
}

void CTextEditBoxBase::Invalidate()
{
    CWidget::Invalidate();
    // A value change reached while the field is being rewritten changes nothing more; one that comes while
    // the user is typing (a program the host loads) leaves the typed text and the caret where they are, for
    // the end of the session to set.
    if (m_updating || m_editing)
    {
        return;
    }
    m_updating = true;
    const char* native = GetFieldText();
    const char* value = m_pTextValue ? m_pTextValue->GetValue() : nullptr;
    // When both texts are present they are compared by content; otherwise they differ only when
    // exactly one is null. So null against null leaves the field alone, while an empty field
    // against a null value rewrites it.
    bool differ =
        (native && value) ? std::strcmp(native, value) != 0 : (native != nullptr) != (value != nullptr);
    if (differ && m_view)
    {
        CAutoreleasePool pool;
        id text = CreateNSString(value);
        kSetStringValue(m_view, text);
        OSX::kRelease(text);
    }
    m_updating = false;
}

void CTextEditBoxBase::SetTextColor(const CRGBColor& color)
{
    // An unchanged colour is not sent again; before creation, the stored colour is applied by
    // CreateNative.
    if (color.Equals(m_textColor))
    {
        return;
    }
    m_textColor = color;
    ApplyColor(kSetTextColor, m_textColor);
}

void CTextEditBoxBase::SetBackgroundColor(const CRGBColor& color)
{
    if (color.Equals(m_backgroundColor))
    {
        return;
    }
    m_backgroundColor = color;
    ApplyColor(kSetBackgroundColor, m_backgroundColor);
}

void CTextEditBoxBase::SetEditBackgroundColor(const CRGBColor& color)
{
    if (!color.Equals(m_editBackgroundColor))
    {
        m_editBackgroundColor = color;
    }
}

void CTextEditBoxBase::SetShowEdges(bool showEdges)
{
    m_showEdges = showEdges;
    kSetBordered(m_view, showEdges ? YES : NO);
}

void CTextEditBoxBase::SetFont(const Graphics::IFont& font)
{
    delete m_pFont;
    m_pFont = font.Clone();
    SetControlFont(m_view, m_pFont);
}

void CTextEditBoxBase::SelectAll()
{
    kSelectText(m_view, nullptr);
}

void CTextEditBoxBase::OnTextDidBeginEditing(INativeEvent& event)
{
    DefaultProc(event);
    m_editing = true;
    // Each BeginCapture here is paired with an EndCapture at the end of the session or in
    // OnDestroyNative.
    if (m_pTextValue)
    {
        m_pTextValue->BeginCapture();
    }
}

void CTextEditBoxBase::OnTextDidChange(INativeEvent& event)
{
    DefaultProc(event);
    if (m_changeOnType && m_pTextValue)
    {
        // With m_changeOnType the value follows every keystroke; otherwise it is written only when
        // editing ends.
        m_pTextValue->SetValue(GetFieldText());
    }
}

void CTextEditBoxBase::OnTextDidEndEditing(INativeEvent& event)
{
    DefaultProc(event);
    m_editing = false;
    if (m_pTextValue)
    {
        m_pTextValue->SetValue(GetFieldText());
        m_pTextValue->EndCapture();
    }
}

void CTextEditBoxBase::OnDestroyNative(INativeEvent& event)
{
    // std::exchange clears the flag and returns the old one, so a capture opened by an edit in
    // progress is closed exactly once.
    if (std::exchange(m_editing, false) && m_pTextValue)
    {
        m_pTextValue->EndCapture();
    }
    CWidget::OnDestroyNative(event);
}

const char* CTextEditBoxBase::GetFieldText() const
{
    id text = m_view ? kStringValue(m_view) : nullptr;
    return text ? OSX::kUTF8String(text) : nullptr;
}

void CTextEditBoxBase::ApplyColor(const TMessage<void(id)>& message, const CRGBColor& color)
{
    if (!m_view)
    {
        return;
    }
    CAutoreleasePool pool;
    // Colour bytes go in red, green, blue order; the pool takes any temporaries that creating and
    // setting the colour leave.
    const uint8_t bytes[3] = {color.r, color.g, color.b};
    id nativeColor = CreateNSColor(bytes);
    message(m_view, nativeColor);
    OSX::kRelease(nativeColor);
}

} // namespace Orvik::GUI::Widgets
