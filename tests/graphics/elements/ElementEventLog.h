#pragma once

#include "graphics/elements/2DGraphics.h"

#include "core/events/Command.h"

#include <string>
#include <vector>

namespace Orvik::Graphics::Testing
{

// Records what an element's two events say, in order: "size" for a size change, "redraw WxH" for a redraw
// (the rectangles themselves in redraws).
class CEventLog : public Core::ICommand, public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    explicit CEventLog(I2DGraphics& element) : m_element(element)
    {
        element.GetSizeChangedEvent()->AddListener(this);
        element.GetRedrawEvent()->AddListener(this);
    }
    ~CEventLog() override
    {
        m_element.GetSizeChangedEvent()->RemoveListener(this);
        m_element.GetRedrawEvent()->RemoveListener(this);
    }

    void Execute() override { entries.push_back("size"); }
    void Execute(const Core::C2DRectangle& area) override
    {
        entries.push_back("redraw " + std::to_string(area.width) + "x" + std::to_string(area.height));
        redraws.push_back(area);
    }

    std::vector<std::string> entries;
    std::vector<Core::C2DRectangle> redraws;

private:
    I2DGraphics& m_element;
};

} // namespace Orvik::Graphics::Testing
