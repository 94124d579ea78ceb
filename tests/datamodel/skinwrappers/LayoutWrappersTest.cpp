/*
 * Tests how a group layout cell's settings, its options within its parent, and a widget cell's
 * visibility become skin parameters. The CPanel fixture nests a group cell "panel" in a column and
 * exposes both its group settings and its options under the "panel" prefix. The tests cover the
 * float-to-integer saturation of writes, enumerations outside their names, and when notifications
 * fire. They also cover gestures, reads and writes after disconnecting, and how the skin's
 * requests select what is created. Descriptions take their ranges from named attributes. A refused
 * identifier stops the exposing step that hit it. Writes move cells in an active layout.
 */
#include "datamodel/skinwrappers/LayoutWrappers.h"

#include "core/attributes/NamedAttributes.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/gui/FakeWidget.h"
#include "tests/gui/layout/LayoutTestCells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using Containers::CNamedAttributes;
using DataModel::Testing::CEventCounter;
using DataModel::Testing::ConvertText;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Layout::Testing::CTestLeaf;
using Layout::Testing::RectOf;
using Testing::CBoxWidget;
using Testing::CSkin;

using Rect = Layout::Testing::Rect;

// A column holding a group cell "panel" (margins 3 and 4, spacing 2) that holds one 20 x 10 leaf; nothing is
// laid out until the column is activated.
struct CPanel
{
    CPanel()
    {
        // The panel is built with margins 3 and 4, spacing 2, and a horizontal layout.
        panel = new CGroupLayoutCell(0, 0, 3, 4, 2, Layout::kHorizontal);
        const int centre[2] = {1, 1};
        // Centring both axes keeps the leaf in the middle of the panel's box.
        panel->SetInternalAlign(centre);
        // AddCell returns the options of the panel's place in the column, which
        // ExposeLayoutOptions exposes.
        options = column.AddCell(panel, CLayoutOptions(), true);
        panel->AddCell(new CTestLeaf({20, 10}), CLayoutOptions(), true);
    }
    // Exposes what the skin asks for of the panel's group and of its place in the column.
    bool Expose(CSkin& skin, std::initializer_list<const char*> names)
    {
        skin.Ask(names);
        CPropertyExposer exposer(skin.model, "panel");
        // The options are exposed only if the group step succeeds, because && stops at the first
        // false.
        return ExposeGroupLayout(exposer, *panel, attributes) && ExposeLayoutOptions(exposer, options);
    }
    CGroupLayoutCell column{0, 0, 0, 0, 0, Layout::kVertical};
    CGroupLayoutCell* panel;
    Layout::ILayoutOptions* options;
    CNamedAttributes attributes;
};

TEST(LayoutWrappersTest, WholeNumberEnumerationAndFlagWritesSaturate)
{
    CPanel p;
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.h_margin", "panel.h_align", "panel.display"}));
    auto* margin = skin.Param("panel.h_margin");
    auto* align = skin.Param("panel.h_align");
    auto* display = skin.Param("panel.display");
    ASSERT_TRUE(margin && align && display);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float written;
        int stored;
        bool flag;
    };
    // Writes truncate toward zero (2.99 becomes 2, -2.9 becomes -2), NaN becomes 0, and ±3e9
    // saturates to the 32-bit limits. The display flag is true for any nonzero value except NaN,
    // and -0.0 counts as zero.
    const Case cases[] = {
        {0.5f, 0, true},   {-0.0f, 0, false},       {nan, 0, false},          {2.9f, 2, true},
        {-2.9f, -2, true}, {1.7f, 1, true},         {2.99f, 2, true},         {-0.4f, 0, true},
        {0.25f, 0, true},  {3e9f, INT32_MAX, true}, {-3e9f, INT32_MIN, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        margin->SetValue(c.written);
        align->SetValue(c.written);
        display->SetValue(c.written);
        // The conversion saturates; the layout then keeps a margin within its own bound.
        const int bounded = Layout::ClampLayoutPixels(c.stored);
        EXPECT_EQ(p.panel->GetHMargin(), bounded);
        EXPECT_EQ(p.options->GetHAlign(), c.stored);
        EXPECT_EQ(p.panel->IsVisible(), c.flag);
        // A whole number reads back signed, an enumeration as an unsigned 32-bit number, a flag as 0 or 1.
        EXPECT_EQ(margin->GetValue(), static_cast<float>(bounded));
        // The enumeration reads back as unsigned, so a stored -2 reads as 4294967294.0f.
        EXPECT_EQ(align->GetValue(), static_cast<float>(static_cast<uint32_t>(c.stored)));
        EXPECT_EQ(display->GetValue(), c.flag ? 1.0f : 0.0f);
    }
}

