#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// IMAGE_PARAM_KNOB: a rotary control of the parameter of "param_id" drawn from a film strip per widget
// state, as large as one frame. Pushes the text style and places its light widget; false when the
// control's attributes or the placement failed. Parsing thread.
bool OnImageParamKnob(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
