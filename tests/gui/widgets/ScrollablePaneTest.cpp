/*
 * Tests the scroll pane and the tab widget by querying their native scroll and tab views through
 * typed selectors and by sampling rendered window pixels. A fixture creates a 200 x 100 recording
 * parent in the window, and the widgets under test are created inside it. Contents are
 * solid-colour widgets that can count their own deletion, so the tests can check which content a
 * pane deletes, and when.
 */
#include "gui/widgets/ScrollablePane.h"
#include "graphics/elements/ColorDrawer.h"
#include "gui/widgets/TabWidget.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/gui/widgets/WidgetRecorder.h"

#include <gtest/gtest.h>

namespace Orvik::GUI::Widgets
{
namespace
{

using namespace Testing;
using Cocoa::Testing::CWindowDriver;
using Cocoa::Testing::WindowPixel;
using Graphics::CRGBColor;

constinit const TMessage<id()> kDocumentView("documentView");
constinit const TMessage<BOOL()> kHasVerticalScroller("hasVerticalScroller");
constinit const TMessage<BOOL()> kHasHorizontalScroller("hasHorizontalScroller");
constinit const TMessage<BOOL()> kAutohidesScrollers("autohidesScrollers");
constinit const TMessage<CGFloat()> kVerticalLineScroll("verticalLineScroll");
constinit const TMessage<CGFloat()> kHorizontalLineScroll("horizontalLineScroll");
constinit const TMessage<id()> kSelectedTabViewItem("selectedTabViewItem");
constinit const TMessage<NSInteger()> kNumberOfTabViewItems("numberOfTabViewItems");
constinit const TMessage<id(NSInteger)> kTabViewItemAtIndex("tabViewItemAtIndex:");
constinit const TMessage<id()> kView("view");
constinit const TMessage<id()> kLabel("label");

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kBlue = 0xff0000ff;

// A widget filled with one colour that counts its deletion.
class CFilledWidget : public CRecordingWidget
{
public:
    // Draws through its colour drawer and leaves input handling to the native view; the optional
    // counter is incremented in the destructor.
    CFilledWidget(const CRGBColor& color, Core::C2DSize size, int* deleted = nullptr)
        : m_fill(color, true), m_pDeleted(deleted)
    {
        graphics = &m_fill;
        ownTargets = false;
        SetSize(size);
    }
    ~CFilledWidget() override
    {
        if (m_pDeleted)
        {
            ++*m_pDeleted;
        }
    }

private:
    Graphics::CColorDrawer m_fill;
    int* m_pDeleted;
};

// A window whose content is covered by a parent widget for the widgets under test.
class CParentedTest : public CWindowTest
{
protected:
    // The parent must exist before tests create widgets in it, so SetUp fails the test if it
    // cannot be made.
    void SetUp() override
    {
        CWindowTest::SetUp();
        m_parent.SetSize(Core::C2DSize(200, 100));
        ASSERT_TRUE(m_parent.CreateInNativeView(m_content));
    }

    CRecordingWidget m_parent;
};

class ScrollablePaneTest : public CParentedTest
{
protected:
    // A document 100 x 300: its first ten rows red, the rest blue, made in the window.
    void MakeDocument()
    {
        // The red strip is made as a child at its default position, giving the document its red
        // top rows.
        ASSERT_TRUE(m_document.CreateInNativeView(m_content));
        ASSERT_TRUE(m_topRows.Create(m_document));
    }

