/*
 * Tests that a COLLECTION builds count copies of its body where the element stands, and rebuilds
 * them in place when the exposed count parameter changes while the skin is shown. This holds for
 * light widgets, native views and table rows. Positions reads the children's x positions to check
 * the layout. Errors inside an item are reported without unloading the skin, while a collection
 * with no id fails the whole load.
 */
#include "tests/skin/ui/SkinFixture.h"

#include <memory>

namespace Orvik::SkinEngine::Testing
{
namespace
{

using CollectionTest = SkinWindowTest;

// The horizontal positions of the children of a light parent, in layout order.
std::string Positions(GUI::ILightWidget& parent)
{
    // The x positions are sorted so the result does not depend on the order GetChildren returns.
    // The string keeps a trailing space, e.g. "0 5 15 25 ".
    std::vector<int> xs;
    // GetChildren returns an iterator that the unique_ptr releases when the function returns.
    std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(parent.GetChildren());
    for (children->First(); !children->IsDone(); children->Next())
        xs.push_back(static_cast<int>(children->GetCurrentRef().GetPosition().x));
    std::sort(xs.begin(), xs.end());
    std::string text;
    for (int x : xs)
        text += std::to_string(x) + " ";
    return text;
}

TEST_F(CollectionTest, ItemsAreInsertedAndRemovedInPlaceWhileShown)
{
    // The row holds a 5-wide box, the collection's 10-wide items and a 7-wide box, all with no
    // spacing.
    ASSERT_TRUE(Open("list.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="list.count"/><ROW>
        <BOX w="5" h="10"/><COLLECTION id="list" count="2" max_count="8"><BOX w="10" h="10"/></COLLECTION>
        <BOX w="7" h="10"/></ROW></SKIN>)"));
    GUI::ILightWidget* first = LightWidget(0);
    GUI::ILightWidget* last = LightWidget(1);
    ASSERT_NE(last, nullptr);
    GUI::ILightWidget* root = first->GetParent();
    // The x positions are 0, 5, 5 + 10 = 15 and 15 + 10 = 25, so the last box starts at 25.
    EXPECT_EQ(Positions(*root), "0 5 15 25 ");
    EXPECT_EQ(last->GetPosition().x, 25);

    ModelTypes::ParamCapture* count = Param("list.count");
    ASSERT_NE(count, nullptr);
    // Four items sit at 5, 15, 25 and 35, which moves the last box to 45 and widens the skin to 45
    // + 7 = 52.
    count->SetValue(4.0f);
    EXPECT_EQ(Positions(*root), "0 5 15 25 35 45 ");
    EXPECT_EQ(last->GetPosition().x, 45);
    EXPECT_EQ(m_skin->GetSize().width, 52);

    // With one item the last box moves back to 15, and the box before the collection stays at 0.
    count->SetValue(1.0f);
    EXPECT_EQ(Positions(*root), "0 5 15 ");
    EXPECT_EQ(last->GetPosition().x, 15);
    EXPECT_EQ(first->GetPosition().x, 0);

    // With no items the last box follows the first directly, at 5.
    count->SetValue(0.0f);
    EXPECT_EQ(Positions(*root), "0 5 ");
    // Returning to 2 rebuilds the removed items and gives the same layout as at load.
    count->SetValue(2.0f);
    EXPECT_EQ(Positions(*root), "0 5 15 25 ");
}

TEST_F(CollectionTest, ItemsBuiltLaterOpenTheirNativeViewsAtOnce)
{
    // light_mode="false" gives each NATIVE_BOX a native subview, so items can be counted in the
    // window's view.
    ASSERT_TRUE(
        Open("natives.xml", R"(<SKIN light_mode="false"><EXPOSED_OBJECTS object_ids="list.count"/><ROW>
        <COLLECTION id="list" count="1"><NATIVE_BOX w="10" h="10"/></COLLECTION></ROW></SKIN>)"));
    Cocoa::id view = m_skin->GetNativeView();
    // There is one subview per item, and items added or removed later open or close their views
    // straight away.
    EXPECT_EQ(GUI::OSX::kCount(GUI::OSX::kSubviews(view)), 1u);
    Param("list.count")->SetValue(3.0f);
    EXPECT_EQ(GUI::OSX::kCount(GUI::OSX::kSubviews(view)), 3u);
    Param("list.count")->SetValue(1.0f);
    EXPECT_EQ(GUI::OSX::kCount(GUI::OSX::kSubviews(view)), 1u);
}

TEST_F(CollectionTest, RowsOfTableItemsGoWhereTheirElementStood)
{
    // The rows are 5 high, then 7 high for each item, then 9 high, stacked from y = 0.
    ASSERT_TRUE(Open("table.xml", R"(<SKIN><EXPOSED_OBJECTS object_ids="rows.count"/><TABLE>
        <TABLE_ROW><BOX w="10" h="5"/></TABLE_ROW>
        <COLLECTION id="rows" count="2"><TABLE_ROW><BOX w="10" h="7"/></TABLE_ROW></COLLECTION>
        <TABLE_ROW><BOX w="10" h="9"/></TABLE_ROW></TABLE></SKIN>)"));
    EXPECT_EQ(LightWidget(0)->GetPosition().y, 0);
    // The last row starts at 5 + 7 + 7 = 19. With three items it is at 5 + 21 = 26, and with none
    // at 5.
    EXPECT_EQ(LightWidget(1)->GetPosition().y, 19);
    Param("rows.count")->SetValue(3.0f);
    EXPECT_EQ(LightWidget(1)->GetPosition().y, 26);
    Param("rows.count")->SetValue(0.0f);
    EXPECT_EQ(LightWidget(1)->GetPosition().y, 5);
}

TEST_F(CollectionTest, AnItemWithErrorsShowsItsOwnReportAndTheSkinStaysLoaded)
{
    // The item's TABLE_ROW has no TABLE around it, so the item fails but the skin still loads.
    ASSERT_TRUE(Open("item.xml",
                     R"(<SKIN><ROW><COLLECTION id="c" count="1"><TABLE_ROW/></COLLECTION></ROW></SKIN>)"));
    EXPECT_TRUE(m_skin->IsLoaded());
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    EXPECT_EQ(Cocoa::Script::AlertsShown()[0].message, "Skin Parsing Error");
    // The report carries the item's own error line.
    EXPECT_NE(Cocoa::Script::AlertsShown()[0].informative.find(
                  "- error: Cannot TABLE_ROW element outside a TABLE element."),
              std::string::npos);
}

TEST_F(CollectionTest, ACollectionWithoutIdFailsTheLoadAndBuildsNothing)
{
    // With no id the collection fails the whole load.
    EXPECT_FALSE(Open("noid.xml", R"(<SKIN><ROW><COLLECTION count="2"><BOX/></COLLECTION></ROW></SKIN>)"));
    ASSERT_EQ(Cocoa::Script::AlertsShown().size(), 1u);
    EXPECT_NE(Cocoa::Script::AlertsShown()[0].informative.find(
                  "- error: Cannot create collection, id field is empty."),
              std::string::npos);
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
