#pragma once

#include "core/attributes/NamedAttributes.h"
#include "gui/layout/GroupLayoutCell.h"
#include "gui/layout/LayoutOptions.h"
#include "gui/layout/LightWidgetLayoutCell.h"
#include "gui/layout/WidgetLayoutCell.h"
#include "skin/language/model/SkinModel.h"
#include "skin/ui/SkinWindow.h"

namespace Orvik::SkinEngine::Exposures
{

// The model parameters through which a skin changes the properties of its layout cells and of its window
// at run time. A property is exposed under the element's id, a dot and the property's word, only when the
// skin asks for that name (its exposure mask is not 0); the model then owns the wrapper. Each step exposes
// its properties in a fixed order and stops at the first name the model refuses, returning false; an
// element without id exposes nothing and succeeds.

// Where exposures go: the skin asks through the exposure; the model registers and owns the wrappers (a
// collection item's own model, whose objects are published in its skin's when the item is built).
struct CTarget
{
    ISkinModel& model;
    ISkinModelExposure& exposure;
};

// "h_align", "v_align", "flex" of the options under which a cell sits in its group; true for null options.
bool ExposeLayoutOptions(const CTarget& target, const char* id, Layout::ILayoutOptions* options);
// "h_margin", "v_margin", "internal_h_align", "internal_v_align", "display" of a group cell; the margins'
// ranges from "min_h_margin" ... "max_v_margin" (-100 and 100 by default).
bool ExposeGroupCell(const CTarget& target, const char* id, Layout::IGroupLayoutCell& cell,
                     const Containers::IConstNamedAttributes& attributes);
// "layout_type" and "spacing" (range "min_spacing" to "max_spacing") of a row, column or stack.
bool ExposeGroupLayout(const CTarget& target, const char* id, Layout::CGroupLayoutCell& cell,
                       const Containers::IConstNamedAttributes& attributes);
// "visible" of a widget's cell: shows or hides the widget while the cell keeps its place.
bool ExposeCellVisible(const CTarget& target, const char* id, GUI::CWidgetLayoutCell& cell);
bool ExposeCellVisible(const CTarget& target, const char* id, GUI::CLightWidgetLayoutCell& cell);
// The whole names "window.opacity" (settable, default the opacity at the call) and "window.loaded"
// (read-only).
bool ExposeWindowOpacity(const CTarget& target, ISkinWindow& window);
bool ExposeWindowLoaded(const CTarget& target, ISkinWindow& window);

} // namespace Orvik::SkinEngine::Exposures