TEST(LayoutWrappersTest, AnEnumerationOutsideItsNamesIsStoredAndShownOutOfBounds)
{
    CPanel p;
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.h_align", "panel.layout_type"}));
    // Activating the column lays the panel out, giving the reference rectangle for the end of the
    // test.
    p.column.SetActive(true);
    const Rect centred = RectOf(*p.panel);

    // 5 is outside both enumerations' names, yet it is stored and read back unchanged.
    skin.Param("panel.h_align")->SetValue(5.0f);
    skin.Param("panel.layout_type")->SetValue(5.0f);
    EXPECT_EQ(p.options->GetHAlign(), 5);
    EXPECT_EQ(p.panel->GetLayoutType(), 5);
    EXPECT_EQ(skin.Param("panel.h_align")->GetValue(), 5.0f);
    const auto& info = skin.Param("panel.h_align")->GetInfo();
    // The value-to-text conversion shows any value without a name as "Out Of Bounds", while 2 is
    // "right".
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 5.0f), "Out Of Bounds");
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 2.0f), "right");
    // The layout takes an unknown value as its default and goes on.
    EXPECT_EQ(RectOf(*p.panel), centred);
}

TEST(LayoutWrappersTest, EveryWriteNotifiesWhileTheOwnerChangesOnce)
{
    CPanel p;
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.h_align", "panel.spacing"}));
    auto* align = skin.Param("panel.h_align");
    CEventCounter alignChanged(align->GetValueChangedEvent());
    CEventCounter optionsChanged(p.options->GetChangedEvent());

    // Every write notifies even if it repeats the value, but the options themselves report a
    // change only once.
    align->SetValue(0.0f);
    align->SetValue(0.0f);
    EXPECT_EQ(alignChanged.Count(), 2);
    EXPECT_EQ(optionsChanged.Count(), 1);

    // A change made by other code is not announced; the next read sees it.
    p.options->SetHAlign(2);
    EXPECT_EQ(alignChanged.Count(), 2);
    EXPECT_EQ(align->GetValue(), 2.0f);

    auto* spacing = skin.Param("panel.spacing");
    CEventCounter spacingChanged(spacing->GetValueChangedEvent());
    spacing->SetValue(2.0f);
    EXPECT_EQ(spacingChanged.Count(), 1);
}

TEST(LayoutWrappersTest, GesturesStayWithTheWrapper)
{
    CPanel p;
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.flex"}));
    auto* flex = skin.Param("panel.flex");
    CEventCounter begins(flex->GetBeginCaptureEvent());
    CEventCounter ends(flex->GetEndCaptureEvent());

    // Ending without a gesture is ignored, and nested begins and ends count as one gesture each
    // way.
    flex->EndCapture();
    EXPECT_EQ(ends.Count(), 0);
    flex->BeginCapture();
    flex->BeginCapture();
    EXPECT_TRUE(flex->IsCapturing());
    EXPECT_EQ(begins.Count(), 1);
    flex->EndCapture();
    flex->EndCapture();
    EXPECT_FALSE(flex->IsCapturing());
    EXPECT_EQ(ends.Count(), 1);

    // Disconnecting in the middle of a gesture ends it silently.
    flex->BeginCapture();
    // Disconnecting mid-gesture clears the capture without firing an end event.
    skin.model.DisconnectObjects();
    EXPECT_FALSE(flex->IsCapturing());
    EXPECT_EQ(ends.Count(), 1);
}

