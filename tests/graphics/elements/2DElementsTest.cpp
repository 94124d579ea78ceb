/*
 * Checks the basic 2D elements (the empty element, the colour drawer and the rectangle outline)
 * through their size and redraw events, hit tests and surface calls. SetSize only raises the size
 * event, while a colour change only raises the redraw event. CEventLog tells the two apart as
 * "size" and "redraw WxH" entries. Drawing is checked as the exact ordered list of calls made on a
 * recording surface.
 */
#include "graphics/elements/2DEmptyGraphics.h"
#include "graphics/elements/2DRectangleGraphics.h"
#include "graphics/elements/ColorDrawer.h"
#include "graphics/regions/Simple2DRegion.h"

#include "ElementEventLog.h"
#include "RecordingSurface.h"

#include "../surfaces/SurfaceTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::Graphics
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Testing::CEventLog;
using Testing::CRecordingSurface;
using Testing::CSurfaceCall;
using Testing::Rect;

// A fresh element is expected to be 0x0 already, so setting 0x0 raises nothing. Setting 4x4 twice
// gives one event.
TEST(ElementSizeTest, SetSizeNotifiesOnlyRealChangesAndNeverRedraws)
{
    C2DEmptyGraphics element;
    CEventLog log(element);

    element.SetSize(C2DSize(0, 0));
    EXPECT_TRUE(log.entries.empty());

    element.SetSize(C2DSize(4, 4));
    element.SetSize(C2DSize(4, 4));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"size"}));

    // Negative dimensions are stored as 0 and still notify.
    element.SetSize(C2DSize(-2, -7));
    EXPECT_EQ(element.GetSize().width, 0);
    EXPECT_EQ(element.GetSize().height, 0);
    EXPECT_EQ(log.entries.size(), 2u);

    // The comparison is made before the correction: (-5, 3) differs from (0, 3), so it notifies again.
    element.SetSize(C2DSize(0, 3));
    element.SetSize(C2DSize(-5, 3));
    EXPECT_EQ(element.GetSize().width, 0);
    EXPECT_EQ(element.GetSize().height, 3);
    // Four events in all: 4x4, (-2, -7), (0, 3) and (-5, 3). The last one stores the same 0x3 that
    // was already held.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"size", "size", "size", "size"}));
}

// A listener that outlives the element it listens to.
class CCounter : public Core::ICommand, public Core::TIArgCommand<const C2DRectangle&>
{
public:
    // Both overloads add to one count, so any size or redraw notification shows up.
    void Execute() override { ++calls; }
    void Execute(const C2DRectangle&) override { ++calls; }
    int calls = 0;
};

// The element is destroyed with both listeners still attached. The count staying 0 shows that
// destruction raises no event. The counter is declared first, so it outlives the element.
TEST(ElementSizeTest, DestructionDropsListenersWithoutCallingThem)
{
    CCounter counter;
    {
        CColorDrawer element(CRGBColor(1, 2, 3), true);
        element.GetSizeChangedEvent()->AddListener(&counter);
        element.GetRedrawEvent()->AddListener(&counter);
    }
    EXPECT_EQ(counter.calls, 0);
}

