/*
 * Tests an AppKit control layer by sending typed Objective-C messages to controls in a 200 by 100
 * window, driving them with synthesized clicks, keys and wheel steps, and checking what reaches a
 * recorder object set as their target. Menus, panels and alerts never wait for a user: Script
 * queues answers that each one consumes in order, and records what was shown. The fixture resets
 * recorder and script state before each test. Driver coordinates count rows from the top of the
 * content, so a frame at y 10 with height 24 spans rows 66 to 89.
 */
#include "ViewFixtures.h"

#include "platform/appkit/foundation/NSArray.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/MessageRecorder.h"
#include "platform/appkit/testing/WindowDriver.h"

#include <gtest/gtest.h>

using namespace AppKitFixtures;
using Cocoa::Testing::CMessageRecorder;
using Cocoa::Testing::CWindowDriver;

namespace
{

// Each constant binds a selector to the argument and return types it is sent with; calls pass the
// receiver first, as kSetTarget(button, m_target) does.
constexpr TMessage<void(id)> kSetTarget("setTarget:");
constexpr TMessage<void(SEL)> kSetAction("setAction:");
constexpr TMessage<void(NSUInteger)> kSetButtonType("setButtonType:");
constexpr TMessage<void(BOOL)> kSetAllowsMixedState("setAllowsMixedState:");
constexpr TMessage<void(BOOL)> kSetEnabled("setEnabled:");
constexpr TMessage<NSInteger()> kState("state");
constexpr TMessage<id()> kCell("cell");
constexpr TMessage<void(id)> kSetDefaultButtonCell("setDefaultButtonCell:");
constexpr TMessage<id(id, BOOL)> kInitTextCellPullsDown("initTextCell:pullsDown:");
constexpr TMessage<id()> kMenu("menu");
constexpr TMessage<id(id, SEL, id)> kAddMenuItemWithTitle("addItemWithTitle:action:keyEquivalent:");
constexpr TMessage<void(BOOL)> kSetAutoenablesItems("setAutoenablesItems:");
constexpr TMessage<id(NSInteger)> kItemAtIndex("itemAtIndex:");
constexpr TMessage<void(NSRect, id)> kPerformClickWithFrame("performClickWithFrame:inView:");
constexpr TMessage<void(id, id)> kSetSubmenuForItem("setSubmenu:forItem:");
constexpr TMessage<id(id)> kInitWithTitle("initWithTitle:");
constexpr TMessage<id()> kTitle("title");
constexpr TMessage<void(id)> kSetStringValue("setStringValue:");
constexpr TMessage<void(id)> kSelectText("selectText:");
constexpr TMessage<id()> kName("name");
constexpr TMessage<id()> kObject("object");
constexpr TMessage<NSModalResponse(id, id)> kRunModalForDirectoryFile("runModalForDirectory:file:");
constexpr TMessage<NSModalResponse(id, id, id)>
    kRunModalForDirectoryFileTypes("runModalForDirectory:file:types:");
constexpr TMessage<void(NSUInteger)> kSetAlertStyle("setAlertStyle:");
constexpr TMessage<id(NSUInteger)> kInitWithCapacity("initWithCapacity:");
constexpr TMessage<void(id)> kAddObject("addObject:");
constexpr TMessage<void(id)> kSetDocumentView("setDocumentView:");
constexpr TMessage<id()> kContentViewOfScroll("contentView");
constexpr TMessage<NSRect()> kBounds("bounds");
constexpr TMessage<void(CGFloat)> kSetVerticalLineScroll("setVerticalLineScroll:");
constexpr TMessage<id(id)> kInitWithIdentifier("initWithIdentifier:");
constexpr TMessage<void(id)> kSetLabel("setLabel:");
constexpr TMessage<void(id)> kSetView("setView:");
constexpr TMessage<void(id)> kAddTabViewItem("addTabViewItem:");
constexpr TMessage<void(id)> kRemoveTabViewItem("removeTabViewItem:");
constexpr TMessage<void(id)> kSelectTabViewItem("selectTabViewItem:");
constexpr TMessage<id()> kSelectedTabViewItem("selectedTabViewItem");

class ControlTest : public ::testing::Test
{
protected:
    // Script::Reset clears answers queued and requests recorded by an earlier test; the window is
    // made key so that the driver's key events reach its responders.
    void SetUp() override
    {
        NSApplicationLoad();
        Reset();
        Script::Reset();
        // An unanswered menu is dismissed here even when a screen would show it.
        Script::SetScriptOnly(true);
        m_window = NewWindow(200, 100);
        kMakeKeyAndOrderFront(m_window, nullptr);
        m_target = m_recorder.NewObject();
    }
    // Script-only mode is switched back off so that it does not outlive the fixture.
    void TearDown() override
    {
        kClose(m_window);
        Release(m_window);
        Release(m_target);
        Script::Reset();
        Script::SetScriptOnly(false);
    }

