/*
 * Tests the platform services layer: the system opener, shared native cursors, the system cursor
 * table, colours, mouse position, the preferences folder, window and view helpers, and string
 * creation. The opener tests point SetSystemOpener at small shell scripts written into a temporary
 * folder, and the fixture resets the opener when each test ends. The cursor tests register a
 * runtime NSObject subclass whose dealloc bumps a global counter, so each release of a native
 * object can be counted. Where results arrive later, a test spins the run loop until they show or
 * a time guard runs out.
 */
#include "gui/osx/SystemServices.h"
#include "gui/Cursor.h"
#include "gui/ResourcesManager.h"
#include "gui/osx/OSXGUIUtils.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "tests/gui/CocoaFixtures.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;

// Reads the whole file in one pass through its stream buffer; the tests use it to read what the
// scripts wrote.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A stand-in opener that writes its argument count and arguments, one a line, and exits with a given status.
std::string WriteOpener(const std::string& folder, int status)
{
    // The status is part of the name, so scripts with different exit statuses can sit in one
    // folder.
    std::string path = folder + "/opener-" + std::to_string(status);
    std::ofstream script(path);
    // The script writes $# first and then each argument on its own line, so reading back
    // "1\n<text>\n" proves that the text came through verbatim and as exactly one argument.
    script << "#!/bin/sh\n"
           << "out='" << folder << "/arguments'\n"
           << "echo \"$#\" > \"$out\"\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
           << "exit " << status << "\n";
    script.close();
    // Without the owner's execute bit the opener could not be launched at all.
    chmod(path.c_str(), 0700);
    return path;
}

class OpenWithSystemTest : public ::testing::Test
{
protected:
    // Without this reset, later tests would keep launching a script from a folder that is deleted
    // along with this fixture.
    ~OpenWithSystemTest() override { SetSystemOpener(nullptr); }
    Orvik::Testing::CTemporaryFolder m_folder{"orvik-gui-open"};
};

TEST_F(OpenWithSystemTest, TheTextReachesTheOpenerAsOneArgumentWithoutAShell)
{
    // Every path below is built on the folder, so an empty path would make the checks meaningless.
    ASSERT_FALSE(m_folder.Path().empty());
    SetSystemOpener(WriteOpener(m_folder.Path(), 0).c_str());
    std::string planted = m_folder.Path() + "/planted";
    // Each text holds shell metacharacters (quotes, ;, $( ), backticks, $HOME, |, >, &). If a
    // shell parsed any of them, the argument count would change or the touch commands would create
    // the planted file.
    const std::string texts[] = {
        "\"quoted\" name; touch " + planted,
        "a b $(touch " + planted + ") `touch " + planted + "` $HOME \\ 'single'",
        "/path with spaces/manual.pdf",
        "https://example.org/?a=1&b=2|x>y",
    };
    for (const std::string& text : texts)
    {
        ASSERT_TRUE(OpenWithSystem(text.c_str())) << text;
        EXPECT_EQ(ReadFile(m_folder.Path() + "/arguments"), "1\n" + text + "\n");
        EXPECT_FALSE(std::filesystem::exists(planted)) << text;
    }
}

// A nonzero exit, a missing opener and a null text all give false. The arguments file shows the
// failing script did run, so the false comes from its exit status of 3.
TEST_F(OpenWithSystemTest, FailuresOfTheOpenerAreReported)
{
    SetSystemOpener(WriteOpener(m_folder.Path(), 3).c_str());
    EXPECT_FALSE(OpenWithSystem("document.pdf"));
    EXPECT_EQ(ReadFile(m_folder.Path() + "/arguments"), "1\ndocument.pdf\n");
    SetSystemOpener((m_folder.Path() + "/no-such-opener").c_str());
    EXPECT_FALSE(OpenWithSystem("document.pdf"));
    SetSystemOpener(WriteOpener(m_folder.Path(), 0).c_str());
    EXPECT_FALSE(OpenWithSystem(nullptr));
}

