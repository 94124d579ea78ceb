#pragma once

#include "platform/appkit/panels/ScriptedAnswers.h"

#include <string>
#include <utility>
#include <vector>

// Provides: alerts and file panels shown on a real screen and answered by the user. Main thread only.

namespace Cocoa::Private
{

// The alert as a window: the message, the informative text and the buttons in order (one "OK" when none
// was added); Return answers the first button, Escape the one named "Cancel" (else the last). Returns
// NSAlertFirstButtonReturn + the button's index.
NSModalResponse RunAlertWindow(const std::string& message, const std::string& informative,
                               std::vector<std::string> buttons);

// The open or save panel as a window browsing the file system; OK and the chosen path, or Cancel.
std::pair<NSModalResponse, std::string> RunFilePanelWindow(const Script::PanelRequest& request);

} // namespace Cocoa::Private