    // Every button gets the recorder as target with onAction:, so a click shows up as an onAction:
    // call whose argument is the button.
    id NewButton(NSRect frame, NSUInteger type)
    {
        id button = AddTo(kContentView(m_window), NewView(NSButtonClass(), frame));
        kSetButtonType(button, type);
        kSetTarget(button, m_target);
        kSetAction(button, sel_registerName("onAction:"));
        return button;
    }

    // Only these three selectors are recorded, and calls keep their order and argument, which the
    // tests index into.
    CMessageRecorder m_recorder{{"onAction:", "menuItemSelected:", "noticed:"}};
    id m_window = nullptr;
    id m_target = nullptr;
};

TEST_F(ControlTest, AClickedButtonFiresItsActionOnlyWhenReleasedInside)
{
    id button = NewButton(NSMakeRect(10, 10, 80, 24), NSButtonTypeMomentaryLight);
    CWindowDriver driver(m_window);
    // Row 80 from the top is 20 from the bottom, inside the button's 10..34.
    driver.Click(20, 80);
    ASSERT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(m_recorder.Calls()[0].selector, "onAction:");
    EXPECT_EQ(m_recorder.Calls()[0].argument, button);

    driver.MouseDown(20, 80);
    driver.MouseUp(150, 20); // released outside: no click
    // Neither the press released outside nor the click on the disabled button adds a call.
    kSetEnabled(button, NO);
    driver.Click(20, 80);
    EXPECT_EQ(m_recorder.Calls().size(), 1u);

    // Return clicks the window's default button.
    kSetEnabled(button, YES);
    kSetDefaultButtonCell(m_window, kCell(button));
    driver.KeyDown("\r");
    // Return, pressed in the window, fires the default button's action, which is the second call.
    EXPECT_EQ(m_recorder.Calls().size(), 2u);
}

TEST_F(ControlTest, ToggleButtonsStepThroughTheirStates)
{
    struct Case
    {
        NSUInteger type;
        bool mixed;
        std::vector<NSInteger> states; // after each click
    };
    // States after each click: a switch flips between on and off; allowing mixed puts the mixed
    // state first in the cycle; push-on-push-off toggles; a momentary button stays off.
    for (const Case& c : {Case{NSButtonTypeSwitch, false, {NSOnState, NSOffState, NSOnState}},
                          Case{NSButtonTypeSwitch, true, {NSMixedState, NSOnState, NSOffState, NSMixedState}},
                          Case{NSButtonTypePushOnPushOff, false, {NSOnState, NSOffState}},
                          Case{NSButtonTypeMomentaryLight, false, {NSOffState, NSOffState}}})
    {
        id button = NewButton(NSMakeRect(0, 0, 50, 20), c.type);
        kSetAllowsMixedState(button, c.mixed ? YES : NO);
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            // performClick: steps the state as a click would, without going through the driver.
            kPerformClick(button, nullptr);
            EXPECT_EQ(kState(button), c.states[i]) << "type " << c.type << " click " << i;
        }
        // Each case's button is taken out so that the next one, at the same frame, is alone in the
        // content view.
        objc_msgSend(button, sel_registerName("removeFromSuperview"));
    }
}