// An opener that shows what it opened in the foreground (a browser started without a desktop) runs until
// the user closes it: the call answers while it still runs, and leaves it running.
TEST_F(OpenWithSystemTest, AnOpenerThatKeepsRunningCountsAsOpenedWithoutBeingWaitedFor)
{
    const std::string path = m_folder.Path() + "/lasting-opener";
    std::ofstream script(path);
    // The script records its own PID and then execs sleep, which keeps that PID, so the recorded
    // number is the process that is still running.
    script << "#!/bin/sh\necho $$ > '" << m_folder.Path() << "/pid'\nexec sleep 600\n";
    script.close();
    chmod(path.c_str(), 0700);
    SetSystemOpener(path.c_str());
    EXPECT_TRUE(OpenWithSystem("https://example.org/"));
    // A missing or empty pid file makes atoi return 0, which the next assertion catches.
    const pid_t opener = std::atoi(ReadFile(m_folder.Path() + "/pid").c_str());
    ASSERT_GT(opener, 0);
    // Signal 0 only checks that the process exists; it sends nothing.
    EXPECT_EQ(kill(opener, 0), 0) << "the opener still runs";
    // Ends the sleep here, since the call leaves it running.
    kill(opener, SIGKILL);
}

// An opener that gives up only after the wait (xdg-open without a viewer takes over a second to fail) is
// told of all the same: the box shows from the calling thread's run loop when the opener ends, which the
// call never waited for; an opener that ends well late shows none.
TEST_F(OpenWithSystemTest, AnOpenerThatFailsAfterTheWaitShowsTheBoxWhenItEnds)
{
    // Each opener runs until the test lets it end, so it is still running when the call's moment is over,
    // however slow the machine.
    auto gatedOpener = [this](const std::string& name, int status)
    {
        const std::string gate = m_folder.Path() + "/" + name + ".gate";
        // A FIFO makes the script's read block until a writer opens the pipe and writes a line, so
        // the test decides when each opener exits.
        EXPECT_EQ(mkfifo(gate.c_str(), 0600), 0);
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream script(path);
        script << "#!/bin/sh\nread line < '" << gate << "'\nexit " << status << "\n";
        script.close();
        chmod(path.c_str(), 0700);
        return std::make_pair(path, gate);
    };
    // Opening the gate for writing waits for the opener to be reading it.
    auto release = [](const std::string& gate) { std::ofstream(gate) << "go" << std::endl; };
    // Clears any scripted state and queues one alert answer, because exactly one box is expected
    // to show.
    Cocoa::Script::Reset();
    Cocoa::Script::QueueAlertAnswer(NSAlertFirstButtonReturn);
    const auto success = gatedOpener("late-success", 0);
    const auto failure = gatedOpener("late-failure", 4);
    SetSystemOpener(success.first.c_str());
    // The message and title texts only matter if the opener fails later; both calls still return
    // true because neither opener has exited.
    EXPECT_TRUE(OpenWithSystem("first.pdf", nullptr, "Could not open first.pdf", "Error"));
    SetSystemOpener(failure.first.c_str());
    EXPECT_TRUE(OpenWithSystem("second.pdf", nullptr, "Could not open second.pdf", "Error"));
    EXPECT_TRUE(Cocoa::Script::AlertsShown().empty()) << "both calls answered while their openers ran";
    release(success.second);
    release(failure.second);

    // The second opener ends after the first: once its box shows, the first one's end was read too.
    const Cocoa::CFAbsoluteTime guard = Cocoa::CFAbsoluteTimeGetCurrent() + 30;
    while (Cocoa::Script::AlertsShown().empty() && Cocoa::CFAbsoluteTimeGetCurrent() < guard)
        Cocoa::CFRunLoopRunInMode(Cocoa::kCFRunLoopDefaultMode, 0.05, false);
    const auto& shown = Cocoa::Script::AlertsShown();
    // Only the opener that exits with status 4 shows a box; the one that exits with 0 shows none.
    // The fourth argument becomes the alert's message and the third its informative text.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Error");
    EXPECT_EQ(shown[0].informative, "Could not open second.pdf");
    // Clears the recorded alerts and queued answers so they do not leak into later tests.
    Cocoa::Script::Reset();
}

// Native cursors whose deallocation is counted.
int g_cursorDeallocs = 0;

// Installed as the counted class's dealloc. After counting, it forwards to NSObject's dealloc
// through objc_msgSendSuper; without that the object would never actually be freed.
void CountDealloc(Cocoa::id self, Cocoa::SEL sel)
{
    ++g_cursorDeallocs;
    Cocoa::objc_super super{self, Cocoa::NSObjectClass()};
    Cocoa::objc_msgSendSuper<void>(&super, sel);
}

