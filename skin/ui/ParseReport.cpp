/*
 * Shows what a skin parse logged in one native message box over the owner's view. Errors win over
 * warnings. A clean parse adds its own information line and shows the information only when asked.
 */
#include "skin/ui/ParseReport.h"

#include "core/log/MessageLog.h"
#include "gui/osx/SystemServices.h"

namespace Orvik::SkinEngine
{
namespace
{

using Core::kError;
using Core::kInformation;
using Core::kWarning;

// The header, then one line per message of the listed types, each with its prefix, in log order.
Core::CCharString ListMessages(const CoreUtilities::CMemMessageLog& log, const char* header,
                               const bool listed[3], const char* const prefixes[3])
{
    Core::CCharString text(header);
    const auto& messages = log.GetMessages();
    for (int i = 0; i < static_cast<int>(messages.GetSize()); ++i)
    {
        const auto& message = messages[i];
        // Types outside kError to kInformation are skipped; the others index the three-entry flag
        // and prefix arrays.
        if (message.type < kError || message.type > kInformation || !listed[message.type])
            continue;
        text.Append("\n- ", false);
        text.Append(prefixes[message.type], false);
        text.Append(message.text.GetText(), false);
    }
    return text;
}

} // namespace

void ReportParseLog(CoreUtilities::CMemMessageLog& log, GUI::IWidget* owner, bool showWarnings, bool showInfo)
{
    // A null owner leaves the box without a parent view.
    Cocoa::id parent = owner != nullptr ? owner->GetNativeView() : nullptr;
    if (log.GetCountOfType(kError) > 0)
    {
        // With errors present, warnings and information are listed too when their flags are set.
        const bool listed[3] = {true, showWarnings, showInfo};
        const char* const prefixes[3] = {"error: ", "warning: ", "info: "};
        GUI::ShowErrorMessage(
            parent,
            ListMessages(log, "There were errors while parsing the skin:", listed, prefixes).GetText(),
            "Skin Parsing Error");
        return;
    }
    if (showWarnings && log.GetCountOfType(kWarning) > 0)
    {
        const bool listed[3] = {false, true, showInfo};
        const char* const prefixes[3] = {"", "warning: ", "info: "};
        GUI::ShowWarningMessage(
            parent,
            ListMessages(log, "There were warnings while parsing the skin:", listed, prefixes).GetText(),
            "Skin Parsing Warning");
        return;
    }
    // Without errors or shown warnings, the log gets this message even when nothing is shown, so
    // an information box always lists it; the log is changed here, hence taken as non-const.
    log.AddMessage(kInformation, "Skin parsing successful", 0);
    if (!showInfo)
        return;
    const bool listed[3] = {false, false, true};
    const char* const prefixes[3] = {"", "", ""};
    GUI::ShowInfoMessage(
        parent, ListMessages(log, "Information logged during skin parsing:", listed, prefixes).GetText(),
        "Skin Parsing Info");
}

} // namespace Orvik::SkinEngine