TEST_F(ControlTest, AScriptedMenuAnswerChoosesThatItem)
{
    // The cell sits in no view, and its menu is opened only through performClickWithFrame.
    id cell = kInitTextCellPullsDown(kAlloc(static_cast<id>(NSPopUpButtonCellClass())), Str(""), NO);
    id menu = kMenu(cell);
    // Autoenabling is off so that the disabled state set on item 3 below sticks.
    kSetAutoenablesItems(menu, NO);
    for (const char* title : {"Zero", "One", "Two", "Three"})
    {
        id item = kAddMenuItemWithTitle(menu, Str(title), sel_registerName("menuItemSelected:"), Str(""));
        kSetTarget(item, m_target);
    }
    kSetEnabled(kItemAtIndex(menu, 3), NO);

    // The answer is queued before the click; the click shows the menu, takes index 2 and sends
    // menuItemSelected: with that item.
    Script::QueueMenuAnswer(2);
    kPerformClickWithFrame(cell, NSMakeRect(0, 0, 100, 20), kContentView(m_window));
    ASSERT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(m_recorder.Calls()[0].argument, kItemAtIndex(menu, 2));
    EXPECT_EQ(kIndexOfSelectedItem(cell), 2);
    EXPECT_EQ(kState(kItemAtIndex(menu, 2)), NSOnState);
    EXPECT_EQ(TextOf(kTitle(cell)), "Two");
    ASSERT_EQ(Script::MenusShown().size(), 1u);
    // The script records each menu shown with its item titles, in order.
    EXPECT_EQ(Script::MenusShown()[0].titles, (std::vector<std::string>{"Zero", "One", "Two", "Three"}));

    // Dismissed, a disabled item, an index past the end, and no answer at all choose nothing.
    for (NSInteger answer : {NSInteger{-1}, NSInteger{3}, NSInteger{9}})
    {
        // Each answer is consumed by the click that follows it: -1 dismisses, 3 is the disabled
        // item, and 9 is past the four items.
        Script::QueueMenuAnswer(answer);
        kPerformClickWithFrame(cell, NSMakeRect(0, 0, 100, 20), nullptr);
    }
    // With the queue empty, script-only mode dismisses this menu.
    kPerformClickWithFrame(cell, NSMakeRect(0, 0, 100, 20), nullptr);
    EXPECT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(kIndexOfSelectedItem(cell), 2);

    // A submenu takes the next answer.
    id sub = kInitWithTitle(kAlloc(static_cast<id>(NSMenuClass())), Str("More"));
    id inner = kAddMenuItemWithTitle(sub, Str("Inner"), sel_registerName("menuItemSelected:"), Str(""));
    kSetTarget(inner, m_target);
    id holder = kAddMenuItemWithTitle(menu, Str("More"), nullptr, Str(""));
    kSetSubmenuForItem(menu, sub, holder);
    Release(sub);
    // Two answers serve one click: 4 picks the holder, the fifth item, and 0 then picks Inner in
    // its submenu.
    Script::QueueMenuAnswer(4);
    Script::QueueMenuAnswer(0);
    kPerformClickWithFrame(cell, NSMakeRect(0, 0, 100, 20), nullptr);
    ASSERT_EQ(m_recorder.Calls().size(), 2u);
    EXPECT_EQ(m_recorder.Calls()[1].argument, inner);
    // Balances the alloc and init that created the cell.
    Release(cell);
}

TEST_F(ControlTest, APopUpButtonClickedWithItemsWithoutActionsSendsItsOwnAction)
{
    id popUp = AddTo(kContentView(m_window), NewView(NSPopUpButtonClass(), NSMakeRect(0, 0, 120, 24)));
    kSetTarget(popUp, m_target);
    kSetAction(popUp, sel_registerName("onAction:"));
    for (const char* title : {"A", "B", "C"})
    {
        // These items carry no action of their own.
        kAddItemWithTitle(popUp, Str(title));
    }
    EXPECT_EQ(kIndexOfSelectedItem(popUp), 0);
    Script::QueueMenuAnswer(1);
    // Row 90 is 10 from the bottom, inside the pop-up's 0..24. The chosen item has no action, so
    // the pop-up's onAction: fires with the pop-up as argument.
    CWindowDriver(m_window).Click(10, 90);
    ASSERT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(m_recorder.Calls()[0].argument, popUp);
    EXPECT_EQ(kIndexOfSelectedItem(popUp), 1);
}