    CFilledWidget m_document{CRGBColor(0, 0, 255), Core::C2DSize(100, 300)};
    CFilledWidget m_topRows{CRGBColor(255, 0, 0), Core::C2DSize(100, 10)};
};

TEST_F(ScrollablePaneTest, ContentShowsFromTheTopAndStepsSetBeforeCreationApply)
{
    MakeDocument();
    // Placed away from the origin, yet once inside the pane the document still shows from the
    // pane's top-left.
    m_document.SetPosition(Core::C2DPoint(20, 30));
    CScrollablePane pane;
    pane.SetSize(Core::C2DSize(100, 50));
    // Line steps and scrollers set before creation are stored and applied when the scroll view is
    // made.
    pane.SetVerticalLineScroll(10);
    pane.SetHorizontalLineScroll(3);
    pane.SetHasVerticalScroller(true);
    pane.SetContent(&m_document, false);
    ASSERT_TRUE(pane.Create(m_parent));
    id scroll = pane.GetNativeView();
    EXPECT_EQ(kDocumentView(scroll), m_document.GetNativeView());
    // Scrollers autohide although the test never asks for it.
    EXPECT_TRUE(kAutohidesScrollers(scroll));
    EXPECT_TRUE(kHasVerticalScroller(scroll));
    EXPECT_FALSE(kHasHorizontalScroller(scroll));
    EXPECT_EQ(kVerticalLineScroll(scroll), 10);
    EXPECT_EQ(kHorizontalLineScroll(scroll), 3);

    // The pane sits at the window's top-left, so window rows 0 to 9 show the document's red rows
    // and row 10 the first blue one.
    EXPECT_EQ(WindowPixel(m_window, 5, 0), kRed);
    EXPECT_EQ(WindowPixel(m_window, 5, 9), kRed);
    EXPECT_EQ(WindowPixel(m_window, 5, 10), kBlue);
    // One wheel step down moves the document up by the step.
    CWindowDriver(m_window).Scroll(20, 20, -1);
    // With a step of 10 the red rows scroll out, and window row 0 shows document row 10.
    EXPECT_EQ(WindowPixel(m_window, 5, 0), kBlue);

    // After creation the scroller setters change the native view directly.
    pane.SetHasVerticalScroller(false);
    pane.SetHasHorizontalScroller(true);
    EXPECT_FALSE(kHasVerticalScroller(scroll));
    EXPECT_TRUE(kHasHorizontalScroller(scroll));
}

TEST_F(ScrollablePaneTest, ReplacingContentDeletesOnlyOwnedContent)
{
    int deleted = 0;
    CScrollablePane pane;
    ASSERT_TRUE(pane.Create(m_parent));
    auto* owned = new CFilledWidget(CRGBColor(1, 2, 3), Core::C2DSize(20, 20), &deleted);
    ASSERT_TRUE(owned->CreateInNativeView(m_content));
    // Passing true gives the pane ownership of the content.
    pane.SetContent(owned, true);
    EXPECT_EQ(kDocumentView(pane.GetNativeView()), owned->GetNativeView());

    CFilledWidget kept(CRGBColor(4, 5, 6), Core::C2DSize(20, 20), &deleted);
    ASSERT_TRUE(kept.CreateInNativeView(m_content));
    // Replacing owned content deletes it, so the count goes to 1.
    pane.SetContent(&kept, false);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kDocumentView(pane.GetNativeView()), kept.GetNativeView());
    // Clearing with nullptr deletes nothing, since kept was not owned.
    pane.SetContent(nullptr, false);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kDocumentView(pane.GetNativeView()), nullptr);

