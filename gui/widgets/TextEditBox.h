#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "datamodel/capture/CaptureObject.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/widgets/Widget.h"

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::GUI::Widgets
{

// A native one-line text field bound to a text value: it shows the value, brackets the user's editing with
// an edit gesture on the value and writes the typed text back, on every change (change on type, the
// default) or when editing ends; a Return key release fires the Return event. Colours, borders and font set
// before the native field exists are applied at its creation. The text value is not owned and must outlive
// the box; the box owns its value listener and its copy of the font. User-interface thread.
class CTextEditBoxBase : public CWidget
{
public:
    explicit CTextEditBoxBase(DataModel::TICaptureValue<const char*>* textValue);
    ~CTextEditBoxBase() override;

    bool CreateNative(IWidget& parent) override;
    Cocoa::Class CreateClass(Cocoa::Class superclass, const char* name) override;
    void ProcessNativeEvent(Private::COSXNativeNSEvent& event) override;
    // Redraws, and shows the value's text when the field shows another one, unless an editing session runs:
    // the user's typed text stands until the session ends.
    void Invalidate() override;

    DataModel::TICaptureValue<const char*>* GetTextValue() const { return m_pTextValue; }
    Core::IEventProvider* GetReturnEvent() { return &m_returnEvent; }

    void SetChangeOnType(bool changeOnType) { m_changeOnType = changeOnType; }
    bool GetChangeOnType() const { return m_changeOnType; }
    void SetTextColor(const Graphics::CRGBColor& color);
    const Graphics::CRGBColor& GetTextColor() const { return m_textColor; }
    void SetBackgroundColor(const Graphics::CRGBColor& color);
    const Graphics::CRGBColor& GetBackgroundColor() const { return m_backgroundColor; }
    // Kept for skins; the native field does not show it.
    void SetEditBackgroundColor(const Graphics::CRGBColor& color);
    const Graphics::CRGBColor& GetEditBackgroundColor() const { return m_editBackgroundColor; }
    void SetShowEdges(bool showEdges);
    bool GetShowEdges() const { return m_showEdges; }
    void SetFont(const Graphics::IFont& font);
    // Selects the whole text and starts editing.
    void SelectAll();

    // Entries of the field's run-time class: the field editor began, changed or ended an editing session.
    void OnTextDidBeginEditing(INativeEvent& event);
    void OnTextDidChange(INativeEvent& event);
    void OnTextDidEndEditing(INativeEvent& event);

protected:
    // A session the field goes without ending (its window closed, the editor with it) ends the gesture it
    // began, as cancelled: the text typed is not set.
    void OnDestroyNative(INativeEvent& event) override;

private:
    // The field's current text as UTF-8, or null when the field gives none; valid until the field changes.
    const char* GetFieldText() const;
    void ApplyColor(const Cocoa::TMessage<void(Cocoa::id)>& message, const Graphics::CRGBColor& color);

    DataModel::TICaptureValue<const char*>* m_pTextValue;
    Core::ICommand* m_pValueListener;
    bool m_updating = false;
    bool m_changeOnType = true;
    bool m_editing = false; // an editing session began and has not ended

    Core::CEventProvider m_returnEvent;
    Graphics::CRGBColor m_textColor;
    Graphics::CRGBColor m_backgroundColor;
    Graphics::CRGBColor m_editBackgroundColor;
    Graphics::IFont* m_pFont = nullptr;
    bool m_showEdges = true;
};

} // namespace Orvik::GUI::Widgets