TEST_F(ControlTest, TypingIntoATextFieldPostsBeginThenAChangePerCharacter)
{
    id field = AddTo(kContentView(m_window), NewView(NSTextFieldClass(), NSMakeRect(10, 10, 120, 22)));
    kSetTarget(field, m_target);
    kSetAction(field, sel_registerName("onAction:"));
    kSetStringValue(field, Str("old"));
    id center = kDefaultCenter(static_cast<id>(NSNotificationCenterClass()));
    // The target observes the three editing notifications posted by this field only, each arriving
    // as noticed: with the notification as argument.
    for (id name : {NSControlTextDidBeginEditingNotification(), NSControlTextDidChangeNotification(),
                    NSControlTextDidEndEditingNotification()})
    {
        kAddObserver(center, m_target, sel_registerName("noticed:"), name, field);
    }
    // Collects, in order, the names of the notifications recorded so far, skipping action calls.
    auto noticed = [this]
    {
        std::vector<std::string> names;
        for (const auto& call : m_recorder.Calls())
        {
            if (call.selector == "noticed:")
            {
                names.push_back(TextOf(kName(call.argument)));
            }
        }
        return names;
    };

    CWindowDriver driver(m_window);
    driver.Click(20, 80); // focus: the field editor takes the keys, all text selected
    // Focus moves from the window to the field editor, yet the click alone posts nothing.
    EXPECT_NE(kFirstResponder(m_window), m_window);
    EXPECT_TRUE(noticed().empty());
    driver.Type("ab");
    // Begin is posted once, before the first change, and each typed character posts one change.
    EXPECT_EQ(noticed(), (std::vector<std::string>{"NSControlTextDidBeginEditingNotification",
                                                   "NSControlTextDidChangeNotification",
                                                   "NSControlTextDidChangeNotification"}));
    EXPECT_EQ(TextOf(kStringValue(field)), "ab"); // the selected "old" was replaced

    driver.KeyDown("\x7f"); // Backspace
    EXPECT_EQ(TextOf(kStringValue(field)), "a");
    // Cleared so that the effects of Return are counted on their own.
    m_recorder.Clear();
    driver.KeyDown("\r"); // ends editing, sends the action, selects all again
    EXPECT_EQ(noticed(), (std::vector<std::string>{"NSControlTextDidEndEditingNotification"}));
    // The end notice is recorded before the action, so the action is call 1.
    ASSERT_EQ(m_recorder.Calls().size(), 2u);
    EXPECT_EQ(m_recorder.Calls()[1].selector, "onAction:");
    // Return selected all the text again, so typing z replaces a.
    driver.Type("z");
    EXPECT_EQ(TextOf(kStringValue(field)), "z");

    // Leaving the field ends the session; selectText: starts editing with everything selected.
    m_recorder.Clear();
    // Making no view first responder takes focus away from the field.
    objc_msgSend<BOOL, id>(m_window, sel_registerName("makeFirstResponder:"), nullptr);
    EXPECT_EQ(noticed(), (std::vector<std::string>{"NSControlTextDidEndEditingNotification"}));
    kSelectText(field, nullptr);
    driver.Type("q");
    EXPECT_EQ(TextOf(kStringValue(field)), "q");
    // The observer is removed before TearDown releases the target.
    kRemoveObserver(center, m_target);
}

