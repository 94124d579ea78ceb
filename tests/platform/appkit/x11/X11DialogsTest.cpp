/*
 * Runs alerts, file panels, menus, modifier keys, embedded views and tooltips on a live X display
 * through the AppKit layer. A modal run blocks the main thread, so each scripted user is a CUser.
 * A CUser is a thread with its own X connection that waits for a window by its title and focus,
 * then plays XTest keys and clicks. The CUser is made before the run starts, and its destructor
 * joins the thread when the block ends. Only after that does the test read what the user's lambda
 * wrote. Cocoa::Script keeps the alerts shown and answers queued ahead, and a queued answer
 * decides a run without any window.
 */
#include "tests/platform/appkit/ViewFixtures.h"
#include "tests/support/TemporaryFolder.h"

#include "platform/appkit/foundation/NSArray.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/XDisplayFixture.h"

// Alerts, file panels and menus on a real (virtual) screen, answered by a user that XTest plays from beside
// the main loop, which waits in the modal run.

using namespace AppKitFixtures;

namespace
{

// These are typed selectors called like functions: the receiver comes first, then the message's
// arguments.
constexpr TMessage<id(id)> kAddButtonWithTitle("addButtonWithTitle:");
constexpr TMessage<id()> kInit("init");
constexpr TMessage<NSModalResponse(id, id)> kRunForDirectoryFile("runModalForDirectory:file:");
constexpr TMessage<NSModalResponse(id, id, id)> kRunForDirectoryFileTypes("runModalForDirectory:file:types:");

// Builds an autoreleased mutable array of string objects, one for each type in order. The capacity
// of 3 is only a starting size, so longer lists still fit.
id Types(const std::vector<std::string>& types)
{
    id array = objc_msgSend<id, NSUInteger>(kAlloc(static_cast<id>(NSMutableArrayClass())),
                                            sel_registerName("initWithCapacity:"), 3);
    for (const std::string& type : types)
    {
        objc_msgSend<void, id>(array, sel_registerName("addObject:"), Str(type.c_str()));
    }
    return Autorelease(array);
}

// Presses and releases one key on the given connection. XSync pushes both events to the server,
// and the 60 ms pause lets the main loop handle them before the next key arrives.
void Key(Display* display, KeySym sym)
{
    KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// Capitals and the underscore with Shift held, as a temporary folder's name may need them.
void Type(Display* display, const std::string& text)
{
    // Letters, digits, '/' and '.' have keysyms equal to their ASCII codes, so a character can be
    // cast to its keysym. Shift turns the same keycode into the capital or the underscore.
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (char c : text)
    {
        // An empty text types nothing, which is how the cases leave a field alone.
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '_';
        if (shifted)
        {
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        }
        Key(display, c == '.' ? XK_period : c == '_' ? XK_underscore : static_cast<KeySym>(c));
        if (shifted)
        {
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        }
    }
}

// Moves the pointer to the point of the window and clicks there.
void ClickIn(Display* display, Window window, int x, int y)
{
    Orvik::Testing::MovePointerTo(display, window, x, y);
    Orvik::Testing::PressLeftButton(display, true);
    Orvik::Testing::PressLeftButton(display, false);
    XSync(display, False);
}

// The mapped top-level window of that title, 0 when none shows.
Window FindWindow(Display* display, const std::string& title)
{
    for (Window window : Orvik::Testing::TopLevelWindows(display))
    {
        XWindowAttributes attributes{};
        if (title == Orvik::Testing::WindowTitle(display, window) &&
            Orvik::Testing::Viewable(display, window, attributes))
        {
            return window;
        }
    }
    return 0;
}

// Waits for the window of that title to show and to have the keyboard focus (30 seconds at most, against a
// hang).
Window AwaitWindow(Display* display, const std::string& title)
{
    // Polls every 10 ms for up to 30 seconds. It returns 0 on a timeout, and callers then skip
    // their keys, leaving the test's own checks to fail.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end)
    {
        if (Window window = FindWindow(display, title))
        {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == window)
            {
                // A further 100 ms passes between the window gaining focus and the first key being
                // sent.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// A user at the screen over a connection of its own, acting while the main loop waits in a modal run.
class CUser
{
public:
    // The thread starts at once. It sets the ignoring X error handler before it opens its own
    // display from the DISPLAY variable.
    explicit CUser(std::function<void(Display*)> act)
        : m_thread(
              [act = std::move(act)]
              {
                  // The user looks at windows that may close between two looks (a panel its own click
                  // answered): a request about a window gone is a miss, not the end of the process.
                  XSetErrorHandler(&Orvik::Testing::IgnoreXError);
                  Display* display = XOpenDisplay(std::getenv("DISPLAY"));
                  // If the display cannot be opened, `act` never runs. The results it would set
                  // keep their starting values, so checks such as `shown` fail.
                  if (display)
                  {
                      act(display);
                      XCloseDisplay(display);
                  }
              })
    {
    }
    // The join makes the end of the enclosing block wait for the user to finish. Values written by
    // `act` may be read only after that.
    ~CUser() { m_thread.join(); }

private:
    std::thread m_thread;
};

class X11DialogsTest : public Orvik::Testing::CXDisplayTest
{
protected:
    // Clears the script's queued answers and shown alerts as well as the recorded inputs, so
    // counts such as AlertsShown() cover this test only.
    void SetUpOnDisplay() override
    {
        Cocoa::Script::Reset();
        Reset();
    }

    // With no titles given, the alert keeps a single button of its own, which both Return and
    // Escape answer as the first button.
    static NSModalResponse RunAlert(const std::string& message, const std::vector<std::string>& buttons)
    {
        id alert = kInit(kAlloc(static_cast<id>(NSAlertClass())));
        kSetMessageText(alert, Str(message.c_str()));
        kSetInformativeText(alert, Str("Some informative text\nwith a second line."));
        for (const std::string& title : buttons)
        {
            kAddButtonWithTitle(alert, Str(title.c_str()));
        }
        NSModalResponse response = kRunModal(alert);
        Release(alert);
        return response;
    }

    // Folders are made before files, so that a name such as "sub/c.preset" can be written inside
    // one. Every call adds to the same temporary folder of the test.
    std::string FolderWith(const std::vector<std::string>& files, const std::vector<std::string>& folders)
    {
        for (const std::string& folder : folders)
        {
            mkdir((m_folder.Path() + "/" + folder).c_str(), 0700);
        }
        for (const std::string& file : files)
        {
            std::ofstream(m_folder.Path() + "/" + file) << "x";
        }
        return m_folder.Path();
    }

    Orvik::Testing::CTemporaryFolder m_folder;
};

TEST_F(X11DialogsTest, AnAlertShowsItsTextAndReturnOrEscapeAnswerIt)
{
    struct Case
    {
        std::vector<std::string> buttons;
        KeySym key;
        NSModalResponse expected;
    };
    // With Save, Cancel and Discard, Return takes the first button, and Escape takes "Cancel", the
    // second, giving NSAlertFirstButtonReturn + 1.
    const Case cases[] = {
        {{}, XK_Return, NSAlertFirstButtonReturn},
        {{}, XK_Escape, NSAlertFirstButtonReturn}, // the only button is also the cancel one
        {{"Save", "Cancel", "Discard"}, XK_Return, NSAlertFirstButtonReturn},
        {{"Save", "Cancel", "Discard"}, XK_Escape, NSAlertFirstButtonReturn + 1},
    };
    for (const Case& c : cases)
    {
        // These are written by the user thread and read only after its block ends.
        size_t colours = 0;
        bool shown = false;
        NSModalResponse response = 0;
        {
            CUser user(
                [&](Display* display)
                {
                    Window window = AwaitWindow(display, "Something happened");
                    shown = window != 0;
                    if (window)
                    {
                        // More than three distinct colours in the alert's pixels is taken as proof
                        // that text was drawn.
                        colours = Orvik::Testing::ColoursIn(display, window);
                        Key(display, c.key);
                    }
                });
            response = RunAlert("Something happened", c.buttons);
        }
        ASSERT_TRUE(shown);
        EXPECT_GT(colours, 3u) << "the alert drew no text";
        EXPECT_EQ(response, c.expected);
        // Once the run has returned, no mapped window of the alert's title remains.
        EXPECT_EQ(FindWindow(m_display, "Something happened"), 0u);
    }
    // The user's alerts are recorded as the script's are; a queued answer still decides, without a window.
    EXPECT_EQ(Cocoa::Script::AlertsShown().size(), 4u);
    // This is the fifth alert. A queued third-button answer returns without a window, and no user
    // thread is needed.
    Cocoa::Script::QueueAlertAnswer(NSAlertFirstButtonReturn + 2);
    EXPECT_EQ(RunAlert("Scripted", {"A", "B", "C"}), NSAlertFirstButtonReturn + 2);
}

TEST_F(X11DialogsTest, TheSavePanelAddsTheExtensionAndAsksBeforeReplacingAFile)
{
    const std::string folder = FolderWith({"old.preset"}, {});
    // Runs a save panel for the test folder while `act` plays the user. The chosen path is stored,
    // or an empty string when the answer is not OK.
    const auto save = [&](const std::function<void(Display*)>& act, std::string* path)
    {
        id panel = objc_msgSend<id>(static_cast<id>(NSSavePanelClass()), sel_registerName("savePanel"));
        kSetTitle(panel, Str("Save Preset As"));
        kSetAllowedFileTypes(panel, Types({"preset"}));
        NSModalResponse response = 0;
        {
            CUser user(act);
            response = kRunForDirectoryFile(panel, Str(folder.c_str()), Str(""));
        }
        *path = response == NSModalResponseOK ? TextOf(kFilename(panel)) : "";
        return response;
    };
    std::string path;
    // Typing "mine" and pressing Return saves under the allowed type, so the panel adds ".preset".
    EXPECT_EQ(save(
                  [](Display* display)
                  {
                      if (AwaitWindow(display, "Save Preset As"))
                      {
                          Type(display, "mine");
                          Key(display, XK_Return);
                      }
                  },
                  &path),
              NSModalResponseOK);
    EXPECT_EQ(path, folder + "/mine.preset");

    // An existing file: the confirmation's default keeps it and the panel stays; Escape then cancels.
    bool asked = false;
    // Typing "old" names the existing "old.preset", which brings up a replace confirmation. Its
    // default button, taken by Return, keeps the file and leaves the panel up, and Escape then
    // cancels it.
    EXPECT_EQ(save(
                  [&](Display* display)
                  {
                      if (AwaitWindow(display, "Save Preset As"))
                      {
                          Type(display, "old");
                          Key(display, XK_Return);
                          // The confirmation's title quotes the file name between curly quotation
                          // marks.
                          asked =
                              AwaitWindow(display, "\u201Cold.preset\u201D already exists. Do you want to "
                                                   "replace it?") != 0;
                          Key(display, XK_Return);
                          if (AwaitWindow(display, "Save Preset As"))
                          {
                              Key(display, XK_Escape);
                          }
                      }
                  },
                  &path),
              NSModalResponseCancel);
    EXPECT_TRUE(asked);
    EXPECT_EQ(path, "");
}

TEST_F(X11DialogsTest, TheOpenPanelListsFoldersFirstHidesHiddenEntriesAndAnswersItsKeys)
{
    // The listing is ".cache" and "sub" as folders first, then "b.preset". Hidden entries are
    // dropped, and "a.txt" is filtered out by the allowed type.
    const std::string folder =
        FolderWith({"b.preset", "a.txt", ".hidden.preset", "sub/c.preset"}, {".cache", "sub"});
    // Runs an open panel for the test folder, allowing only "preset" files, while `act` plays the
    // user.
    const auto open = [&](const std::function<void(Display*)>& act, std::string* path)
    {
        id panel = objc_msgSend<id>(static_cast<id>(NSOpenPanelClass()), sel_registerName("openPanel"));
        kSetTitle(panel, Str("Load Preset"));
        NSModalResponse response = 0;
        {
            CUser user(act);
            response = kRunForDirectoryFileTypes(panel, Str(folder.c_str()), Str(""), Types({"preset"}));
        }
        *path = response == NSModalResponseOK ? TextOf(kFilename(panel)) : "";
        return response;
    };
    std::string path;
    // Down from nothing selects the first entry: the folder "sub" (".cache" is hidden); Return enters it, and
    // its only entry is chosen.
    EXPECT_EQ(open(
                  [](Display* display)
                  {
                      if (AwaitWindow(display, "Load Preset"))
                      {
                          Key(display, XK_Down);
                          Key(display, XK_Return);
                          Key(display, XK_Down);
                          Key(display, XK_Return);
                      }
                  },
                  &path),
              NSModalResponseOK);
    EXPECT_EQ(path, folder + "/sub/c.preset");

    // Backspace goes to the parent folder; typing a name's start selects it.
    EXPECT_EQ(open(
                  [](Display* display)
                  {
                      if (AwaitWindow(display, "Load Preset"))
                      {
                          // Pressing Return with nothing selected leaves the panel open. Down then
                          // Return enters "sub", Backspace goes back to its parent, and typing "b"
                          // selects "b.preset".
                          Key(display, XK_Return); // nothing selected: nothing happens
                          Key(display, XK_Down);
                          Key(display, XK_Return);
                          Key(display, XK_BackSpace);
                          Type(display, "b");
                          Key(display, XK_Return);
                      }
                  },
                  &path),
              NSModalResponseOK);
    EXPECT_EQ(path, folder + "/b.preset");

    // Up from nothing selects the last entry, the only file of the allowed type ("a.txt" is not listed).
    EXPECT_EQ(open(
                  [](Display* display)
                  {
                      if (AwaitWindow(display, "Load Preset"))
                      {
                          Key(display, XK_Up);
                          Key(display, XK_Return);
                      }
                  },
                  &path),
              NSModalResponseOK);
    EXPECT_EQ(path, folder + "/b.preset");

    // Escape cancels; a queued answer decides without a window.
    EXPECT_EQ(open(
                  [](Display* display)
                  {
                      if (AwaitWindow(display, "Load Preset"))
                      {
                          Key(display, XK_Escape);
                      }
                  },
                  &path),
              NSModalResponseCancel);
    Cocoa::Script::QueuePanelAnswer(NSModalResponseOK, "/queued.preset");
    // The queued answer decides the run. The user thread does nothing, and the path comes from the
    // queue.
    EXPECT_EQ(open([](Display*) {}, &path), NSModalResponseOK);
    EXPECT_EQ(path, "/queued.preset");
}

// The Open and Save buttons of a file panel take a path typed in its path field, as Return there does, over
// the entry highlighted in the list; with the field untouched, the list (open) or the name field (save)
// decides. The user highlights "a.preset" first, then types (or not) and clicks the button.
TEST_F(X11DialogsTest, TheButtonOfAFilePanelTakesThePathTypedInItsPathField)
{
    // In the folder listing, "other" comes first, then "a.preset" and "b.preset".
    const std::string folder = FolderWith({"a.preset", "b.preset", "other/c.preset"}, {"other"});
    // The panel's content is its window's; the path field is the top row, the button the bottom-right one.
    constexpr int kPathFieldX = 100, kPathFieldY = 23, kButtonX = 466, kButtonY = 376;
    struct Case
    {
        bool save;
        std::string typedPath; // empty: the path field is left alone
        std::string typedName; // in the save panel's name field, which has the keyboard first
        std::string expected;
    };
    // The open cases check the list's highlighted entry and then a typed path. The save cases
    // check the name field, with the extension added, and then a typed path into another folder.
    const Case cases[] = {
        {false, "", "", folder + "/a.preset"},
        {false, folder + "/other/c.preset", "", folder + "/other/c.preset"},
        {true, "", "mine", folder + "/mine.preset"},
        {true, folder + "/other/new.preset", "", folder + "/other/new.preset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.save ? "save" : "open") + " typing \"" + c.typedPath + "\"");
        const std::string title = c.save ? "Save It" : "Open It";
        id panel = c.save
                       ? objc_msgSend<id>(static_cast<id>(NSSavePanelClass()), sel_registerName("savePanel"))
                       : objc_msgSend<id>(static_cast<id>(NSOpenPanelClass()), sel_registerName("openPanel"));
        kSetTitle(panel, Str(title.c_str()));
        kSetAllowedFileTypes(panel, Types({"preset"}));
        bool shown = false;
        bool closed = false;
        NSModalResponse response = 0;
        {
            CUser user(
                [&](Display* display)
                {
                    const Window window = AwaitWindow(display, title);
                    shown = window != 0;
                    if (!shown)
                    {
                        return;
                    }
                    if (!c.save)
                    {
                        // "other/", then "a.preset".
                        Key(display, XK_Down);
                        // For open panels, two Downs move the highlight past "other/" onto
                        // "a.preset", so that a typed path must win over the highlighted entry.
                        Key(display, XK_Down);
                    }
                    Type(display, c.typedName);
                    if (!c.typedPath.empty())
                    {
                        // The user clicks into the path field, presses A with Super held, and then
                        // types the path.
                        ClickIn(display, window, kPathFieldX, kPathFieldY);
                        const KeyCode command = XKeysymToKeycode(display, XK_Super_L);
                        XTestFakeKeyEvent(display, command, True, CurrentTime);
                        Key(display, XK_a);
                        XTestFakeKeyEvent(display, command, False, CurrentTime);
                        Type(display, c.typedPath);
                    }
                    ClickIn(display, window, kButtonX, kButtonY);
                    // Waits up to 30 seconds for the panel's window to go, which shows that the
                    // button answered the panel.
                    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                    while (!(closed = FindWindow(display, title) == 0) &&
                           std::chrono::steady_clock::now() < end)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    // A panel the button left open is cancelled, so that the test goes on.
                    if (!closed)
                    {
                        // Escape ends the run, so the assertions report the failure instead of the
                        // test hanging.
                        Key(display, XK_Escape);
                    }
                });
            response =
                c.save ? kRunForDirectoryFile(panel, Str(folder.c_str()), Str(""))
                       : kRunForDirectoryFileTypes(panel, Str(folder.c_str()), Str(""), Types({"preset"}));
        }
        ASSERT_TRUE(shown);
        EXPECT_TRUE(closed) << "the button left the panel open";
        EXPECT_EQ(response, NSModalResponseOK);
        // The filename is read only for an OK answer. Otherwise the empty string is compared, and
        // that fails against the expected path.
        EXPECT_EQ(response == NSModalResponseOK ? TextOf(kFilename(panel)) : "", c.expected);
    }
}

} // namespace

namespace
{

// Holds the title last recorded by Pick. Being function-local, it is built on first use.
std::string& Picked()
{
    static std::string picked;
    return picked;
}

// The method that the submenu items send as their action. It stores the sender's title.
void Pick(id, SEL, id item)
{
    Picked() = TextOf(objc_msgSend<id>(item, sel_registerName("title")));
}

// Records the title of the item whose action it receives.
id PickTarget()
{
    // The class is registered and its one instance made on the first call only. A class name can
    // be registered just once in a process.
    static id target = []
    {
        Class c = objc_allocateClassPair(NSObjectClass(), "TestPickTarget", 0);
        class_addMethod(c, sel_registerName("picked:"), imp_implementationWithFunction(Pick), "v@:@");
        objc_registerClassPair(c);
        return class_createInstance(c, 0);
    }();
    return target;
}

// The shown menu's X window, once it is another than `before` and viewable.
Window AwaitMenu(Display* display, Window before)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end)
    {
        auto window = static_cast<Window>(NSMenuX11Window());
        XWindowAttributes attributes{};
        if (window && window != before && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// If XGetWindowAttributes fails, the zero-filled attributes are returned, so their map state never
// reads as viewable.
XWindowAttributes AttributesOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes;
}

} // namespace

TEST_F(X11DialogsTest, MenusAnswerTheirKeysAndOpenSubmenusBesideTheirItemsKeepingTheParent)
{
    id window = NewWindow(200, 100);
    id popUp = AddTo(kContentView(window), NewView(NSPopUpButtonClass(), NSMakeRect(20, 40, 120, 24)));
    for (const char* title : {"First", "Second", "Third"})
    {
        kAddItemWithTitle(popUp, Str(title));
    }
    id menu = objc_msgSend<id>(popUp, sel_registerName("menu"));
    id submenu = kInit(kAlloc(static_cast<id>(NSMenuClass())));
    for (const char* title : {"Inner A", "Inner B"})
    {
        id item =
            objc_msgSend<id, id, SEL, id>(submenu, sel_registerName("addItemWithTitle:action:keyEquivalent:"),
                                          Str(title), sel_registerName("picked:"), Str(""));
        objc_msgSend<void, id>(item, sel_registerName("setTarget:"), PickTarget());
    }
    // The submenu hangs on "Second", the item at index 1. Its items target the pick recorder
    // instead of the pop-up.
    objc_msgSend<void, id, id>(menu, sel_registerName("setSubmenu:forItem:"), submenu,
                               objc_msgSend<id, NSInteger>(menu, sel_registerName("itemAtIndex:"), 1));
    Release(submenu);
    kMakeKeyAndOrderFront(window, nullptr);

    // Up in the freshly opened menu selects the last entry; Return chooses it.
    {
        CUser user(
            [](Display* display)
            {
                if (AwaitMenu(display, 0))
                {
                    Key(display, XK_Up);
                    Key(display, XK_Return);
                }
            });
        // performClick: opens the menu and blocks until it closes, while the user thread answers
        // it.
        kPerformClick(popUp, nullptr);
    }
    // In the freshly opened menu, Up selected "Third", the last item, so the pop-up's index is 2.
    EXPECT_EQ(kIndexOfSelectedItem(popUp), 2);

    // Hovering the item with the submenu opens it beside the item, the menu staying open; the keys then
    // move in the submenu.
    bool parentStayed = false;
    int parentRight = 0;
    int submenuLeft = 0;
    {
        CUser user(
            [&](Display* display)
            {
                Window parent = AwaitMenu(display, 0);
                if (!parent)
                {
                    return;
                }
                XWindowAttributes outer = AttributesOf(display, parent);
                // The middle of the second of three equal rows.
                const int row = (outer.height - 2) / 3;
                XTestFakeMotionEvent(display, DefaultScreen(display), outer.x + outer.width / 2,
                                     outer.y + 1 + row + row / 2, CurrentTime);
                XSync(display, False);
                // The submenu counts only as a new mapped menu window different from the parent's.
                Window inner = AwaitMenu(display, parent);
                if (!inner)
                {
                    return;
                }
                parentStayed = AttributesOf(display, parent).map_state == IsViewable;
                parentRight = outer.x + outer.width;
                submenuLeft = AttributesOf(display, inner).x;
                // Two Downs reach "Inner B", and Return sends its action to the pick recorder.
                Key(display, XK_Down);
                Key(display, XK_Down);
                Key(display, XK_Return);
            });
        kPerformClick(popUp, nullptr);
    }
    EXPECT_TRUE(parentStayed);
    EXPECT_NEAR(submenuLeft, parentRight, 2);
    EXPECT_EQ(Picked(), "Inner B");
    // An item of a submenu is no choice among the pop-up's own items.
    EXPECT_EQ(kIndexOfSelectedItem(popUp), 2);
    kClose(window);
    Release(window);
}

TEST_F(X11DialogsTest, AModifierKeyAloneArrivesAsAFlagsChange)
{
    // The vector is static because the method is a captureless lambda turned into a function
    // pointer, which can reach statics but not locals. It is cleared in case of an earlier run.
    static std::vector<NSUInteger> flags;
    flags.clear();
    // The subclass is made once per process, since objc_allocateClassPair cannot register the same
    // name twice.
    static Class cls = []
    {
        Class c = objc_allocateClassPair(NSWindowClass(), "TestFlagsWindow", 0);
        class_addMethod(
            c, sel_registerName("flagsChanged:"), imp_implementationWithFunction(+[](id, SEL, id event) {
                flags.push_back(objc_msgSend<NSUInteger>(event, sel_registerName("modifierFlags")));
            }),
            "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    id window = NewWindow(60, 40, cls);
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Pumps the main loop in 20 ms slices until the window is mapped, so that the focus can be set
    // on it.
    while (AttributesOf(m_display, xwindow).map_state != IsViewable && std::chrono::steady_clock::now() < end)
    {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
    }
    XSetInputFocus(m_display, xwindow, RevertToParent, CurrentTime);
    KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // Shift is pressed and released with no other key. This must arrive as two flagsChanged:
    // calls, the first with Shift set and the second with it cleared.
    XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    XSync(m_display, False);
    end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (flags.size() < 2 && std::chrono::steady_clock::now() < end)
    {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
    }
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0] & NSEventModifierFlagShift, NSEventModifierFlagShift);
    EXPECT_EQ(flags[1] & NSEventModifierFlagShift, 0u);
    kClose(window);
    Release(window);
}

TEST_F(X11DialogsTest, AClickInAnEmbeddedViewTakesTheKeyboardFocusAndClosingGivesItBack)
{
    // This plain X window stands for a foreign host that holds the keyboard focus before the view
    // is embedded in it.
    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 300, 300, 120, 80, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    XSetInputFocus(m_display, host, RevertToParent, CurrentTime);
    XSync(m_display, False);
    id view = NSViewCreateInX11Window(host);
    ASSERT_NE(view, nullptr);
    id window = objc_msgSend<id>(view, sel_registerName("window"));
    Window ours = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Pumps the main loop until the embedded view's own X window exists and is mapped, or 30
    // seconds have passed.
    while (std::chrono::steady_clock::now() < end &&
           (!(ours = static_cast<Window>(NSWindowX11Window(window))) ||
            AttributesOf(m_display, ours).map_state != IsViewable))
    {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
    }
    ASSERT_NE(ours, 0u);
    const auto focus = [&]
    {
        Window current = 0;
        int revert = 0;
        XGetInputFocus(m_display, &current, &revert);
        return current;
    };
    // A left click in the embedded window must move the X input focus from the host to it.
    Orvik::Testing::MovePointerTo(m_display, ours, 10, 10);
    Orvik::Testing::PressLeftButton(m_display, true);
    Orvik::Testing::PressLeftButton(m_display, false);
    end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (focus() != ours && std::chrono::steady_clock::now() < end)
    {
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
    }
    EXPECT_EQ(focus(), ours);
    kClose(window);
    // After the close, the loop runs briefly and XSync flushes, then the focus must be the host's
    // again. The host is destroyed last.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.1, false);
    XSync(m_display, False);
    EXPECT_EQ(focus(), host);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

TEST_F(X11DialogsTest, ATooltipShowsBesideTheRestingPointerAndGoesOnLeaveOrClick)
{
    id window = NewWindow(200, 120);
    id view = AddTo(kContentView(window), NewView(NSViewClass(), NSMakeRect(20, 20, 80, 60)));
    objc_msgSend<NSInteger, NSRect, id, void*>(view, sel_registerName("addToolTipRect:owner:userData:"),
                                               NSMakeRect(0, 0, 80, 60), Str("Depth of the sweep"), nullptr);
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    // Pumps the main loop in 20 ms slices until `done` holds or 30 seconds pass. It returns
    // `done()` once more, so that callers can assert on it.
    const auto runUntil = [](const std::function<bool()>& done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return AttributesOf(m_display, xwindow).map_state == IsViewable; }));
    // Over the view (rows from the top: 120 - 20 - 60 = 40 to 100), resting.
    for (const auto& [what, leave] :
         std::vector<std::pair<const char*, std::function<void()>>>{
             {"leaving", [&] { Orvik::Testing::MovePointerTo(m_display, xwindow, 150, 20); }},
             {"clicking", [&]
              {
                  // The click happens at the resting point, inside the view.
                  Orvik::Testing::PressLeftButton(m_display, true);
                  Orvik::Testing::PressLeftButton(m_display, false);
              }}})
    {
        // Two small moves inside the view's area, then a rest, which is how the tip is made to
        // show.
        Orvik::Testing::MovePointerTo(m_display, xwindow, 50, 60);
        Orvik::Testing::MovePointerTo(m_display, xwindow, 52, 62);
        ASSERT_TRUE(runUntil([] { return NSToolTipX11Window() != 0; })) << what;
        auto tip = static_cast<Window>(NSToolTipX11Window());
        char* name = nullptr;
        ASSERT_TRUE(XFetchName(m_display, tip, &name));
        EXPECT_STREQ(name, "Depth of the sweep");
        XFree(name);
        // Beside the pointer.
        int pointerX = 0;
        int pointerY = 0;
        Window child = 0;
        // Converts the resting point to root coordinates. The tip window's position must lie
        // within 30 pixels of it on each axis.
        XTranslateCoordinates(m_display, xwindow, DefaultRootWindow(m_display), 52, 62, &pointerX, &pointerY,
                              &child);
        XWindowAttributes attributes = AttributesOf(m_display, tip);
        EXPECT_NEAR(attributes.x, pointerX, 30) << what;
        EXPECT_NEAR(attributes.y, pointerY, 30) << what;
        // Either leaving, by moving to (150, 20) right of the view, or clicking must take the tip
        // down, so that the loop can show it again for the next case.
        leave();
        EXPECT_TRUE(runUntil([] { return NSToolTipX11Window() == 0; })) << what;
    }
    kClose(window);
    Release(window);
}
