#pragma once

#include "graphics/text/TextDrawer.h"
#include "gui/InputTargets.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/strings/StringViewer.h"

#include <memory>

namespace Orvik::DataModel::GUIWidgets
{

class CGUISysStringFineEditDialog;

// A string object's text drawn in a light widget. Owns its viewer and drawer; the viewer borrows the string,
// which Connect on GetViewer() replaces. User-interface thread only.
class CGUIStringViewer : public GUI::CLightWidget
{
public:
    CGUIStringViewer(Controls::ConstStringObject& string, bool transparent);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_drawer; }
    Controls::CStringViewer& GetViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
    Controls::CStringViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};

// A string object's text that the user edits: a click opens a small edit window at the pointer (replacing
// one already open), a right button press restores the description's default text in one gesture. Owns its
// control, drawer, mouse handler and the last window it opened; the control borrows the string, which
// Connect on GetControl() replaces. User-interface thread only.
class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    CGUIStringEditableViewer(Controls::StringObject& string, bool transparent);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_drawer; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseEvents; }
    Controls::CStringControl& GetControl() { return m_control; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }
    // The last edit window opened, or null.
    CGUISysStringFineEditDialog* GetEditDialog() const { return m_mouseEvents.GetEditDialog(); }

    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner);
        ~CMouseEvents() override;

        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnRightButtonDown(const GUI::IMouseEvent& event) override;
        // Deletes the window opened before, then opens a new one at the event's position.
        void OpenEditDialog(const GUI::IMouseEvent& event);
        CGUISysStringFineEditDialog* GetEditDialog() const { return m_dialog.get(); }

    private:
        CGUIStringEditableViewer* m_owner;
        std::unique_ptr<CGUISysStringFineEditDialog> m_dialog;
    };

private:
    Controls::CStringControl m_control;
    Graphics::CTextDrawer m_drawer;
    CMouseEvents m_mouseEvents;
};

} // namespace Orvik::DataModel::GUIWidgets