TEST_F(ControlTest, PanelsAndAlertsAnswerFromTheScript)
{
    id save = AllocInit(NSSavePanelClass());
    id types = kInitWithCapacity(kAlloc(static_cast<id>(NSMutableArrayClass())), 1);
    kAddObject(types, Str("preset"));
    kSetAllowedFileTypes(save, types);
    kSetTitle(save, Str("Save Preset"));
    // Answers are queued before the run that consumes them, and the panel's filename comes from
    // the answer.
    Script::QueuePanelAnswer(NSModalResponseOK, "/home/user/mine.preset");
    EXPECT_EQ(kRunModalForDirectoryFile(save, Str("/home/user"), Str("mine")), NSModalResponseOK);
    EXPECT_EQ(TextOf(kFilename(save)), "/home/user/mine.preset");
    Script::QueuePanelAnswer(NSModalResponseCancel, "/ignored");
    EXPECT_EQ(kRunModalForDirectoryFile(save, nullptr, nullptr), NSModalResponseCancel);
    // A cancelled run leaves no filename, and the path queued with it is ignored.
    EXPECT_EQ(kFilename(save), nullptr);
    ASSERT_EQ(Script::PanelsShown().size(), 2u);
    // Each run is recorded with the panel kind, title, start directory, file name and allowed
    // types.
    const Script::PanelRequest& asked = Script::PanelsShown()[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Save Preset");
    EXPECT_EQ(asked.directory, "/home/user");
    EXPECT_EQ(asked.file, "mine");
    EXPECT_EQ(asked.types, std::vector<std::string>{"preset"});

    id open = AllocInit(NSOpenPanelClass());
    // With no queued answer, the open panel returns Cancel.
    EXPECT_EQ(kRunModalForDirectoryFileTypes(open, nullptr, nullptr, types),
              NSModalResponseCancel); // unscripted
    Script::QueuePanelAnswer(NSModalResponseOK, "/skins/dark.skin");
    EXPECT_EQ(kRunModalForDirectoryFileTypes(open, nullptr, nullptr, nullptr), NSModalResponseOK);
    EXPECT_EQ(TextOf(kFilename(open)), "/skins/dark.skin");
    // Index 2 is the unscripted open run, so runs without an answer are recorded too.
    EXPECT_FALSE(Script::PanelsShown()[2].save);

    id alert = AllocInit(NSAlertClass());
    kSetMessageText(alert, Str("Broken preset"));
    kSetInformativeText(alert, Str("The file could not be read."));
    kSetAlertStyle(alert, 2);
    // An unscripted alert answers with its first button; the queued answer below returns the next
    // button's value.
    EXPECT_EQ(kRunModal(alert), NSAlertFirstButtonReturn);
    Script::QueueAlertAnswer(NSAlertFirstButtonReturn + 1);
    EXPECT_EQ(kRunModal(alert), NSAlertFirstButtonReturn + 1);
    // Both alert runs are recorded, the unscripted one first.
    ASSERT_EQ(Script::AlertsShown().size(), 2u);
    EXPECT_EQ(Script::AlertsShown()[0].message, "Broken preset");
    EXPECT_EQ(Script::AlertsShown()[0].informative, "The file could not be read.");
    EXPECT_EQ(Script::AlertsShown()[0].style, 2u);
    // These four objects come from alloc and init in this test, so it releases them.
    for (id obj : {save, open, alert, types})
    {
        Release(obj);
    }
}

TEST_F(ControlTest, TheWheelScrollsADocumentWithinItsBounds)
{
    // The 100 by 50 scroll view shows a 200-high document, so the clip origin can range over
    // 0..150.
    id scroll = AddTo(kContentView(m_window), NewView(NSScrollViewClass(), NSMakeRect(0, 0, 100, 50)));
    id document = NewView(NSViewClass(), NSMakeRect(0, 0, 100, 200));
    kSetDocumentView(scroll, document);
    Release(document);
    // One wheel line moves 40 points.
    kSetVerticalLineScroll(scroll, 40);
    id clip = kContentViewOfScroll(scroll);
    CWindowDriver driver(m_window);
    struct Step
    {
        CGFloat delta;
        CGFloat originY;
    };
    // Traced: +1 gives 40; +3 would reach 160 but stops at 150; -1 gives 110; -5 would reach -90
    // but stops at 0.
    for (Step s : {Step{1, 40}, Step{3, 150}, Step{-1, 110}, Step{-5, 0}})
    {
        // Row 80 from the top lies inside the scroll view's rows 50..99.
        driver.Scroll(50, 80, s.delta);
        EXPECT_EQ(kBounds(clip).origin.y, s.originY) << s.delta;
    }
}

TEST_F(ControlTest, ATabViewShowsTheViewOfItsSelectedItem)
{
    id tabs = AddTo(kContentView(m_window), NewView(NSTabViewClass(), NSMakeRect(0, 0, 200, 100)));
    id views[2];
    id items[2];
    for (int i = 0; i < 2; ++i)
    {
        items[i] = kInitWithIdentifier(kAlloc(static_cast<id>(NSTabViewItemClass())), nullptr);
        kSetLabel(items[i], Str(i == 0 ? "First" : "Second"));
        views[i] = NewView(InputView(), NSZeroRect);
        kSetView(items[i], views[i]);
        // The test gives up its references once each view and item is handed over, and uses the
        // pointers only for identity checks.
        Release(views[i]);
        kAddTabViewItem(tabs, items[i]);
        Release(items[i]);
    }
    // Adding selects the first item, and only its view is placed in the tab view.
    EXPECT_EQ(kSelectedTabViewItem(tabs), items[0]);
    EXPECT_EQ(kSuperview(views[0]), tabs);
    EXPECT_EQ(kSuperview(views[1]), nullptr);
    // The second label sits at x 90..179 of the strip on top.
    CWindowDriver(m_window).Click(100, 5);
    // Selecting the second tab swaps the views, so the first view leaves the tab view.
    EXPECT_EQ(kSelectedTabViewItem(tabs), items[1]);
    EXPECT_EQ(kSuperview(views[0]), nullptr);
    // Below the strip, inside the page's frame.
    EXPECT_TRUE(
        NSEqualRects(objc_msgSend<NSRect>(views[1], sel_registerName("frame")), NSMakeRect(1, 1, 198, 74)));
    // Removing the selected item selects the one that remains.
    kSelectTabViewItem(tabs, items[0]);
    kRemoveTabViewItem(tabs, items[0]);
    EXPECT_EQ(kSelectedTabViewItem(tabs), items[1]);
}

} // namespace