TEST(LayoutWrappersTest, ADisconnectedWrapperReadsItsDefaultAndWritesNothing)
{
    CPanel p;
    // The flex set before exposure, 3, becomes the description's default.
    p.options->SetFlex(3.0f);
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.flex", "panel.h_margin"}));
    auto* flex = skin.Param("panel.flex");
    auto* margin = skin.Param("panel.h_margin");

    flex->SetValue(7.0f);
    EXPECT_EQ(p.options->GetFlex(), 7.0f);
    EXPECT_EQ(flex->GetInfo().GetDefault(), 3.0f);
    p.options->SetFlex(9.0f);
    EXPECT_EQ(flex->GetValue(), 9.0f);

    // Disconnected wrappers read their defaults: 3 for flex and the panel's original margin of 3.
    skin.model.DisconnectObjects();
    CEventCounter changed(flex->GetValueChangedEvent());
    EXPECT_EQ(flex->GetValue(), 3.0f);
    EXPECT_EQ(margin->GetValue(), 3.0f);
    flex->SetValue(50.0f);
    margin->SetValue(50.0f);
    EXPECT_EQ(p.options->GetFlex(), 9.0f);
    EXPECT_EQ(p.panel->GetHMargin(), 3);
    // The write to the cell is dropped, but the wrapper still fires its change event, so the flex
    // count is 1.
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(flex->GetValue(), 3.0f);
}

TEST(LayoutWrappersTest, TheSkinChoosesWhatIsExposed)
{
    CPanel p;
    CSkin skin;
    // One property by name, one through its description only; the others are not referred to.
    skin.Ask({"panel.h_margin", "panel.display.info", "other.v_margin"});
    // An exposer with a null or empty identifier succeeds but creates nothing.
    for (const char* id : {static_cast<const char*>(nullptr), ""})
    {
        CPropertyExposer anonymous(skin.model, id);
        EXPECT_TRUE(ExposeGroupLayout(anonymous, *p.panel, p.attributes));
        EXPECT_TRUE(ExposeLayoutOptions(anonymous, p.options));
    }
    EXPECT_FALSE(skin.Has("panel.h_margin"));

    CPropertyExposer exposer(skin.model, "panel");
    EXPECT_TRUE(ExposeGroupLayout(exposer, *p.panel, p.attributes));
    EXPECT_TRUE(ExposeLayoutOptions(exposer, p.options));
    EXPECT_TRUE(skin.Has("panel.h_margin"));
    EXPECT_TRUE(skin.Has("panel.display.info"));
    EXPECT_FALSE(skin.Has("panel.display"));
    for (const char* id :
         {"panel.v_margin", "panel.internal_h_align", "panel.internal_v_align", "panel.layout_type",
          "panel.spacing", "panel.h_align", "panel.v_align", "panel.flex"})
        EXPECT_FALSE(skin.Has(id)) << id;
    // Identifiers that were asked for but never exposed, such as "other.v_margin", leave nothing
    // in the skin's log.
    EXPECT_EQ(skin.log.GetCount(), 0);
}

