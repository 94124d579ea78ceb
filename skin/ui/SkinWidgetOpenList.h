#pragma once

#include "core/events/Command.h"
#include "gui/GUIObject.h"
#include "gui/lightwidgets/LightWidget.h"
#include "gui/osx/CocoaMessages.h"

namespace Orvik::SkinEngine
{

// The queue of deferred native openings: while a skin is read no native view is made; each native object
// queues one command that creates it later in its final parent, keyed by the object so that a destroyed
// object's opening can be taken back. The queue owns the commands. One thread (the skin's).
class ISkinWidgetOpenList
{
public:
    // Appends the entry; several entries may share a key.
    virtual void Add(void* key, Core::ICommand* command) = 0;
    // Deletes, without running it, the command of the first entry with the key; nothing when none.
    virtual void Remove(void* key) = 0;
    virtual ~ISkinWidgetOpenList() = default;
};

namespace OpenDetail
{
inline void CreateIn(GUI::IChildCreate& object, GUI::ILightWidget& parent)
{
    object.CreateInLightWidget(parent);
}
inline void CreateIn(GUI::IChildCreate& object, GUI::IWidget& parent)
{
    object.Create(parent);
}
} // namespace OpenDetail

} // namespace Orvik::SkinEngine

// Creates a window object (a tooltip) inside its parent when run. Owns nothing.
template <class Parent> class TOpenWindowCommand : public virtual Orvik::Core::ICommand
{
public:
    TOpenWindowCommand(Orvik::GUI::IChildCreate* object, Parent* parent) : m_object(object), m_parent(parent)
    {
    }
    void Execute() override { Orvik::SkinEngine::OpenDetail::CreateIn(*m_object, *m_parent); }

private:
    Orvik::GUI::IChildCreate* m_object;
    Parent* m_parent;
};

// Creates a native widget inside its parent when run, then stacks its view directly above the previous
// native sibling's, so that consecutive native views keep the order of the skin file. A previous widget whose
// view lies in another parent view is no sibling and is left alone (restacking would move the new view into
// that parent). Owns nothing.
template <class Parent> class TOpenWidgetCommand : public virtual Orvik::Core::ICommand
{
public:
    TOpenWidgetCommand(Orvik::GUI::ICreatableWidget* widget, Parent* parent, Orvik::GUI::IWidget* previous)
        : m_widget(widget), m_parent(parent), m_previous(previous)
    {
    }
    void Execute() override
    {
        Orvik::SkinEngine::OpenDetail::CreateIn(*m_widget, *m_parent);
        if (m_previous == nullptr)
            return;
        Cocoa::id view = m_widget->GetNativeView();
        Cocoa::id sibling = m_previous->GetNativeView();
        if (view != nullptr && sibling != nullptr &&
            Orvik::GUI::OSX::kSuperview(view) == Orvik::GUI::OSX::kSuperview(sibling))
            m_widget->BringAbove(*m_previous);
    }

private:
    Orvik::GUI::ICreatableWidget* m_widget;
    Parent* m_parent;
    Orvik::GUI::IWidget* m_previous;
};