Cocoa::id NewCountedObject()
{
    // The static initialiser builds the class once per process, because a second
    // objc_allocateClassPair with the same name would fail. "v@:" is the type encoding for a void
    // method taking self and a selector.
    static Cocoa::Class cls = []
    {
        Cocoa::NSApplicationLoad();
        Cocoa::Class made = Cocoa::objc_allocateClassPair(Cocoa::NSObjectClass(), "GUITestCountedCursor", 0);
        Cocoa::class_addMethod(made, Cocoa::sel_registerName("dealloc"),
                               Cocoa::imp_implementationWithFunction(&CountDealloc), "v@:");
        Cocoa::objc_registerClassPair(made);
        return made;
    }();
    // Returns the +1 reference from alloc/init. The tests never release it themselves, so any
    // dealloc they count comes from the cursor code.
    return OSX::kInit(OSX::kAlloc(ClassObject(cls)));
}

TEST(CursorTest, TheNativeCursorIsReleasedOnceAfterTheLastShareInAnyOrder)
{
    // next_permutation walks all 24 orders of destroying the original and its three clones,
    // checking that the order never changes the outcome.
    std::vector<int> order = {0, 1, 2, 3};
    do
    {
        g_cursorDeallocs = 0;
        Cocoa::id native = NewCountedObject();
        std::vector<std::unique_ptr<ICursor>> cursors;
        cursors.emplace_back(new CCursor(native));
        for (int i = 0; i < 3; ++i)
        {
            // Each clone is made from the previous cursor, so the share count of 4 shows that
            // clones of clones join the same share.
            cursors.emplace_back(cursors[i]->Clone());
        }
        EXPECT_EQ(dynamic_cast<CCursor*>(cursors[0].get())->GetShareCount(), 4);
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ(cursors[order[i]]->GetNativeCursor(), native);
            EXPECT_EQ(g_cursorDeallocs, 0);
            cursors[order[i]].reset();
        }
        EXPECT_EQ(g_cursorDeallocs, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

// SetNativeCursor takes first out of the share: it alone holds the new object (count 1), while the
// clone keeps the old one. The old object is freed only when the clone goes, and the new one lives
// on in first.
TEST(CursorTest, SettingANativeCursorLeavesTheOtherShares)
{
    g_cursorDeallocs = 0;
    CCursor first(NewCountedObject());
    std::unique_ptr<ICursor> clone(first.Clone());
    Cocoa::id other = NewCountedObject();
    first.SetNativeCursor(other);
    EXPECT_EQ(first.GetNativeCursor(), other);
    EXPECT_EQ(first.GetShareCount(), 1);
    EXPECT_NE(clone->GetNativeCursor(), other);
    EXPECT_EQ(g_cursorDeallocs, 0);
    clone.reset();
    EXPECT_EQ(g_cursorDeallocs, 1);
    CCursor empty(nullptr);
    // Calls Clone through a const reference; cloning a cursor with no native object yields another
    // with none.
    std::unique_ptr<ICursor> emptyClone(static_cast<const CCursor&>(empty).Clone());
    EXPECT_EQ(emptyClone->GetNativeCursor(), nullptr);
}

TEST(CursorTest, SystemCursorIdsMapToTheirNativeCursors)
{
    struct Case
    {
        int id;
        const char* selector;
    };
    // Ids 14 and -1 fall back to the arrow cursor like the other unmapped ids, so out-of-range ids
    // still get a valid selector.
    const Case cases[] = {
        {0, "arrowCursor"},
        {1, "pointingHandCursor"},
        {2, "crosshairCursor"},
        {3, "arrowCursor"},
        {4, "resizeUpCursor"},
        {5, "resizeLeftRightCursor"},
        {6, "resizeLeftRightCursor"},
        {7, "resizeUpDownCursor"},
        {8, "arrowCursor"},
        {9, "arrowCursor"},
        {10, "operationNotAllowedCursor"},
        {11, "arrowCursor"},
        {12, "IBeamCursor"},
        {13, "openHandCursor"},
        {14, "arrowCursor"},
        {-1, "arrowCursor"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetSystemCursorSelectorName(c.id), c.selector) << c.id;
    }
    // Loading a cursor from a file gives null whatever the path.
    EXPECT_EQ(CResourcesManager::Instance().LoadCursorFile("/any/cursor.cur"), nullptr);
    // Without a platform cursor the manager gives none.
    std::unique_ptr<ICursor> cursor(CResourcesManager::Instance().CreateSystemCursor(1));
    if (!Cocoa::objc_getClass("NSCursor"))
    {
        EXPECT_EQ(cursor, nullptr);
    }
    EXPECT_NE(CResourcesManager::Instance().GetFontManager(), nullptr);
    // Instance returns the same object on every call.
    EXPECT_EQ(&CResourcesManager::Instance(), &CResourcesManager::Instance());
}

TEST(SystemServicesTest, NeutralAnswersForUnknownColoursAndObjects)
{
    // Unknown colour ids and a null colour object answer 0; the calls with null arguments only
    // need to return without crashing.
    EXPECT_EQ(GetSystemColor(3), 0u);
    EXPECT_EQ(GetSystemColor(-1), 0u);
    EXPECT_EQ(GetColorBytes(nullptr), 0u);
    SetNativeCursor(nullptr);
    ShowErrorMessage(nullptr, nullptr, nullptr);
}

TEST(SystemServicesTest, TheMousePositionCountsFromTheTopOfTheMainScreen)
{
    Cocoa::NSApplicationLoad();
    // Cocoa measures y upward from the bottom while GetMouseScreenPosition counts rows down from
    // the top: Cocoa y = kScreenHeight - 1 is row 0, and Cocoa y = 0 is row kScreenHeight - 1.
    Cocoa::NSEventSetMouseLocation(Cocoa::NSMakePoint(10, Cocoa::kScreenHeight - 1));
    EXPECT_EQ(GetMouseScreenPosition().x, 10);
    EXPECT_EQ(GetMouseScreenPosition().y, 0);
    Cocoa::NSEventSetMouseLocation(Cocoa::NSMakePoint(0, 0));
    EXPECT_EQ(GetMouseScreenPosition().y, Cocoa::kScreenHeight - 1);
}

TEST(SystemServicesTest, ThePreferencesFolderFollowsTheConfigurationHome)
{
    Orvik::Testing::CScopedVariable config("XDG_CONFIG_HOME", "/tmp/orvik-config");
    char* folder = nullptr;
    // The folder comes back as a new[] buffer filled from XDG_CONFIG_HOME, which the caller must
    // free with delete[].
    GetUserPreferencesFolder(folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_STREQ(folder, "/tmp/orvik-config");
    delete[] folder;
}

TEST(SystemServicesTest, ForeignWindowsAndViewsAreHandledDirectly)
{
    id window = NewWindow(100, 100);
    EXPECT_TRUE(IsWindowOpaque(window));
    // Any alpha below 1 makes the window count as not opaque; the window's alphaValue reads back
    // the value that was set.
    SetWindowOpacity(window, 0.25f);
    EXPECT_FALSE(IsWindowOpaque(window));
    EXPECT_FLOAT_EQ(static_cast<float>(OSX::kAlphaValue(window)), 0.25f);

    id content = OSX::kContentView(window);
    id parent = AddTo(content, NewView(NSMakeRect(0, 0, 60, 60)));
    id view = AddTo(content, NewView(NSMakeRect(5, 5, 10, 10)));
    Core::C2DPoint position = GetViewPosition(view);
    // Moving the view under another parent keeps its toolkit y position, even though the Cocoa
    // origin may change.
    SetNativeParent(view, parent);
    EXPECT_EQ(OSX::kSuperview(view), parent);
    EXPECT_EQ(GetViewPosition(view).y, position.y);

    // Going to the screen and back through ScreenToViewPoint has to return the starting point (2,
    // 3).
    Core::C2DPoint point = ViewToScreen(view, Core::C2DPoint(2, 3));
    ScreenToViewPoint(view, point);
    EXPECT_EQ(point.x, 2);
    EXPECT_EQ(point.y, 3);
    // The window is closed and then released, because NewWindow hands back an owned reference.
    OSX::kClose(window);
    OSX::kRelease(window);
}

TEST(SystemServicesTest, StringsFromNullTextsAreEmpty)
{
    // A null text gives an empty string rather than null; both strings are owned by the caller and
    // released.
    id empty = CreateNSString(nullptr);
    EXPECT_EQ(OSX::kLength(empty), 0u);
    OSX::kRelease(empty);
    id text = CreateNSString("ab");
    EXPECT_EQ(OSX::kLength(text), 2u);
    OSX::kRelease(text);
}

} // namespace
} // namespace Orvik::GUI