TEST(LayoutWrappersTest, DescriptionsTakeTheCellsValuesAndTheSkinsRanges)
{
    CPanel p;
    // A range attribute that does not read as a number, like "wide", keeps the default bound of
    // 100. "40px" is read as 40.
    p.attributes.SetValue("max_h_margin", "wide");
    p.attributes.SetValue("min_v_margin", "-20");
    p.attributes.SetValue("max_v_margin", "40px");
    p.attributes.SetValue("min_spacing", "5");
    CBoxWidget knob({30, 20});
    auto* knobCell = new GUI::CLightWidgetLayoutCell(knob, 0, 0, 0, Layout::kVertical);
    p.panel->AddCell(knobCell, CLayoutOptions(), true);
    CSkin skin;
    ASSERT_TRUE(p.Expose(skin, {"panel.*", "knob1.visible"}));
    CPropertyExposer knobExposer(skin.model, "knob1");
    ASSERT_TRUE(ExposeCellVisible(knobExposer, *knobCell));

    // Each row holds an identifier, a label, min, max, default, a further field, then a sample
    // value and its text; flex 12.4 shows as "12".
    const Testing::CDescriptionCase cases[] = {
        {"panel.h_margin", "H Margin", -100, 100, 3, 1, 7, "7"},
        {"panel.v_margin", "V Margin", -20, 40, 4, 1, 7, "7"},
        {"panel.internal_h_align", "Internal H-Align", 0, 2, 1, 1, 0, "left"},
        {"panel.internal_v_align", "Internal V-Align", 0, 2, 1, 1, 2, "bottom"},
        {"panel.display", "Display", 0, 1, 1, 0, 0, "false"},
        {"panel.layout_type", "Layout", 0, 2, 0, 1, 2, "stack"},
        {"panel.spacing", "Spacing", 5, 100, 2, 1, 2, "2"},
        {"panel.h_align", "H Align", 0, 2, 1, 1, 1, "center"},
        {"panel.v_align", "V Align", 0, 2, 1, 1, 0, "top"},
        {"panel.flex", "Flex", 0, 100, 0, 2, 12.4f, "12"},
        {"knob1.visible", "knob1.visible", 0, 1, 1, 0, 1, "Show"},
    };
    for (const Testing::CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);

    // The default stays the value at creation.
    skin.Param("panel.h_margin")->SetValue(9.0f);
    EXPECT_EQ(skin.Param("panel.h_margin")->GetInfo().GetDefault(), 3.0f);
}

TEST(LayoutWrappersTest, ARefusedIdentifierEndsTheStep)
{
    CPanel p;
    CBoxWidget knob({30, 20});
    auto* knobCell = new GUI::CLightWidgetLayoutCell(knob, 0, 0, 0, Layout::kVertical);
    Layout::ILayoutOptions* knobOptions = p.panel->AddCell(knobCell, CLayoutOptions(), true);
    CSkin skin;
    skin.Ask({"panel.*", "knob.*"});
    // Identifiers the model already holds.
    ASSERT_TRUE(skin.model.AddParam("panel.v_margin", new Objects::CCaptureParam(), 1, 1));
    ASSERT_TRUE(skin.model.AddParam("knob.v_align", new Objects::CCaptureParam(), 1, 1));

    CPropertyExposer exposer(skin.model, "panel");
    // The group step creates "panel.h_margin", stops at the taken "panel.v_margin", and creates
    // none of the identifiers after it.
    EXPECT_FALSE(ExposeGroupLayout(exposer, *p.panel, p.attributes));
    EXPECT_TRUE(skin.Has("panel.h_margin"));
    for (const char* id : {"panel.internal_h_align", "panel.display", "panel.layout_type", "panel.spacing"})
        EXPECT_FALSE(skin.Has(id)) << id;

    // The options step of a widget cell stops at its refused "v_align"; its group step is one of its own.
    CPropertyExposer knobExposer(skin.model, "knob");
    // The widget cell's group step has no taken identifier and creates "knob.spacing". Its options
    // step creates "knob.h_align", stops at "knob.v_align", and never reaches "knob.flex".
    EXPECT_TRUE(ExposeGroupLayout(knobExposer, *knobCell, CNamedAttributes()));
    EXPECT_FALSE(ExposeLayoutOptions(knobExposer, knobOptions));
    EXPECT_TRUE(skin.Has("knob.spacing"));
    EXPECT_TRUE(skin.Has("knob.h_align"));
    EXPECT_FALSE(skin.Has("knob.flex"));
    // One log entry of type 0 is written for each refused identifier.
    EXPECT_EQ(skin.log.GetCountOfType(0), 2);
}

