#pragma once

#include "core/geometry/2DPoint.h"
#include "platform/appkit/runtime/Runtime.h"

#include <cstdint>

// The system services the platform-independent toolkit reaches through plain entry points: system colours,
// the mouse position, cursors, modal message boxes, window opacity, re-parenting of foreign views, the
// preferences folder and opening a document or web page with the desktop's default application. Main thread.

namespace Orvik::GUI
{

// Alert styles of the message boxes.
enum EAlertStyle
{
    kWarningAlertStyle = 0,
    kInformationalAlertStyle = 1,
    kCriticalAlertStyle = 2,
};

// The 24-bit colour red | green << 8 | blue << 16 of a system colour: 0 the text colour, 1 and 2 the text
// background; any other id gives black.
uint32_t GetSystemColor(int id);
Core::C2DPoint GetMouseScreenPosition();

// A retained system cursor of the cursor id (unknown ids give the arrow), or null without one.
Cocoa::id CreateNativeSystemCursor(int id);
// The class method of NSCursor answering the cursor of the id.
const char* GetSystemCursorSelectorName(int id);
Cocoa::id LoadNativeCursorFile(const char* path);
Cocoa::id GetNativeCurrentCursor();
// Makes the cursor current unless it already is.
void SetNativeCursor(Cocoa::id cursor);

// Modal alerts with one button; the owner is ignored, a null text or title shows an empty line.
void ShowMessageBox(Cocoa::id owner, const char* text, const char* title, int style);
void ShowErrorMessage(Cocoa::id owner, const char* text, const char* title);
void ShowWarningMessage(Cocoa::id owner, const char* text, const char* title);
void ShowInfoMessage(Cocoa::id owner, const char* text, const char* title);

// For a window of a toolkit window: its own transparency and opacity; for a foreign window: its alpha.
bool IsWindowOpaque(Cocoa::id window);
void SetWindowOpacity(Cocoa::id window, float opacity);
// Re-parents through the widgets when both views belong to toolkit widgets, else moves the plain views.
void SetNativeParent(Cocoa::id view, Cocoa::id parent);
void ScreenToViewPoint(Cocoa::id view, Core::C2DPoint& point);

// The user's preferences folder as a new array (freed with delete[]), or null when none is known.
void GetUserPreferencesFolder(char*& folder);

// Opens the path or web address with the desktop's opener: the opener runs with the text as its only
// argument, never through a shell, and is waited for a second at most. True when it exits with status 0 or
// is still running by then (showing what it opened); false when it cannot start or fails. An opener still
// running is watched from the calling thread's run loop, which is never held for it: should it exit with a
// failure later, the error box with `lateFailureText` and its title shows then, while the owner view (when
// given) still shows in its window; no box without a text.
bool OpenWithSystem(const char* text, Cocoa::id owner = nullptr, const char* lateFailureText = nullptr,
                    const char* lateFailureTitle = nullptr);
// Replaces the opener program (a path, or a name looked up in PATH); null restores "xdg-open".
void SetSystemOpener(const char* program);

// A new string (the caller releases it); a null text gives the empty string.
Cocoa::id CreateNSString(const char* text);
// A new calibrated colour of the bytes red, green, blue (the caller releases it).
Cocoa::id CreateNSColor(const uint8_t rgb[3]);
// The colour as red | green << 8 | blue << 16; black for a colour without RGB components.
uint32_t GetColorBytes(Cocoa::id color);

} // namespace Orvik::GUI
