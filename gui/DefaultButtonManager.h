#pragma once

#include "core/events/Command.h"
#include "gui/GUIObject.h"

#include <vector>

namespace Orvik::GUI
{

// A push button that can act as its window's default button (the one Return clicks).
class IButton : public virtual IWidget
{
public:
    // True makes the button its window's default button; false gives the role up only when it holds it.
    virtual void SetDefault(bool isDefault) = 0;
    // Clicks the button as the mouse would.
    virtual void Click() = 0;
};

// Decides which push button of one window is the default button: the last one set, and afterwards the last
// registered button whose keyboard focus changed. Registers a button on first use and listens to its focus
// changes and to its destruction, so a button may die before the manager (it is then forgotten, and another
// registered button can claim the role). Owns its listeners, never the buttons. User-interface thread.
class CDefaultButtonManager
{
public:
    CDefaultButtonManager() = default;
    virtual ~CDefaultButtonManager();
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;

    IButton* GetDefaultButton() const { return m_pDefaultButton; }
    // Null only forgets the current button, which keeps its default look. Otherwise the button is registered
    // when new, the current one is told it lost the role and the given one that it has it (also when they are
    // the same button).
    void SetDefaultButton(IButton* button);

    // Makes its button the default button whenever the button's focus changes.
    class CButtonFocusCommand : public virtual Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager* manager, IButton* button)
            : m_pManager(manager), m_pButton(button)
        {
        }
        void Execute() override { m_pManager->SetDefaultButton(m_pButton); }

    private:
        CDefaultButtonManager* m_pManager;
        IButton* m_pButton;
    };

private:
    // Forgets a button that is being destroyed.
    class CButtonDestroyedCommand : public virtual Core::ICommand
    {
    public:
        CButtonDestroyedCommand(CDefaultButtonManager* manager, IButton* button)
            : m_pManager(manager), m_pButton(button)
        {
        }
        void Execute() override { m_pManager->Forget(m_pButton); }

    private:
        CDefaultButtonManager* m_pManager;
        IButton* m_pButton;
    };

    struct CEntry
    {
        IButton* button;
        CButtonFocusCommand* focusCommand;
        CButtonDestroyedCommand* destroyedCommand;
        // Kept so that a dying button is never called through its interface.
        Core::IEventProvider* focusEvent;
        // The destroyed event of the button, when it has one.
        Core::IEventProvider* destroyedEvent;
    };

    void Forget(IButton* button);
    static void Unregister(CEntry& entry);

    IButton* m_pDefaultButton = nullptr;
    std::vector<CEntry> m_entries;
};

} // namespace Orvik::GUI
