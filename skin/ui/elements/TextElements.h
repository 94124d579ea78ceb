#pragma once

#include "core/attributes/NamedAttributes.h"

namespace Orvik::SkinEngine
{

class CSkinUIElementsHandler;

// The text and image elements: TEXT (a fixed text, or a read-only string by "string_id") and IMAGE (one
// picture, tiled or stretched). Each pushes the text style and places its light widget; the result is false
// when a step that reports failure failed. Parsing thread.
bool OnText(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);
bool OnImage(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes);

} // namespace Orvik::SkinEngine
