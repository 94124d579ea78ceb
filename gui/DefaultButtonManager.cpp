/*
 * Tracks a window's default button and the buttons it has registered, each with its focus and
 * destroyed listeners. SetDefaultButton registers new buttons and moves the role; a focus change
 * re-enters it and a destruction reaches Forget, which drops the entry and its listeners.
 */
#include "gui/DefaultButtonManager.h"

#include "gui/widgets/WidgetRoot.h"

#include <algorithm>

namespace Orvik::GUI
{

namespace
{

// Only buttons built on the native widget report their destruction.
Core::IEventProvider* DestroyedEventOf(IButton* button)
{
    // Buttons that are not native widgets get no destroyed listener and stay registered until the
    // manager is destroyed.
    auto* root = dynamic_cast<CWidgetRoot*>(button);
    return root ? root->GetDestroyedEvent() : nullptr;
}

} // namespace

CDefaultButtonManager::~CDefaultButtonManager()
{
    // Removing the listeners stops buttons that outlive the manager from calling into it.
    for (CEntry& entry : m_entries)
    {
        Unregister(entry);
    }
    m_entries.clear();
    m_pDefaultButton = nullptr;
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (!button)
    {
        m_pDefaultButton = nullptr;
        return;
    }
    bool known = std::any_of(m_entries.begin(), m_entries.end(),
                             [button](const CEntry& entry) { return entry.button == button; });
    if (!known)
    {
        CEntry entry{button, new CButtonFocusCommand(this, button), new CButtonDestroyedCommand(this, button),
                     button->GetFocusChangedEvent(), DestroyedEventOf(button)};
        entry.focusEvent->AddListener(entry.focusCommand);
        if (entry.destroyedEvent)
        {
            entry.destroyedEvent->AddListener(entry.destroyedCommand);
        }
        m_entries.push_back(entry);
    }
    if (m_pDefaultButton)
    {
        // The old holder is told first, so when the same button is set again it ends up default.
        m_pDefaultButton->SetDefault(false);
    }
    button->SetDefault(true);
    m_pDefaultButton = button;
}

void CDefaultButtonManager::Forget(IButton* button)
{
    if (m_pDefaultButton == button)
    {
        m_pDefaultButton = nullptr;
    }
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [button](const CEntry& entry) { return entry.button == button; });
    if (it != m_entries.end())
    {
        // The entry is copied because erasing invalidates the iterator, and Unregister still needs
        // its pointers.
        CEntry entry = *it;
        m_entries.erase(it);
        Unregister(entry);
    }
}

void CDefaultButtonManager::Unregister(CEntry& entry)
{
    entry.focusEvent->RemoveListener(entry.focusCommand);
    if (entry.destroyedEvent)
    {
        entry.destroyedEvent->RemoveListener(entry.destroyedCommand);
    }
    delete entry.focusCommand;
    delete entry.destroyedCommand;
    entry.focusCommand = nullptr;
    entry.destroyedCommand = nullptr;
}

} // namespace Orvik::GUI
