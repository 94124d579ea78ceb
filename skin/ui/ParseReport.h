#pragma once

#include "core/log/MemMessageLog.h"
#include "gui/GUIObject.h"

namespace Orvik::SkinEngine
{

// Shows the messages a skin's reading logged in one modal box: errors (with warnings and information as
// the flags say) in "Skin Parsing Error", else warnings in "Skin Parsing Warning" when they are to be shown,
// else, after adding "Skin parsing successful" to the log, the information in "Skin Parsing Info" when it is
// to be shown. The owner's view, if any, is the box's parent. The caller clears the log afterwards.
void ReportParseLog(CoreUtilities::CMemMessageLog& log, GUI::IWidget* owner, bool showWarnings,
                    bool showInfo);

} // namespace Orvik::SkinEngine
