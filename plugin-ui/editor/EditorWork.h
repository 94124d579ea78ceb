#pragma once

#include "core/strings/CharString.h"
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/windows/NSWindow.h"

#include <cstring>

// Provides: what the editor's sources share: its own work on its thread, and the texts it takes from the
// toolkit. Editor thread only.

namespace Orvik::Audio::Plugin::Private
{

// The editor's own work on its thread, for its life: the menus, boxes and dialogs it opens belong to the
// editor whatever window they run over, and closing the editor waits until the work returned.
class COwnWork
{
public:
    explicit COwnWork(Cocoa::id view)
    {
        Cocoa::NSWindowBeginOwnWork(view != nullptr ? GUI::OSX::kWindow(view) : nullptr);
    }
    ~COwnWork() { Cocoa::NSWindowEndOwnWork(); }
    COwnWork(const COwnWork&) = delete;
    COwnWork& operator=(const COwnWork&) = delete;
};

// Takes a new[] text into a string.
inline void TakeText(char* text, Core::CCharString& target)
{
    target.Assign(text != nullptr ? text : "");
    delete[] text;
}

// Skin paths compare as exact texts, case included.
inline bool SameText(const Core::CCharString& a, const Core::CCharString& b)
{
    return std::strcmp(a.GetText(), b.GetText()) == 0;
}

} // namespace Orvik::Audio::Plugin::Private
