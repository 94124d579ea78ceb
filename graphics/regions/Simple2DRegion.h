#pragma once

#include "core/geometry/2DRectangle.h"
#include "platform/graphics/HIShape.h"

namespace Orvik::Graphics
{

// The area of a drawing that needs repainting, possibly made of several rectangles. Drawing passes build
// one on the user-interface thread and hand it to the elements they draw.
class ISimple2DRegion
{
public:
    // The bounding rectangle; (0, 0, 0, 0) for an empty region.
    virtual Core::C2DRectangle GetBounds() const = 0;
    virtual bool IsEmpty() const = 0;
    // A new copy; the caller deletes it.
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void IntersectWithRectangle(const Core::C2DRectangle& rectangle) = 0;
    virtual void Offset(const Core::C2DPoint& offset) = 0;
    // The bounds of the region's intersection with the rectangle; the region is unchanged.
    virtual Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rectangle) const = 0;
    virtual ~ISimple2DRegion() = default;
};

// A region over a mutable shape, which it owns. A rectangle of zero or negative size adds nothing.
class CSimple2DRegion : public virtual ISimple2DRegion
{
public:
    explicit CSimple2DRegion(const Core::C2DRectangle& rectangle);
    ~CSimple2DRegion() override;

    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;

    Core::C2DRectangle GetBounds() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void IntersectWithRectangle(const Core::C2DRectangle& rectangle) override;
    void Offset(const Core::C2DPoint& offset) override;
    Core::C2DRectangle GetIntersectionBounds(const Core::C2DRectangle& rectangle) const override;
    virtual void UnionWithRectangle(const Core::C2DRectangle& rectangle);

private:
    explicit CSimple2DRegion(HIMutableShapeRef shape) : m_shape(shape), m_owned(true) {}

    HIMutableShapeRef m_shape;
    bool m_owned;
};

} // namespace Orvik::Graphics
