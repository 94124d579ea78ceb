#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// The native elements. TEXT_EDIT_BOX edits the string of "string_id" and PARAM_TEXT_EDIT_BOX the
// parameter of "param_id" as typed text (100 by 20 pixels unless "width" and "height" say otherwise);
// elements inside them become native. TOOLTIP (a fixed "text", or the string of "string_id") and
// PARAM_TOOLTIP (the parameter's text) become the tooltip of the enclosing widget once it opens; this
// platform's tooltips keep only their font. Parsing thread.
bool OnTextEditBox(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnParamTextEditBox(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnTooltip(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnParamTooltip(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
