#pragma once

#include "platform/appkit/views/AppKit.h"

#include <optional>
#include <string>
#include <vector>

// Provides: the answers that menus, alerts and file panels give when no user can: queued by a test or a
// headless tool, taken in order, one per modal run; and the record of what was asked. With a screen, a menu,
// alert or panel without a queued answer asks the user; without one (or while script-only), a menu is
// dismissed (-1), an alert answers its first button and a file panel is cancelled, so a headless run never
// waits. Main thread only.

namespace Cocoa::Script
{

// The index of the item chosen in the next tracked menu, -1 to dismiss it. Choosing an item with a submenu
// takes the next menu answer for the submenu.
void QueueMenuAnswer(NSInteger index);
// The response of the next alert (NSAlertFirstButtonReturn + button index).
void QueueAlertAnswer(NSModalResponse response);
// The response of the next open or save panel and, for OK, the path it returns.
void QueuePanelAnswer(NSModalResponse response, const std::string& path = {});
// Drops every queued answer and record (not the script-only switch).
void Reset();
// While on, menus, alerts and panels take their answers from the script even with a screen to show them on
// (tests that expect an unanswered one to take its default); off by default.
void SetScriptOnly(bool on);
bool ScriptOnly();
// Whether an answer is queued.
bool HasMenuAnswer();
bool HasAlertAnswer();
bool HasPanelAnswer();

struct MenuRequest
{
    std::vector<std::string> titles; // the items, separators as ""
};
struct AlertRequest
{
    std::string message;
    std::string informative;
    NSUInteger style;
};
struct PanelRequest
{
    bool save;
    std::string title;
    std::string directory;
    std::string file;
    std::vector<std::string> types;
    bool packagesAsFolders; // file packages browsed as folders
};

const std::vector<MenuRequest>& MenusShown();
const std::vector<AlertRequest>& AlertsShown();
const std::vector<PanelRequest>& PanelsShown();

// For the stand-in's menus, alerts and panels: record the request and take the next answer.
NSInteger TakeMenuAnswer(MenuRequest request);
NSModalResponse TakeAlertAnswer(AlertRequest request);
// The response, and the path when the response is OK.
std::pair<NSModalResponse, std::string> TakePanelAnswer(PanelRequest request);
// Records an alert or panel that the user answers on the screen.
void NoteAlertShown(AlertRequest request);
void NotePanelShown(PanelRequest request);

} // namespace Cocoa::Script
