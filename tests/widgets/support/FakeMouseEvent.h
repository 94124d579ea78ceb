#pragma once

#include "gui/Events.h"

#include <cstdlib>

namespace Orvik::Widgets::Testing
{

// A mouse event at a position with the modifiers and buttons a test chooses; it has no native event.
class CFakeMouseEvent : public virtual GUI::IMouseEvent
{
public:
    CFakeMouseEvent(int x, int y, bool option = false) : position(x, y), optionDown(option) {}

    GUI::INativeEvent& GetNativeEvent() const override { std::abort(); }
    Core::C2DPoint GetPosition() const override { return position; }
    bool IsModifierDown(int modifier) const override
    {
        return modifier == GUI::kOptionModifier && optionDown;
    }
    bool IsButtonDown(int button) const override { return button == GUI::kLeftButton && leftDown; }
    bool IsAnyButtonDown() const override { return leftDown; }

    Core::C2DPoint position;
    bool optionDown = false;
    bool leftDown = false;
};

} // namespace Orvik::Widgets::Testing
