#pragma once

#include "graphics/elements/2DEmptyGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{

// The graphics of the invisible skin widgets: nothing drawn, transparent, hit everywhere inside its size,
// which the layout gives. It takes (and ignores) whatever the image variant's graphics are built from, so
// that both variants of a widget share one definition.
class CInvisibleGraphics : public Graphics::C2DEmptyGraphics
{
public:
    template <class... Args> explicit CInvisibleGraphics(Args&&...) {}
};

} // namespace Orvik::DataModel::GUIWidgets
