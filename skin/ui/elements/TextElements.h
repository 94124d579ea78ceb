#pragma once

#include "core/attributes/NamedAttributes.h"
#include "graphics/text/TextDrawer.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// The text and image elements: TEXT (a fixed text, or a read-only string by "string_id") and IMAGE (one
// picture, tiled or stretched). Each pushes the text style and places its light widget; the result is false
// when a step that reports failure failed. Parsing thread.
bool OnText(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// IMAGE_GROUP_BOX: a frame of nine images ("image" + "_top_left" ... "_center") around the elements inside
// it, as large as "width" and "height", a missing one following the layout.
bool OnImageGroupBox(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
// TEXT_FIELD: the settable string of "string_id", sized like a TEXT; a click edits it.
bool OnTextField(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnImage(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The parameter text elements: PARAM_TEXT (the text of the parameter of "param_id", read only) and
// PARAM_TEXT_CONTROL (that text dragged like a knob, with a text colour per widget state). Their text is
// formatted by the value formatting attributes and sizes itself; false when the formatting, the control's
// attributes or the placement failed.
bool OnParamText(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnParamTextControl(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

// The font and colour of the current text style, a transparent background, and the format of "multiline",
// "word_break", "text_h_align" and "text_v_align".
void ReadTextAttributes(CSkinUIElementsHandler& handler, Graphics::CTextDrawer& drawer,
                        const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
