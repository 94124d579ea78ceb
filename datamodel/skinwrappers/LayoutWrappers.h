#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/events/EventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/modelwrappers/PropertyWrappers.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "gui/layout/Align.h"
#include "gui/layout/GroupLayoutCell.h"
#include "gui/layout/LayoutOptions.h"
#include "gui/layout/LightWidgetLayoutCell.h"
#include "gui/layout/WidgetLayoutCell.h"

namespace Orvik::DataModel::SkinWrappers
{

// The parameters over layout properties. None listens to its owner: each notifies its value-changed event
// after every write made through it, changed or not, and a change made by other code is seen at the next
// read only. Alignments and layout types read as the int their owner stores, taken as unsigned; writes
// truncate toward zero, saturating, and reach the owner unclamped. Owners are borrowed: the skin model
// disconnects or destroys the wrappers before the layout tree goes.
template <class Owner, class T>
using TLayoutWrapper =
    TCaptureValueWrapper<Owner, Objects::IConstParamInfo, Objects::CParamInfo, T, T, Core::CEventProvider>;

// Of the options under which a cell sits in its group: "h_align", "v_align", "flex".
using CHAlignWrapper =
    Objects::TIntEnumWrapper<Layout::ILayoutOptions, Core::Align::EHAlign, &Layout::ILayoutOptions::GetHAlign,
                             &Layout::ILayoutOptions::SetHAlign>;
using CVAlignWrapper =
    Objects::TIntEnumWrapper<Layout::ILayoutOptions, Core::Align::EVAlign, &Layout::ILayoutOptions::GetVAlign,
                             &Layout::ILayoutOptions::SetVAlign>;
using CFlexWrapper = TLayoutWrapper<Layout::ILayoutOptions, float>;

// Of every group cell (plain groups, tables, widget cells): "h_margin" and "v_margin", "internal_h_align",
// "internal_v_align", and "display", the cell's own display flag.
using CMarginWrapper = TLayoutWrapper<Layout::IGroupLayoutCell, int>;
using CInternalHAlignWrapper = Objects::TIntEnumWrapper<Layout::IGroupLayoutCell, Core::Align::EHAlign,
                                                        &Layout::IGroupLayoutCell::GetInternalHAlign,
                                                        &Layout::IGroupLayoutCell::SetInternalHAlign>;
using CInternalVAlignWrapper = Objects::TIntEnumWrapper<Layout::IGroupLayoutCell, Core::Align::EVAlign,
                                                        &Layout::IGroupLayoutCell::GetInternalVAlign,
                                                        &Layout::IGroupLayoutCell::SetInternalVAlign>;
using CDisplayWrapper = TLayoutWrapper<Layout::ILayoutCell, bool>;

// Of row, column and layer-stack groups and widget cells: "layout_type" and "spacing".
using CLayoutTypeWrapper = Objects::TIntEnumWrapper<Layout::CGroupLayoutCell, Layout::ELayoutType,
                                                    &Layout::CGroupLayoutCell::GetLayoutType,
                                                    &Layout::CGroupLayoutCell::SetLayoutType>;
using CSpacingWrapper = TLayoutWrapper<Layout::CGroupLayoutCell, int>;

// Of a widget's cell: "visible" shows or hides the widget while its cell keeps its place.
using CLightWidgetVisibleWrapper = TLayoutWrapper<GUI::CLightWidgetLayoutCell, bool>;
using CWidgetVisibleWrapper = TLayoutWrapper<GUI::CWidgetLayoutCell, bool>;

// The exposure steps of an element's layout. Each exposes its properties in a fixed order and stops at the
// first identifier the model refuses, returning false; the properties exposed before stay. Each succeeds at
// once for an element without id. They run after the element's own layout attributes were applied, so that
// the descriptions' defaults are the values those attributes gave.

// "h_align", "v_align", "flex" of the options a cell was added with; true at once for null options (a cell
// without enclosing group).
bool ExposeLayoutOptions(CPropertyExposer& exposer, Layout::ILayoutOptions* options);

// "h_margin", "v_margin", "internal_h_align", "internal_v_align", "display" of a group cell. The margins'
// ranges come from the attributes "min_h_margin", "max_h_margin", "min_v_margin", "max_v_margin", read as
// base-10 integers (-100 and 100 when missing or unreadable).
bool ExposeGroupCell(CPropertyExposer& exposer, Layout::IGroupLayoutCell& cell,
                     const Containers::IConstNamedAttributes& attributes);

// ExposeGroupCell, then, when it succeeded, "layout_type" and "spacing" (range "min_spacing" to
// "max_spacing", as the margins).
bool ExposeGroupLayout(CPropertyExposer& exposer, Layout::CGroupLayoutCell& cell,
                       const Containers::IConstNamedAttributes& attributes);

// "visible" of a widget's cell.
bool ExposeCellVisible(CPropertyExposer& exposer, GUI::CLightWidgetLayoutCell& cell);
bool ExposeCellVisible(CPropertyExposer& exposer, GUI::CWidgetLayoutCell& cell);

} // namespace Orvik::DataModel::SkinWrappers
