#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// IMAGE_PARAM_KNOB: a rotary control of the parameter of "param_id" drawn from a film strip per widget
// state, as large as one frame. Pushes the text style and places its light widget; false when the
// control's attributes or the placement failed. Parsing thread.
bool OnImageParamKnob(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The buttons and switches of a parameter, and the buttons of an action. "IMAGE_" elements draw the five
// pushable state images (a button: film strips with "images_count" frames) and are as large as them;
// "INVISIBLE_" ones draw nothing and are as large as "width" and "height", a missing one following the
// layout. A button steps through the positions ("loop" other than "false" wraps around); a toggle switch
// holds 1 while pressed; an action button runs the action of "action" (else "action_id").
bool OnImageParamButton(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnInvisibleParamButton(CSkinUIElementsHandler& handler,
                            const Containers::IConstNamedAttributes& attributes);
bool OnImageParamToggleSwitch(CSkinUIElementsHandler& handler,
                              const Containers::IConstNamedAttributes& attributes);
bool OnInvisibleParamToggleSwitch(CSkinUIElementsHandler& handler,
                                  const Containers::IConstNamedAttributes& attributes);
bool OnImageActionButton(CSkinUIElementsHandler& handler,
                         const Containers::IConstNamedAttributes& attributes);
bool OnInvisibleActionButton(CSkinUIElementsHandler& handler,
                             const Containers::IConstNamedAttributes& attributes);

// The menu buttons: a click opens a menu of the control's positions, each captioned with the parameter's
// text at that position in the element's value format ("value_format", "content", "value_suffix",
// "significant_digits"); the chosen one sets the parameter. Sized like the other image and invisible
// buttons.
bool OnImageParamMenuButton(CSkinUIElementsHandler& handler,
                            const Containers::IConstNamedAttributes& attributes);
bool OnInvisibleParamMenuButton(CSkinUIElementsHandler& handler,
                                const Containers::IConstNamedAttributes& attributes);

// IMAGE_PARAM_SLIDER: a track, its selected part and a thumb per state (no pushed images), as large as
// they make it unless "width" or "height" replace that.
bool OnImageParamSlider(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The meters: read-only viewers of the parameter of "param_id", not mouse sensitive unless asked, with
// normal and disabled images only. IMAGE_PARAM_METER shows one frame of a strip per position;
// IMAGE_PARAM_LINEAR_METER a track, its selected part and a thumb.
bool OnImageParamMeter(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnImageParamLinearMeter(CSkinUIElementsHandler& handler,
                             const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
