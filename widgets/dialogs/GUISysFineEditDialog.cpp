#include "widgets/dialogs/GUISysFineEditDialog.h"

#include "gui/layout/Align.h"

namespace Orvik::DataModel::GUIWidgets
{

namespace
{

// Closes the window of a dialog when run, unless it is the key window again by then (it stops being key for a
// moment while it is created hidden and then shown); posted so that the window never closes inside its own
// key-state notification.
class CCloseCommand : public Core::ICommand
{
public:
    explicit CCloseCommand(CGUISysFineEditDialog& dialog) : m_dialog(&dialog) {}
    void Execute() override
    {
        if (!m_dialog->HasFocus())
            m_dialog->DestroyNative();
    }

private:
    CGUISysFineEditDialog* m_dialog;
};

} // namespace

CGUISysFineEditDialog::CGUISysFineEditDialog()
    : CWidgetEventsTarget(CWindow::GetEventsTarget()),
      m_closeIfNotKeyListener(this, &CGUISysFineEditDialog::CloseIfNotKey),
      m_closeListener(this, &CGUISysFineEditDialog::Close)
{
}

CGUISysFineEditDialog::~CGUISysFineEditDialog() = default;

void CGUISysFineEditDialog::Open(Cocoa::id parentWindow, const Core::C2DPoint& screenPosition)
{
    Show(false);
    if (!CreateInNativeWindow(parentWindow))
        return;
    SetPosition(screenPosition);
    BringToFront();
    Show(true);
}

bool CGUISysFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    BeginEditCapture();
    SetCloseOnEscape(true);
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    StopListening();
    SetTitle(GetEditedName());
    GUI::IWidget* content = GetContent();
    if (content == nullptr)
        return false;

    // The cells only lay the content out once: the content cell goes before the cells it holds.
    auto contentCell = std::make_unique<GUI::CWidgetLayoutCell>(*content, 0, 0, 2, Layout::kHorizontal);
    contentCell->SetAutoWidth(true);
    contentCell->SetAutoHeight(true);
    GUI::Widgets::CTextEditBoxBase& editBox = GetEditBox();
    if (!editBox.Create(*content))
        return false;
    OnEditBoxCreated();
    editBox.SelectAll();
    const bool built = AddContentCells(*content, *contentCell);
    if (built)
        contentCell->ReapplyRect();
    contentCell.reset();
    m_cells.clear();
    if (!built)
        return false;
    editBox.SetFocus(true);

    // Listening starts after the focus was given, so giving it closes nothing.
    editBox.GetFocusChangedEvent()->AddListener(&m_closeListener);
    editBox.GetReturnEvent()->AddListener(&m_closeListener);
    GetFocusChangedEvent()->AddListener(&m_closeIfNotKeyListener);
    m_listening = true;
    return true;
}

void CGUISysFineEditDialog::OnDestroy(const GUI::IEvent& event)
{
    EndEditCapture();
    CWidgetEventsTarget::OnDestroy(event);
}

void CGUISysFineEditDialog::CloseIfNotKey()
{
    if (HasFocus())
        return;
    GetThreadInvoker().InvokeAsync(new CCloseCommand(*this), true);
}

GUI::CWidgetLayoutCell& CGUISysFineEditDialog::AddCell(GUI::CWidgetLayoutCell& contentCell,
                                                       GUI::IWidget& widget, bool fitToWidget)
{
    m_cells.push_back(std::make_unique<GUI::CWidgetLayoutCell>(widget, 0, 0, 0, Layout::kVertical));
    GUI::CWidgetLayoutCell& cell = *m_cells.back();
    if (fitToWidget)
        cell.FitToWidget();
    Layout::CLayoutOptions options;
    options.SetVAlign(Core::Align::kVCenter);
    options.SetHAlign(Core::Align::kHCenter);
    contentCell.AddCell(&cell, options, false);
    return cell;
}

void CGUISysFineEditDialog::CloseForDeletion()
{
    StopListening();
    DestroyNative();
}

void CGUISysFineEditDialog::StopListening()
{
    if (!m_listening)
        return;
    GUI::Widgets::CTextEditBoxBase& editBox = GetEditBox();
    editBox.GetFocusChangedEvent()->RemoveListener(&m_closeListener);
    editBox.GetReturnEvent()->RemoveListener(&m_closeListener);
    GetFocusChangedEvent()->RemoveListener(&m_closeIfNotKeyListener);
    m_listening = false;
}

} // namespace Orvik::DataModel::GUIWidgets
