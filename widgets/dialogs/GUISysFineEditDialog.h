#pragma once

#include "core/events/Command.h"
#include "core/geometry/2DPoint.h"
#include "gui/layout/WidgetLayoutCell.h"
#include "gui/widgets/CustomWidget.h"
#include "gui/widgets/TextEditBox.h"
#include "gui/windows/Window.h"

#include <memory>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

// What the parameter and string fine edit dialogs share: a small utility panel holding a native text field,
// opened over the skin at the mouse pointer with the field focused and its text selected. While the window
// is open the edited object's gesture stays open; the window closes on Return, on Escape, when the field
// loses the focus or when the window stops being the key window (a click elsewhere), and its closing ends
// the gesture. Deleting a dialog whose window is still open closes the window and ends the gesture too. The
// dialog owns its widgets and borrows the edited object, which must outlive it. User-interface thread only.
class CGUISysFineEditDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CGUISysFineEditDialog() override;

    // Hides the dialog, creates its window over the parent window, moves it to the screen point (top-left
    // corner), brings it to the front as the key window and shows it. IsCreated() tells whether the window
    // could be made.
    void Open(Cocoa::id parentWindow, const Core::C2DPoint& screenPosition);

    bool CreateNative(Cocoa::id parent) override { return CreateNativePanel(parent); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    // Begins the gesture and builds the content; false, with nothing built, without a content view.
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // Ends the gesture.
    void OnDestroy(const GUI::IEvent& event) override;
    // Closes the window, later on this thread, once it is no longer the key window.
    void CloseIfNotKey();
    // Closes the window now.
    void Close() { DestroyNative(); }

protected:
    CGUISysFineEditDialog();

    virtual GUI::Widgets::CTextEditBoxBase& GetEditBox() = 0;
    virtual void BeginEditCapture() = 0;
    virtual void EndEditCapture() = 0;
    // The window's title: the name of the edited object.
    virtual const char* GetEditedName() = 0;
    // Runs once the field exists in the content, before its text is selected.
    virtual void OnEditBoxCreated() {}
    // Creates the widgets beside the field and adds the field's cell and theirs to the content cell.
    virtual bool AddContentCells(GUI::IWidget& content, GUI::CWidgetLayoutCell& contentCell) = 0;
    // A cell for the widget, kept until the content is laid out, added to the content cell centred.
    GUI::CWidgetLayoutCell& AddCell(GUI::CWidgetLayoutCell& contentCell, GUI::IWidget& widget,
                                    bool fitToWidget);

    // The first step of every derived destructor: stop following the field and the window, and close a
    // window still open, so that the gesture begun at its creation ends while the dialog is whole.
    void CloseForDeletion();

private:
    void StopListening();

    Core::TCommand<CGUISysFineEditDialog> m_closeIfNotKeyListener;
    Core::TCommand<CGUISysFineEditDialog> m_closeListener;
    bool m_listening = false;
    std::vector<std::unique_ptr<GUI::CWidgetLayoutCell>> m_cells;
};

} // namespace Orvik::DataModel::GUIWidgets
