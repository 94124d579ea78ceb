#pragma once

#include "core/events/EventProvider.h"

namespace Orvik::Serialization
{

// Undo and redo over whole recorded states of one object. The two events tell that undo or redo availability
// may have changed; listeners ask CanUndo and CanRedo.
class IHistoryManager
{
public:
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Records the current state as a new undo step.
    virtual void SaveState() = 0;
    // Refreshes the newest recorded state without adding a step.
    virtual void UpdateCurrentState() = 0;
    // Forgets every recorded state.
    virtual void Clear() = 0;
    virtual Core::IEventProvider* GetRedoChangedEvent() = 0;
    virtual Core::IEventProvider* GetUndoChangedEvent() = 0;
    virtual ~IHistoryManager() = default;
};

} // namespace Orvik::Serialization
