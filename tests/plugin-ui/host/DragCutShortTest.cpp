#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/host/OwnXServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A drag that the editor's close cuts short: the user holds the Depth knob and has moved it when the host
// closes the editor, or when the X server goes away and the host then closes it. The drag is the user's own
// step all the same: once the editor is open again, Undo returns Depth to its value before the drag and Redo
// brings the dragged value back, and the host heard one gesture. The user acts on the screen (Xvfb with
// XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard of Depth: gestures begun and ended, and automated values.
std::atomic<int> g_cutBegins{0};
std::atomic<int> g_cutEnds{0};
std::atomic<int> g_cutAutomated{0};

VstIntPtr CutHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (index == kDepth && opcode == audioMasterBeginEdit)
        g_cutBegins.fetch_add(1);
    if (index == kDepth && opcode == audioMasterEndEdit)
        g_cutEnds.fetch_add(1);
    if (index == kDepth && opcode == audioMasterAutomate)
        g_cutAutomated.fetch_add(1);
    return 0;
}

void ResetCutHeard()
{
    g_cutBegins.store(0);
    g_cutEnds.store(0);
    g_cutAutomated.store(0);
}

// Waits until the condition holds (true) or the hang guard is met (false), while the host hands over what the
// editor asked of it: a host thread of the test's own, or the caller's idle calls.
using CutWait = std::function<bool(const std::function<bool()>&)>;

// The wait of a host that idles the editor from the calling thread.
CutWait CutIdling(AEffect* effect)
{
    return [effect](const std::function<bool()>& done) { return IdleUntil(effect, done); };
}

// A 20 x 20 square of the editor's pixels around a point: how a button shows (enabled or not); nothing
// before the editor's first picture.
std::vector<unsigned long> CutShown(Display* display, Window editor, int x, int y)
{
    return Orvik::Testing::DrawnSquare(display, editor, x, y, 20);
}

// How the editor's Undo and Redo buttons show once it has drawn them; false when it never does.
bool DrawnUndoAndRedo(Display* display, Window editor, const CutWait& wait, std::vector<unsigned long>& undo,
                      std::vector<unsigned long>& redo)
{
    return wait(
        [&]
        {
            undo = CutShown(display, editor, kUndoButtonX, kUndoRedoY);
            redo = CutShown(display, editor, kRedoButtonX, kUndoRedoY);
            return !undo.empty() && !redo.empty();
        });
}

// The user presses on the Depth knob and drags it up, and keeps the button held; over once the host heard
// a value of each move.
bool PressAndDragDepth(Display* display, Window host, const CutWait& wait)
{
    Orvik::Testing::MovePointerTo(display, host, kDepthKnobX, kGainKnobY);
    Orvik::Testing::PressLeftButton(display, true);
    for (int move = 1; move <= 4; ++move)
    {
        const int heard = g_cutAutomated.load();
        Orvik::Testing::MovePointerTo(display, host, kDepthKnobX, kGainKnobY - 10 * move);
        if (!wait([&] { return g_cutAutomated.load() > heard; }))
            return false;
    }
    return g_cutBegins.load() == 1;
}

// With the editor open again: the user clicks Undo once it shows enabled, then Redo once it does. True when
// Undo returned Depth to `before` and Redo to `dragged`.
bool UndoAndRedoTheDrag(Display* display, Window host, AEffect* effect, float before, float dragged,
                        const std::vector<unsigned long>& undoDisabled,
                        const std::vector<unsigned long>& redoDisabled, const CutWait& wait)
{
    const Window editor = Orvik::Testing::FirstChildOf(display, host);
    auto depth = [effect] { return effect->getParameter(effect, kDepth); };
    if (!wait([&] { return CutShown(display, editor, kUndoButtonX, kUndoRedoY) != undoDisabled; }))
    {
        ADD_FAILURE() << "Undo is disabled after the editor opened again";
        return false;
    }
    Orvik::Testing::MovePointerTo(display, host, kUndoButtonX, kUndoRedoY);
    Orvik::Testing::PressLeftButton(display, true);
    Orvik::Testing::PressLeftButton(display, false);
    if (!wait([&] { return depth() == before; }))
    {
        ADD_FAILURE() << "Undo left Depth at " << depth() << ", not at " << before;
        return false;
    }
    if (!wait([&] { return CutShown(display, editor, kRedoButtonX, kUndoRedoY) != redoDisabled; }))
    {
        ADD_FAILURE() << "Redo is disabled after the Undo";
        return false;
    }
    Orvik::Testing::MovePointerTo(display, host, kRedoButtonX, kUndoRedoY);
    Orvik::Testing::PressLeftButton(display, true);
    Orvik::Testing::PressLeftButton(display, false);
    if (!wait([&] { return depth() == dragged; }))
    {
        ADD_FAILURE() << "Redo left Depth at " << depth() << ", not at " << dragged;
        return false;
    }
    return true;
}

class DragCutShortTest : public ::testing::Test,
                         public ::testing::WithParamInterface<const char*>,
                         protected CScreenHost
{
protected:
    void SetUp() override
    {
        ResetCutHeard();
        if (const char* skip = StartScreenHost(GetParam()))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&CutHostCallback);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        if (m_effect != nullptr && m_host)
        {
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        StopScreenHost();
    }

    // The host thread idles the open editor.
    static bool WaitOnHostThread(const std::function<bool()>& done) { return WaitFor(done); }

    AEffect* m_effect = nullptr;
};