    {
        // A pane that was never created still deletes content it owns when it is destroyed.
        CScrollablePane owner;
        owner.SetContent(new CFilledWidget(CRGBColor(1, 1, 1), Core::C2DSize(5, 5), &deleted), true);
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(ScrollablePaneTest, AContentDeletedByItsOwnerLeavesThePaneEmpty)
{
    CScrollablePane pane;
    ASSERT_TRUE(pane.Create(m_parent));
    auto* content = new CFilledWidget(CRGBColor(1, 2, 3), Core::C2DSize(20, 20));
    ASSERT_TRUE(content->CreateInNativeView(m_content));
    pane.SetContent(content, false);
    // Deleting content the pane does not own also takes it out of the scroll view.
    delete content;
    EXPECT_EQ(kDocumentView(pane.GetNativeView()), nullptr);
    CFilledWidget next(CRGBColor(4, 5, 6), Core::C2DSize(20, 20));
    ASSERT_TRUE(next.CreateInNativeView(m_content));
    pane.SetContent(&next, false);
    EXPECT_EQ(kDocumentView(pane.GetNativeView()), next.GetNativeView());
}

class TabWidgetTest : public CParentedTest
{
};

TEST_F(TabWidgetTest, FirstTabIsSelectedAndClickingALabelSwitchesPages)
{
    CTabWidget tabs;
    // A new tab widget is 200 x 200 before any size is set.
    EXPECT_EQ(tabs.GetSize().width, 200);
    EXPECT_EQ(tabs.GetSize().height, 200);
    tabs.RemoveAllTabs();
    tabs.SetSize(Core::C2DSize(200, 100));
    ASSERT_TRUE(tabs.Create(m_parent));
    tabs.RemoveAllTabs();

    CFilledWidget skin(CRGBColor(255, 0, 0), Core::C2DSize(200, 76));
    CFilledWidget midi(CRGBColor(0, 0, 255), Core::C2DSize(200, 76));
    // This position is reset to (0, 0) once the widget becomes a tab page.
    skin.SetPosition(Core::C2DPoint(30, 30));
    ASSERT_TRUE(skin.CreateInNativeView(m_content));
    ASSERT_TRUE(midi.CreateInNativeView(m_content));
    tabs.AddTab(skin, "Skin");
    tabs.AddTab(midi, "MIDI Input");
    id tabView = tabs.GetNativeView();
    ASSERT_EQ(kNumberOfTabViewItems(tabView), 2);
    EXPECT_EQ(kView(kTabViewItemAtIndex(tabView, 0)), skin.GetNativeView());
    EXPECT_STREQ(OSX::kUTF8String(kLabel(kTabViewItemAtIndex(tabView, 1))), "MIDI Input");
    EXPECT_EQ(kSelectedTabViewItem(tabView), kTabViewItemAtIndex(tabView, 0));
    EXPECT_EQ(skin.GetPosition().x, 0);
    EXPECT_EQ(skin.GetPosition().y, 0);
    // Window pixel (50, 60) lies in the page area below the tab strip and is red for the first
    // page.
    EXPECT_EQ(WindowPixel(m_window, 50, 60), kRed);

    // The second label sits right of the first on the tab strip.
    CWindowDriver(m_window).Click(135, 12);
    EXPECT_EQ(kSelectedTabViewItem(tabView), kTabViewItemAtIndex(tabView, 1));
    EXPECT_EQ(WindowPixel(m_window, 50, 60), kBlue);

    // RemoveAllTabs leaves no items in the tab view.
    tabs.RemoveAllTabs();
    EXPECT_EQ(kNumberOfTabViewItems(tabView), 0);
}

TEST_F(TabWidgetTest, APageWithoutViewOrATabViewNotYetMadeAddsNothing)
{
    CTabWidget tabs;
    CFilledWidget page(CRGBColor(0, 255, 0), Core::C2DSize(10, 10));
    ASSERT_TRUE(page.CreateInNativeView(m_content));
    // The tab view does not exist yet, and the tab is not kept for later.
    tabs.AddTab(page, "Early");
    ASSERT_TRUE(tabs.Create(m_parent));
    EXPECT_EQ(kNumberOfTabViewItems(tabs.GetNativeView()), 0);
    CFilledWidget unmade(CRGBColor(0, 255, 0), Core::C2DSize(10, 10));
    // unmade has no native view, so no item is added.
    tabs.AddTab(unmade, "Unmade");
    EXPECT_EQ(kNumberOfTabViewItems(tabs.GetNativeView()), 0);
}

} // namespace
} // namespace Orvik::GUI::Widgets
