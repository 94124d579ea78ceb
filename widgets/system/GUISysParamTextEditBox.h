#pragma once

#include "core/memory/Holder.h"
#include "gui/tooltips/Tooltip.h"
#include "gui/widgets/TextEditBox.h"
#include "widgets/parameters/ParamTextViewer.h"

namespace Orvik::DataModel::GUIWidgets
{

// A native text field editing a parameter as text: it shows the parameter formatted by its own text control
// and, when editing ends, sets the parameter from the typed number (text that holds no number leaves it
// alone). Writing on every keystroke stays off unless the owner turns it on. Owns the text control, which
// borrows the parameter; Connect on GetControl() re-binds the field. User-interface thread only.
class CGUISysParamTextEditBox : public Core::TRefHolder<Controls::CParamTextControl>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysParamTextEditBox(Controls::IParamObject& param);

    Controls::CParamTextControl& GetControl() { return m_held; }
};

// A native tooltip showing a parameter's formatted text, following its changes. Owns the text viewer, which
// borrows the parameter; Connect on GetViewer() re-binds the tooltip. User-interface thread only.
class CGUISysParamTooltip : public Core::TRefHolder<Controls::CParamTextViewer>,
                            public GUI::Widgets::CTooltipBase
{
public:
    CGUISysParamTooltip(Controls::IConstParamObject& param, bool balloon);

    Controls::CParamTextViewer& GetViewer() { return m_held; }
};

} // namespace Orvik::DataModel::GUIWidgets