TEST(EmptyGraphicsTest, HitsExactlyInsideItsSizeAndDrawsNothing)
{
    C2DEmptyGraphics element;
    element.SetSize(C2DSize(10, 10));
    struct Case
    {
        C2DPoint point;
        bool hit;
    };
    // Hits cover the half-open range 0 to 9 on each axis, so 10 and -1 miss.
    for (const Case& c : {Case{{0, 0}, true}, Case{{9, 9}, true}, Case{{10, 0}, false}, Case{{0, 10}, false},
                          Case{{-1, 5}, false}})
        EXPECT_EQ(element.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(element.HasTransparency());

    CRecordingSurface surface;
    element.Draw(surface, nullptr);
    EXPECT_TRUE(surface.calls.empty());
}

TEST(ColorDrawerTest, HitTestIgnoresThePoint)
{
    // The second constructor argument alone decides the hit result: (1000, -1000) lies far outside
    // 5x5 and still hits. The colour drawer also reports no transparency.
    CColorDrawer hitting(CRGBColor(1, 2, 3), true);
    hitting.SetSize(C2DSize(5, 5));
    EXPECT_TRUE(hitting.HitTest(C2DPoint(1000, -1000)));
    EXPECT_FALSE(hitting.HasTransparency());

    CColorDrawer passive(CRGBColor(1, 2, 3), false);
    passive.SetSize(C2DSize(5, 5));
    EXPECT_FALSE(passive.HitTest(C2DPoint(2, 2)));
}

TEST(ColorDrawerTest, FillsTheAreaBoundsOrTheWholeElement)
{
    CColorDrawer drawer(CRGBColor(10, 20, 30), true);
    drawer.SetSize(C2DSize(6, 8));

    // Without an area, the fill colour is set first and then the whole 6x8 element is filled from
    // the origin.
    CRecordingSurface whole;
    drawer.Draw(whole, nullptr);
    EXPECT_EQ(whole.calls,
              (std::vector<CSurfaceCall>{{"SetFillColor", {10, 20, 30}}, {"FillRectangle", {0, 0, 6, 8}}}));

    // Not clipped to the element: the area's bounds are filled whole.
    CSimple2DRegion area(Rect(3, 4, 10, 2));
    CRecordingSurface part;
    drawer.Draw(part, &area);
    // The area reaches x = 13, past the 6-wide element, and is still filled exactly as given.
    EXPECT_EQ(part.calls.back(), (CSurfaceCall{"FillRectangle", {3, 4, 10, 2}}));
}

// Both colour elements fire one whole-element redraw for a real colour change and nothing otherwise.
template <class Element> void CheckSetColorRedraws(Element& element, const CRGBColor& initial)
{
    // The size is set before the log is attached, so SetSize's own event stays out of the entries.
    element.SetSize(C2DSize(7, 3));
    CEventLog log(element);
    element.SetColor(initial);
    EXPECT_TRUE(log.entries.empty());
    // Flipping the lowest bit of blue is the smallest real change. It must give one redraw of the
    // whole 7x3 element at (0, 0) and leave the size unchanged.
    element.SetColor(CRGBColor(initial.r, initial.g, static_cast<uint8_t>(initial.b ^ 1)));
    ASSERT_EQ(log.redraws.size(), 1u);
    EXPECT_EQ(log.redraws[0].x, 0);
    EXPECT_EQ(log.redraws[0].y, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"redraw 7x3"}));
    EXPECT_EQ(element.GetSize().width, 7);
}

TEST(ColorElementsTest, SetColorRedrawsOnlyOnChange)
{
    CColorDrawer drawer(CRGBColor(1, 2, 3), true);
    CheckSetColorRedraws(drawer, CRGBColor(1, 2, 3));
    // The rectangle's default colour is white, as both this initial value and the SetColor call in
    // its drawing test show.
    C2DRectangleGraphics rectangle;
    CheckSetColorRedraws(rectangle, CRGBColor(255, 255, 255));
}

TEST(RectangleGraphicsTest, DrawsItsOutlineWithPenAndColour)
{
    C2DRectangleGraphics rectangle;
    // Before any size is set, the rectangle makes no surface calls.
    CRecordingSurface empty;
    rectangle.Draw(empty, nullptr);
    EXPECT_TRUE(empty.calls.empty());

    // A zero height still makes the four calls; the surface then draws nothing.
    rectangle.SetSize(C2DSize(5, 0));
    rectangle.SetPenStyle(2);
    CSimple2DRegion ignored(Rect(1, 1, 1, 1));
    CRecordingSurface surface;
    rectangle.Draw(surface, &ignored);
    // The passed region does not change the calls. The order is background, colour, pen style,
    // then the outline over the element's own size.
    EXPECT_EQ(surface.calls, (std::vector<CSurfaceCall>{{"SetTransparentBackground", {1}},
                                                        {"SetColor", {255, 255, 255}},
                                                        {"SetPenStyle", {2}},
                                                        {"DrawRectangle", {0, 0, 5, 0}}}));
    // The outline element is expected to miss even at its origin and to report transparency.
    EXPECT_FALSE(rectangle.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(rectangle.HasTransparency());
}

} // namespace
} // namespace Orvik::Graphics
