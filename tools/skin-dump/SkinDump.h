#pragma once

#include <string>

namespace Orvik::SkinEngine
{

// Loads the skin file into a skin window inside a headless 800 x 600 window and describes the result: the
// load's outcome and the window's size, the tree of native and light widgets with their rectangles (relative
// to their parent) and visibility, the layout cells registered at the skin's base with theirs, the objects
// of the skin model with the exposure mask the skin asked for, and the parsing report boxes shown.
// Main thread; uses the toolkit's headless stand-in when there is no display.
std::string DumpSkin(const char* path);

} // namespace Orvik::SkinEngine
