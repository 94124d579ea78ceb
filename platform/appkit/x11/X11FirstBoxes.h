#pragma once

#include "platform/appkit/views/AppKit.h"

#include <algorithm>
#include <functional>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break headers included after it.
#include <X11/Xlib.h>

// Provides: the rules of the first box after each editor opens, one set per editor. Main thread only.

namespace Cocoa::Private
{

// An editor's first box is the first modal window of its own that shows after it opened, before the user
// clicks or types (a box its open left, such as one telling of a file it did not find). Until the user acts
// on that box, it takes the keyboard back from the host's own activations of its plug-in windows, when it is
// its turn: never while another editor's chain of windows is under way (its boxes, dialogs and panels one
// after another, the window manager giving the keyboard back to a plug-in window between two of them). Two
// editors of one library are two editors: a press in one editor's windows answers that editor's first box
// alone; a press anywhere else (an editor's own window, a host window) means the user turned away, and no box
// is the first any more. An editor's chain is under way from the going of one of its top-level windows until
// the main thread no longer works for it and none of its windows shows; the other editors' first boxes take
// their turn then. The presenter asks and tells; the X work is its own.
class CFirstBoxes
{
public:
    // The editor (its window in the host's) opened: its next modal window that shows is its first box, unless
    // the user acts before.
    void Opened(id editor)
    {
        Closed(editor);
        m_editors.push_back({editor, true, 0, false});
    }
    // The editor went: nothing of it is first or under way any more.
    void Closed(id editor)
    {
        std::erase_if(m_editors, [&](const SEditor& known) { return known.editor == editor; });
    }
    // A modal window of the editor showed; whether it is that editor's first box.
    bool Shown(id editor, Window box)
    {
        SEditor* known = Find(editor);
        if (!known || !known->awaited)
        {
            return false;
        }
        known->awaited = false;
        known->box = box;
        return true;
    }
    // A top-level window of the editor went (hidden or destroyed): it is no first box any more, and the
    // editor's chain is under way.
    void WindowGone(id editor, Window xwindow)
    {
        for (SEditor& known : m_editors)
        {
            if (known.box == xwindow)
            {
                known.box = 0;
            }
        }
        if (SEditor* known = Find(editor))
        {
            known->chainUnderWay = true;
        }
    }
    // The user pressed a key or a button in a top-level window of the editor (its box, a later window of
    // its chain): that editor's first box is answered. For a null editor (a press in an editor's own window,
    // or where no editor is known) the user turned away, and every editor's is.
    void UserActed(id editor)
    {
        for (SEditor& known : m_editors)
        {
            if (!editor || known.editor == editor)
            {
                known.awaited = false;
                known.box = 0;
            }
        }
    }
    // A pass of the main loop: the editors whose chain was under way and is over (`busy` tells whether the
    // main thread still works for an editor or one of its windows shows). Whether one ended: the first boxes
    // waiting behind it may take their turn.
    bool Passed(const std::function<bool(id)>& busy)
    {
        bool ended = false;
        for (SEditor& known : m_editors)
        {
            if (known.chainUnderWay && !busy(known.editor))
            {
                known.chainUnderWay = false;
                ended = true;
            }
        }
        return ended;
    }

    // Whether the editor's chain is under way (one of its windows went, and the main thread's work for it is
    // not over).
    bool ChainUnderWay(id editor) const
    {
        return std::any_of(m_editors.begin(), m_editors.end(),
                           [&](const SEditor& known)
                           { return known.editor == editor && known.chainUnderWay; });
    }
    // Whether some editor's first box is up (the root and the host's windows are watched for it).
    bool Any() const
    {
        return std::any_of(m_editors.begin(), m_editors.end(),
                           [](const SEditor& known) { return known.box; });
    }
    bool IsFirstBox(Window xwindow) const
    {
        return xwindow && std::any_of(m_editors.begin(), m_editors.end(),
                                      [&](const SEditor& known) { return known.box == xwindow; });
    }
    // The first box whose turn it is to take the keyboard back, 0 for none: the modal window that runs now
    // (`modal`, the innermost: an editor's boxes run inside the runs of those shown before it, which go on
    // once it ends), when it is its editor's first box and no other editor's chain is under way.
    Window Turn(Window modal) const
    {
        const bool chainUnderWay = std::any_of(m_editors.begin(), m_editors.end(),
                                               [](const SEditor& known) { return known.chainUnderWay; });
        return !chainUnderWay && IsFirstBox(modal) ? modal : 0;
    }

private:
    struct SEditor
    {
        id editor;
        bool awaited;       // no box showed since the open, and the user did not act
        Window box;         // its first box while the user has not acted on it, else 0
        bool chainUnderWay; // one of its windows went, and the main thread's work for it is not over
    };
    SEditor* Find(id editor)
    {
        auto found = std::find_if(m_editors.begin(), m_editors.end(),
                                  [&](const SEditor& known) { return known.editor == editor; });
        return found == m_editors.end() ? nullptr : &*found;
    }

    std::vector<SEditor> m_editors;
};

} // namespace Cocoa::Private
