#pragma once

#include "gui/layout/LayoutCell.h"

#include <ostream>
#include <vector>

namespace Orvik::Layout::Testing
{

// A leaf measured as a fixed natural size, recording where it was arranged. Counts its own destruction so
// tests can see which children a group deletes.
class CTestLeaf : public CLayoutCell
{
public:
    explicit CTestLeaf(Core::C2DSize natural, int* destroyed = nullptr)
        : natural(natural), destroyed(destroyed)
    {
        SetSize(natural);
    }
    ~CTestLeaf() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    void Clear() override {}
    void UpdateSize() override
    {
        if (!IsDirty())
            return;
        SetSize(natural);
        ClearDirty();
    }
    void Arrange(const Core::C2DPoint& position) override
    {
        SetPosition(position);
        ++arranged;
    }
    Core::C2DSize natural;
    int* destroyed;
    int arranged = 0;
};

// A cell's rectangle, for comparing layouts.
struct Rect
{
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Rect& rect)
{
    return stream << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

inline Rect RectOf(const CLayoutCell& cell)
{
    return {cell.GetPosition().x, cell.GetPosition().y, cell.GetSize().width, cell.GetSize().height};
}

template <class Cells> std::vector<Rect> RectsOf(const Cells& cells)
{
    std::vector<Rect> rects;
    for (const auto* cell : cells)
        rects.push_back(RectOf(*cell));
    return rects;
}

} // namespace Orvik::Layout::Testing
