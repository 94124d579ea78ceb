#pragma once

#include <functional>

// Provides: VstEditorThread, the thread an effect's editor lives on when the plug-in library runs its windows
// on a thread of its own rather than on the host's. The effect then hands what the host asks of its editor
// there and waits only for that work; and what the editor asks of the host from there (automation, edit
// gestures, window size, display updates) is queued and delivered on the host's editor thread at its next
// effEditOpen, effEditIdle or effEditClose, in order.
struct VstEditorThread
{
    // An editor opens (the thread is needed) or closes (one user fewer). Called on a host's thread.
    void (*acquire)();
    void (*release)();
    // Runs the work there and waits for it; at once on the caller when the thread does not run. Work that
    // answers false is run again at a later pass of that thread.
    void (*run)(const std::function<bool()>& work);
    // Whether the calling thread is it.
    bool (*isCurrent)();
    // On that thread, before an editor closes: ends every nested run (menu, modal window, alert, panel) over
    // the editor opened in the host's window as its cancel answer would, and keeps new ones from starting;
    // answers whether none of them is still on the thread's stack (the editor can go). Then, once it went,
    // editorClosed lets runs start over that window again.
    bool (*endNestedRuns)(void* hostWindow);
    void (*editorClosed)(void* hostWindow);
    // On that thread, once endNestedRuns answered false: when the editor's runs still on the stack are held
    // there by another editor's run opened above them (which ends only when the user answers it), `then`
    // runs on that thread after they have returned, and the answer is true; false, with nothing kept,
    // otherwise. A close then need not wait for the user's answers to another editor.
    bool (*afterHeldRuns)(void* hostWindow, std::function<void()> then);
};

// Installed by the user-interface layer (the same for every effect of the library; null removes it); without
// one, editors run on the host's thread as it calls them.
void VstSetEditorThread(const VstEditorThread* thread);
const VstEditorThread* VstGetEditorThread();
