/*
 * Checks when 3D scene nodes notify change listeners and how composite nodes own their children. A
 * CCounter added to a node's changed event counts notifications. A change notifies only while the
 * node is visible and it alters what is shown. A hidden composite stops its children's changes
 * from reaching above it. A composite deletes its subtree when destroyed, ignores adding a child
 * it already holds or itself, and on RemoveChild hands the child back without deleting it.
 */
#include "gui/opengl/3DObject.h"
#include "tests/gui/opengl/Scene.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvik::GUI::OpenGL
{
namespace
{

using GUI::Testing::CCounter;
using Testing::CSquare;

TEST(ThreeDObjectTest, ChangesNotifyOnlyWhatAVisibleNodeShows)
{
    CSquare node(0, 0, 1, 0xFF0000);
    CCounter changed;
    node.GetChangedEvent()->AddListener(&changed);
    EXPECT_TRUE(node.IsVisible());
    EXPECT_EQ(node.GetOpacity(), 1.0f);

    node.SetOpacity(1.0f);
    // NaN is rejected as well as the value already stored.
    node.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(changed.count, 0) << "the stored opacity and a NaN change nothing";
    node.SetOpacity(0.5f);
    EXPECT_EQ(changed.count, 1);

    node.SetVisible(false);
    // The second hide finds the node already hidden.
    node.SetVisible(false);
    EXPECT_EQ(changed.count, 2) << "hiding notifies once";

    // A hidden node stores its settings silently.
    const float position[3] = {1, 2, 3};
    node.SetOpacity(0.25f);
    node.SetPosition(position);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(node.GetOpacity(), 0.25f);

    node.SetVisible(true);
    node.SetPosition(position);
    // From 2 to 4: showing notifies once, and a position set while visible notifies even though it
    // equals the one stored while hidden.
    EXPECT_EQ(changed.count, 4) << "showing, then a move while visible";
    node.GetChangedEvent()->RemoveListener(&changed);
}

TEST(ThreeDObjectTest, ChangesInsideAHiddenBranchDoNotReachTheRoot)
{
    C3DCompositeObject root;
    auto* branch = new C3DCompositeObject;
    auto* leaf = new CSquare(0, 0, 1, 0xFF0000);
    CCounter rootChanged;
    root.GetChangedEvent()->AddListener(&rootChanged);
    root.AddChild(*branch);
    branch->AddChild(*leaf);
    // Adding the branch is the first change and adding the leaf to the branch is the second, since
    // the branch passes it up.
    EXPECT_EQ(rootChanged.count, 2) << "each addition reaches the root";

    leaf->SetOpacity(0.5f);
    EXPECT_EQ(rootChanged.count, 3);
    branch->SetVisible(false);
    EXPECT_EQ(rootChanged.count, 4) << "hiding the branch is itself a change";
    leaf->SetOpacity(0.75f);
    leaf->SetVisible(false);
    // The opacity change and the leaf's own hiding both stay inside the hidden branch.
    EXPECT_EQ(rootChanged.count, 4);
    branch->SetVisible(true);
    EXPECT_EQ(rootChanged.count, 5);

    // A hidden root hears its children but passes nothing on.
    root.SetVisible(false);
    // Reset so that anything arriving after the root is hidden would show as a nonzero count.
    rootChanged.count = 0;
    leaf->SetVisible(true);
    EXPECT_EQ(rootChanged.count, 0);
    root.GetChangedEvent()->RemoveListener(&rootChanged);
}

TEST(ThreeDObjectTest, ANodeDeletesItsWholeSubtreeAndHoldsAChildOnce)
{
    bool leafGone = false;
    bool otherGone = false;
    {
        C3DCompositeObject root;
        auto* branch = new C3DCompositeObject;
        // The flag is set when the leaf is deleted, which only its owner, the branch, does here.
        auto* leaf = new CSquare(0, 0, 1, 0xFF0000, false, &leafGone);
        root.AddChild(*branch);
        branch->AddChild(*leaf);
        root.AddChild(*new CSquare(0, 0, 1, 0x00FF00, false, &otherGone));
        CCounter changed;
        root.GetChangedEvent()->AddListener(&changed);
        // Adding a held child again or the node to itself would delete twice: both are ignored.
        branch->AddChild(*leaf);
        root.AddChild(root);
        EXPECT_EQ(changed.count, 0);
        root.GetChangedEvent()->RemoveListener(&changed);
    }
    // The leaf is deleted through the branch, which the root deleted.
    EXPECT_TRUE(leafGone);
    EXPECT_TRUE(otherGone);
}

TEST(ThreeDObjectTest, AChildHandedBackLeavesTheTreeAndIsNoLongerFollowed)
{
    bool gone = false;
    CSquare leaf(0, 0, 1, 0xFF0000, false, &gone);
    {
        C3DCompositeObject root;
        root.AddChild(leaf);
        CCounter changed;
        root.GetChangedEvent()->AddListener(&changed);
        // Removing a child is itself one change.
        root.RemoveChild(leaf);
        EXPECT_EQ(changed.count, 1);
        // Only a child is handed back, once.
        root.RemoveChild(leaf);
        root.RemoveChild(root);
        EXPECT_EQ(changed.count, 1);
        // The removed leaf's changes no longer reach the root.
        leaf.SetVisible(false);
        EXPECT_EQ(changed.count, 1);
        root.GetChangedEvent()->RemoveListener(&changed);
    }
    // The removed leaf was not deleted with the root. It lives until its own scope ends.
    EXPECT_FALSE(gone);
}

} // namespace
} // namespace Orvik::GUI::OpenGL