namespace
{

// Dark pixels (any channel below half) in the content rectangle (columns x0..x1, rows y0..y1, from the top).
int InkIn(id window, int x0, int y0, int x1, int y1)
{
    // A pixel counts only when all three of its 8-bit channels are below 0x80. Bounds are
    // inclusive, so InkIn(w, 30, 20, 70, 35) checks 41 columns by 16 rows.
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            uint32_t p = Cocoa::Testing::WindowPixel(window, x, y);
            if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80)
            {
                ++ink;
            }
        }
    }
    return ink;
}

TEST_F(ControlTest, ControlsDrawTheirTitlesTextAndState)
{
    id content = kContentView(m_window);
    id button = NewButton(NSMakeRect(10, 60, 80, 24), NSButtonTypeMomentaryLight);
    kSetTitle(button, Str("OK"));
    id box = NewButton(NSMakeRect(100, 60, 90, 20), NSButtonTypeSwitch);
    kSetTitle(box, Str("Loud"));
    id field = AddTo(content, NewView(NSTextFieldClass(), NSMakeRect(10, 10, 80, 22)));
    kSetStringValue(field, Str("Hello"));
    id popUp = AddTo(content, NewView(NSPopUpButtonClass(), NSMakeRect(100, 10, 90, 22)));
    kAddItemWithTitle(popUp, Str("Slow"));
    (void)button;
    (void)field;

    // Content rows: the button spans 16..39, the switch 20..39 (its box at columns 101..112), the field and
    // the pop-up 68..89.
    EXPECT_GT(InkIn(m_window, 30, 20, 70, 35), 10);   // "OK"
    // Columns from 118 skip the switch's box at 101..112, so only the title's ink counts.
    EXPECT_GT(InkIn(m_window, 118, 22, 185, 37), 10); // "Loud"
    EXPECT_GT(InkIn(m_window, 14, 70, 80, 87), 10);   // "Hello"
    EXPECT_GT(InkIn(m_window, 106, 70, 170, 87), 10); // "Slow"
    // A baseline is taken inside the box before the click; checking the box adds dark pixels
    // there.
    int unchecked = InkIn(m_window, 104, 27, 109, 32);
    kPerformClick(box, nullptr);
    EXPECT_GT(InkIn(m_window, 104, 27, 109, 32), unchecked);
#ifdef ORVIK_TEST_OUTPUT_DIR
    // The picture is written only when the build defines an output directory.
    EXPECT_TRUE(Cocoa::Testing::WriteWindowPNG(m_window, ORVIK_TEST_OUTPUT_DIR "/appkit-controls.png"));
#endif
}

} // namespace

namespace
{

TEST_F(ControlTest, RemovingAFieldBeingEditedEndsItsSession)
{
    id field = AddTo(kContentView(m_window), NewView(NSTextFieldClass(), NSMakeRect(10, 10, 120, 22)));
    id center = kDefaultCenter(static_cast<id>(NSNotificationCenterClass()));
    kAddObserver(center, m_target, sel_registerName("noticed:"), NSControlTextDidEndEditingNotification(),
                 field);
    // Retained so that the field can still be read after it leaves its superview; the Release at
    // the end balances it.
    Retain(field);
    CWindowDriver driver(m_window);
    driver.Click(20, 80);
    driver.Type("x");
    objc_msgSend(field, sel_registerName("removeFromSuperview"));
    // Removing the field being edited returns focus to the window and posts a single end notice.
    EXPECT_EQ(kFirstResponder(m_window), m_window);
    ASSERT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(TextOf(kStringValue(field)), "x");
    driver.Type("y"); // goes nowhere
    EXPECT_EQ(TextOf(kStringValue(field)), "x");
    // The observer is removed before the fixture releases the target.
    kRemoveObserver(center, m_target);
    Release(field);
}

} // namespace