TEST(LayoutWrappersTest, DisplayAndAlignmentRearrangeTheParent)
{
    CGroupLayoutCell column(0, 0, 0, 0, 0, Layout::kVertical);
    auto* wide = new CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kHorizontal);
    wide->AddCell(new CTestLeaf({40, 10}), CLayoutOptions(), true);
    column.AddCell(wide, CLayoutOptions(), true);
    auto* narrow = new CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kHorizontal);
    narrow->AddCell(new CTestLeaf({20, 10}), CLayoutOptions(), true);
    Layout::ILayoutOptions* narrowOptions = column.AddCell(narrow, CLayoutOptions(), true);
    CNamedAttributes attributes;
    CSkin skin;
    skin.Ask({"wide.display", "narrow.h_align"});
    CPropertyExposer wideExposer(skin.model, "wide");
    CPropertyExposer narrowExposer(skin.model, "narrow");
    ASSERT_TRUE(ExposeGroupLayout(wideExposer, *wide, attributes));
    ASSERT_TRUE(ExposeLayoutOptions(narrowExposer, narrowOptions));
    column.SetActive(true);
    // The column is 40 wide because of the wide cell, so the 20 wide cell, centred, sits at x =
    // 10, below wide's 10 pixel height.
    EXPECT_EQ(RectOf(*narrow), (Rect{10, 10, 20, 10}));

    // Alignment 0 puts the cell at the left edge and 2 at the right, at x = 0 and x = 20.
    skin.Param("narrow.h_align")->SetValue(0.0f);
    EXPECT_EQ(RectOf(*narrow), (Rect{0, 10, 20, 10}));
    skin.Param("narrow.h_align")->SetValue(2.0f);
    EXPECT_EQ(RectOf(*narrow), (Rect{20, 10, 20, 10}));

    // Hiding the wide cell removes it from the layout: the column shrinks to 20 × 10 and the
    // narrow cell moves to the origin.
    skin.Param("wide.display")->SetValue(0.0f);
    EXPECT_EQ(RectOf(*narrow), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(column.GetSize().width, 20);
    EXPECT_EQ(column.GetSize().height, 10);
    skin.Param("wide.display")->SetValue(1.0f);
    // Showing it again restores the 40 wide column, with the narrow cell still right-aligned at x
    // = 20.
    EXPECT_EQ(RectOf(*narrow), (Rect{20, 10, 20, 10}));
}

TEST(LayoutWrappersTest, VisibleShowsAndHidesTheWidgetInItsPlace)
{
    CBoxWidget lamp({30, 20}), knob({30, 20});
    GUI::Testing::CFakeWidget box({40, 20}, 0);
    CGroupLayoutCell row(0, 0, 0, 0, 0, Layout::kHorizontal);
    auto* lampCell = new GUI::CLightWidgetLayoutCell(lamp, 0, 0, 0, Layout::kVertical);
    row.AddCell(lampCell, CLayoutOptions(), true);
    auto* boxCell = new GUI::CWidgetLayoutCell(box, 0, 0, 0, Layout::kVertical);
    row.AddCell(boxCell, CLayoutOptions(), true);
    auto* knobCell = new GUI::CLightWidgetLayoutCell(knob, 0, 0, 0, Layout::kVertical);
    row.AddCell(knobCell, CLayoutOptions(), true);
    CSkin skin;
    skin.Ask({"lamp.visible", "box.visible"});
    CPropertyExposer lampExposer(skin.model, "lamp");
    CPropertyExposer boxExposer(skin.model, "box");
    ASSERT_TRUE(ExposeCellVisible(lampExposer, *lampCell));
    ASSERT_TRUE(ExposeCellVisible(boxExposer, *boxCell));
    row.SetActive(true);
    // The knob's position is taken after layout, to check that hiding the lamp leaves its place in
    // the row.
    const Core::C2DPoint knobAt = knob.GetPosition();
    auto* lampVisible = skin.Param("lamp.visible");
    auto* boxVisible = skin.Param("box.visible");
    CEventCounter changed(lampVisible->GetValueChangedEvent());

    lampVisible->SetValue(0.0f);
    boxVisible->SetValue(0.0f);
    EXPECT_FALSE(lamp.IsVisible());
    EXPECT_FALSE(box.visible);
    EXPECT_EQ(lampVisible->GetValue(), 0.0f);
    // The hidden lamp keeps its slot, so the knob does not move left.
    EXPECT_EQ(knob.GetPosition().x, knobAt.x);

    // 0.25 counts as visible. Both writes of it notify, making three notifications with the
    // earlier 0.0.
    lampVisible->SetValue(0.25f);
    lampVisible->SetValue(0.25f);
    boxVisible->SetValue(1.0f);
    EXPECT_TRUE(lamp.IsVisible());
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(changed.Count(), 3);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
