#pragma once

namespace Orvik::SkinEngine
{

class CSkinParser;
class CSkinUIElementsHandler;

// Registers the element creators of the widget elements (text and image elements, parameter controls) on
// the parser for the handler; each element's close undoes what its open pushed. Called by the handler when
// it registers its own table.
void RegisterElementCreators(CSkinUIElementsHandler& handler, CSkinParser& parser);

// What every widget element's close does.
bool OnWidgetEnd(CSkinUIElementsHandler& handler);

} // namespace Orvik::SkinEngine
