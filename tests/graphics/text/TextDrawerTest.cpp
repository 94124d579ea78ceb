/*
 * Tests CTextDrawer against a text value it observes. Its size must match MeasureTextExtent with
 * the default font and follow text, font and format changes under its auto-size flags. Its setters
 * must fire events only where expected, and Draw must paint background and text without changing
 * the surface's own colour. CEventLog records the drawer's events as strings that the tests
 * compare.
 */
#include "graphics/text/TextDrawer.h"
#include "graphics/fonts/Font.h"
#include "graphics/fonts/FontManager.h"

#include "../elements/ElementEventLog.h"
#include "../surfaces/SurfaceTestSupport.h"

#include "core/events/CallbackHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::Graphics
{
namespace
{

using Testing::CCanvas;
using Testing::CEventLog;

// A text value whose changes the test makes.
class CText : public Core::TIConstValue<const char*>
{
public:
    explicit CText(const char* text) : m_text(text) {}

    Core::IEventProvider* GetValueChangedEvent() override { return &m_changed; }
    const char* GetValue() const override { return m_text.c_str(); }
    void Set(const char* text)
    {
        // The text is stored before Notify, so a listener reading GetValue during the notification
        // sees the new string.
        m_text = text;
        m_changed.Notify();
    }

private:
    std::string m_text;
    Core::CEventProvider m_changed;
};

TEST(TextDrawerTest, SizesItselfToItsTextAndFollowsChanges)
{
    CText text("abc");
    CTextDrawer drawer(text);
    const Core::C2DSize first = drawer.GetSize();
    const Core::C2DSize measured = MeasureTextExtent("abc", CTextFormat(), 0, GetDefaultFont(), nullptr);
    EXPECT_EQ(first.width, measured.width);
    EXPECT_EQ(first.height, measured.height);
    EXPECT_GT(first.width, 0);

    CEventLog log(drawer);
    // The change logs a redraw carrying the old size, then a size event, and the width grows for
    // the longer text.
    text.Set("abcdef");
    EXPECT_GT(drawer.GetSize().width, first.width);
    const std::string redraw = "redraw " + std::to_string(first.width) + "x" + std::to_string(first.height);
    EXPECT_EQ(log.entries, (std::vector<std::string>{redraw, "size"}));
}

TEST(TextDrawerTest, AutoSizeFlagsChooseTheMeasuredDimensions)
{
    CText text("abc");
    CTextDrawer drawer(text);
    const int width = drawer.GetSize().width;
    // Only height is measured from here on, so the larger font raises the height while the width
    // stays at the three-letter value.
    drawer.SetAutoSize(false, true);
    CFont large(*GetDefaultFont());
    large.SetHeight(40);
    drawer.SetFont(large);
    EXPECT_EQ(drawer.GetSize().width, width);
    EXPECT_GT(drawer.GetSize().height, 30);

    CTextFormat multiLine;
    multiLine.flags = CTextFormat::kWordBreak;
    drawer.SetAutoSizeBoth(true);
    // With word breaking and both flags on, the drawer reports a size of 0 × 0.
    drawer.SetTextFormat(multiLine);
    EXPECT_EQ(drawer.GetSize().width, 0);
    EXPECT_EQ(drawer.GetSize().height, 0);
}

TEST(TextDrawerTest, SettersFireOnlyWhereTheBehaviourSays)
{
    CText text("abc");
    CTextDrawer drawer(text);
    CEventLog log(drawer);
    // None of these four calls logs an event; the next two, which change values, log one each.
    drawer.SetTextColor(CRGBColor(0, 0, 0));
    drawer.SetBackgroundColor(CRGBColor(0, 0, 0));
    drawer.SetTransparent(false);
    drawer.SetAutoSize(true, true);
    EXPECT_TRUE(log.entries.empty());
    drawer.SetTextColor(CRGBColor(1, 0, 0));
    drawer.SetTransparent(true);
    EXPECT_EQ(log.entries.size(), 2u);
    // Setting an equal text format still logs an event.
    drawer.SetTextFormat(drawer.GetTextFormat());
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_TRUE(drawer.HasTransparency());
    // A point far outside the text still hits.
    EXPECT_TRUE(drawer.HitTest(Core::C2DPoint(-100, 5000)));
}

TEST(TextDrawerTest, DrawsItsBackgroundAndItsText)
{
    CText text("Hi");
    CTextDrawer drawer(text);
    drawer.SetTextColor(CRGBColor(255, 255, 255));
    drawer.SetBackgroundColor(CRGBColor(0, 0, 255));
    const Core::C2DSize size = drawer.GetSize();
    // The canvas is 4 pixels wider and taller than the text and is never filled, so any nonzero
    // word was written by Draw.
    CCanvas canvas(size.width + 4, size.height + 4, 32);
    canvas.surface->SetColor(CRGBColor(0, 255, 0));
    drawer.Draw(*canvas.surface, nullptr);
    int inked = 0, blue = 0;
    for (const auto& [x, y] : canvas.PixelsOtherThan(0))
    {
        EXPECT_TRUE(x < size.width && y < size.height) << x << "," << y;
        const uint32_t word = canvas.Word(x, y);
        // Ink is white over blue: red and green rise together.
        EXPECT_EQ((word >> 16) & 0xFF, (word >> 8) & 0xFF) << x << "," << y;
        // A red byte of at least 0x80 counts as ink, and pure blue words count as background.
        inked += (word & 0xFF0000) >= 0x800000;
        blue += word == 0xFF0000FFu;
    }
    EXPECT_GT(inked, 5);
    EXPECT_GT(blue, size.width * size.height / 2);
    EXPECT_EQ(canvas.Word(0, 0), 0xFF0000FFu);

    // The surface's own state is left as it was.
    canvas.surface->DrawPoint(Core::C2DPoint(size.width + 2, 0));
    EXPECT_EQ(canvas.Word(size.width + 2, 0), 0xFF00FF00u);
}

} // namespace
} // namespace Orvik::Graphics