// The host closes the editor while the user holds the knob; the user lets go, and the host opens the editor
// again.
TEST_P(DragCutShortTest, ADragTheHostsCloseCutShortIsUndoneAndRedone)
{
    const Window window = NewHostWindow(20, 20);
    ASSERT_TRUE(OpenEditorShown(m_effect, window));
    const Window editor = Orvik::Testing::FirstChildOf(m_display, window);
    std::vector<unsigned long> undoDisabled;
    std::vector<unsigned long> redoDisabled;
    ASSERT_TRUE(DrawnUndoAndRedo(m_display, editor, WaitOnHostThread, undoDisabled, redoDisabled));
    const float before = m_effect->getParameter(m_effect, kDepth);
    ASSERT_TRUE(PressAndDragDepth(m_display, window, WaitOnHostThread)) << "the host heard no drag";

    m_host->Dispatch(m_effect, effEditClose);
    Orvik::Testing::PressLeftButton(m_display, false);
    const float dragged = m_effect->getParameter(m_effect, kDepth);
    ASSERT_NE(dragged, before);
    ASSERT_TRUE(WaitFor([] { return g_cutEnds.load() == 1; })) << "the host never heard the gesture end";
    ASSERT_TRUE(OpenEditorShown(m_effect, window));

    EXPECT_TRUE(UndoAndRedoTheDrag(m_display, window, m_effect, before, dragged, undoDisabled, redoDisabled,
                                   WaitOnHostThread));
    EXPECT_EQ(g_cutBegins.load(), 1);
    EXPECT_EQ(g_cutEnds.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, DragCutShortTest, ::testing::Values("ChorusStereo", "ChorusMono"));

// The host's whole run on a server of its own: the user holds the Depth knob and has dragged it when the
// server dies; the host closes the editor, the server comes back on the same number, the host opens the
// editor in a new window there and the user clicks Undo, then Redo. Each failing step ends the process with
// its own status.
[[noreturn]] void CutServerLostHost(const std::string& library)
{
    std::unique_ptr<COwnXServer> server = StartServerFarUp();
    setenv("DISPLAY", server->Name().c_str(), 1);
    XSetErrorHandler(&Orvik::Testing::IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !Orvik::Testing::HasXTest(display))
        std::_Exit(2);
    AEffect* effect = OpenBuiltEffect(library, &CutHostCallback);
    if (effect == nullptr)
        std::_Exit(3);
    const CutWait wait = CutIdling(effect);
    auto open = [effect, &wait](Display* on)
    {
        const Window host = Orvik::Testing::NewHostWindow(on, 20, 20, kSkinWidth, kSkinHeight);
        const bool shown =
            effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f) == 1 &&
            wait(
                [&]
                { return !Orvik::Testing::ShownPixels(on, Orvik::Testing::FirstChildOf(on, host)).empty(); });
        return shown ? host : Window{0};
    };
    const Window first = open(display);
    if (first == 0)
        std::_Exit(4);
    const Window editor = Orvik::Testing::FirstChildOf(display, first);
    std::vector<unsigned long> undoDisabled;
    std::vector<unsigned long> redoDisabled;
    if (!DrawnUndoAndRedo(display, editor, wait, undoDisabled, redoDisabled))
        std::_Exit(10);
    const float before = effect->getParameter(effect, kDepth);
    if (!PressAndDragDepth(display, first, wait))
        std::_Exit(5);

    // The host's connection goes with the server: the host stops using it, as its loss is its own business.
    const int number = server->Number();
    server->Kill();
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    const float dragged = effect->getParameter(effect, kDepth);
    if (dragged == before || g_cutEnds.load() != 1)
        std::_Exit(6);
    COwnXServer again(24, number);
    if (again.Name().empty())
        std::_Exit(31);
    Display* later = XOpenDisplay(again.Name().c_str());
    if (later == nullptr)
        std::_Exit(32);
    const Window second = open(later);
    if (second == 0)
        std::_Exit(7);
    if (!UndoAndRedoTheDrag(later, second, effect, before, dragged, undoDisabled, redoDisabled, wait))
        std::_Exit(8);
    if (g_cutBegins.load() != 1 || g_cutEnds.load() != 1)
        std::_Exit(9);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XCloseDisplay(later);
    again.Kill();
    std::_Exit(0);
}

TEST(DragCutShortServerTest, ADragTheLostServerCutShortIsUndoneAndRedone)
{
    if (const char* library = std::getenv("ORVIK_CUT_SHORT_LIBRARY"))
        CutServerLostHost(library);
    if (const char* skip = LostServerTestSkip())
        GTEST_SKIP() << skip;

    for (const char* library : {"ChorusStereo", "ChorusMono"})
    {
        SCOPED_TRACE(library);
        // 2: no display with XTest; 3: the library did not load; 4: the editor did not show; 5: the host
        // heard no drag; 6: the drag moved nothing, or the host never heard its end; 7: the editor did not
        // show again on the server that came back; 8: Undo or Redo of the drag failed (the child says which);
        // 9: the host heard other than one gesture; 30 to 32: no server of its own.
        Orvik::Testing::ExpectTestInChildEndsWell(
            "DragCutShortServerTest.ADragTheLostServerCutShortIsUndoneAndRedone",
            {std::string("ORVIK_CUT_SHORT_LIBRARY=") + library}, 4 * kHangGuard);
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
