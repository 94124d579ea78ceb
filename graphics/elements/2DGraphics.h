#pragma once

#include "core/events/ArgEventProvider.h"
#include "core/events/EventProvider.h"
#include "core/geometry/2DRectangle.h"

namespace Orvik::Graphics
{

class IDrawSurface;
class ISimple2DRegion;

// Something with a size that can change, announced by the size-changed event.
class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    virtual Core::IEventProvider* GetSizeChangedEvent() = 0;
    virtual ~IConst2DSize() = default;
};

class I2DSize : public virtual IConst2DSize
{
public:
    ~I2DSize() override = default;
    virtual void SetSize(const Core::C2DSize& size) = 0;
};

// Something that paints itself in its own coordinates (origin at its top-left corner, y downwards); the
// caller translates the surface to the element's position first.
class I2DDrawer
{
public:
    // A null area means the whole element; otherwise only the area's bounding rectangle needs painting.
    virtual void Draw(IDrawSurface& surface, const ISimple2DRegion* area) = 0;
    // Whether the point, in element coordinates, hits something the user can click.
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    virtual ~I2DDrawer() = default;
};

// A 2D graphics element: a drawer with a size, a redraw event carrying the rectangle to repaint (in element
// coordinates), and whether it leaves anything beneath it visible. Holders that own one destroy it through
// this interface.
class I2DGraphics : public virtual I2DDrawer, public virtual I2DSize
{
public:
    ~I2DGraphics() override = default;
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>* GetRedrawEvent() = 0;
    virtual bool HasTransparency() = 0;
};

// The size and the two events of every element. The size is never negative; SetSize never fires the redraw
// event, since whoever resizes an element repaints it. Destruction drops the listeners without calling them.
class C2DGraphicsBase : public virtual I2DGraphics
{
public:
    C2DGraphicsBase() = default;
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;

    Core::TIArgEventProvider<const Core::C2DRectangle&>* GetRedrawEvent() override { return &m_redrawEvent; }

    // Nothing for the current size (compared before correction); otherwise stores the size with negative
    // dimensions made 0 and notifies the size-changed event.
    void SetSize(const Core::C2DSize& size) override
    {
        if (size.Equals(m_size))
            return;
        m_size.width = size.width > 0 ? size.width : 0;
        m_size.height = size.height > 0 ? size.height : 0;
        m_sizeChangedEvent.Notify();
    }
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChangedEvent; }

protected:
    // Fires the redraw event with the whole element, (0, 0) and the current size.
    void FireRedraw()
    {
        const Core::C2DRectangle whole(Core::C2DPoint(0, 0), GetSize());
        m_redrawEvent.Notify(whole);
    }
    // Fires the redraw event with the given rectangle, in element coordinates; graphics that show another
    // element pass its redraws on through this.
    void FireRedraw(const Core::C2DRectangle& rectangle) const { m_redrawEvent.Notify(rectangle); }

    // The rectangle a Draw call must paint: the area's bounds, or the whole element without an area.
    Core::C2DRectangle GetAreaRectangle(const ISimple2DRegion* area) const;

private:
    Core::C2DSize m_size;
    Core::CEventProvider m_sizeChangedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redrawEvent;
};

} // namespace Orvik::Graphics
