#pragma once

#include "core/memory/Holder.h"
#include "gui/tooltips/Tooltip.h"
#include "gui/widgets/TextEditBox.h"
#include "widgets/strings/StringViewer.h"

namespace Orvik::DataModel::GUIWidgets
{

// A native text field editing a string object: it shows the string and writes the typed text through its
// own string control on every keystroke (until the owner turns that off) and once more when editing ends,
// inside one gesture. Owns the control, which borrows the string; Connect on GetControl() re-binds the
// field. User-interface thread only.
class CGUISysStringEditBox : public Core::TRefHolder<Controls::CStringControl>,
                             public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysStringEditBox(Controls::StringObject& string);

    Controls::CStringControl& GetControl() { return m_held; }
};

// A native tooltip showing a string object's current text. Owns the viewer, which borrows the string;
// Connect on GetViewer() re-binds the tooltip. User-interface thread only.
class CGUISysStringTooltip : public Core::TRefHolder<Controls::CStringViewer>,
                             public GUI::Widgets::CTooltipBase
{
public:
    CGUISysStringTooltip(Controls::ConstStringObject& string, bool balloon);

    Controls::CStringViewer& GetViewer() { return m_held; }
};

} // namespace Orvik::DataModel::GUIWidgets
