#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/support/RepeatBudget.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A user who clicks Undo or Redo (press and release together) and presses on a knob a few milliseconds later,
// then drags it: the step and the gesture are taken in that order. The host hears the value the step gave
// before the gesture begins, the drag starts from that value, and the next Undo returns to it. The race is
// made to happen on every run: the library's display pass is held at its start until the click and the press
// are both queued for it, as on a busy editor thread. The built plug-ins; a user acts on the screen (Xvfb
// with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// The seam: the next display pass of a thread other than the test's waits at its start (its reading of the
// queue) until the test lets it go, and then until `presses` button presses are queued for it.
class CPassHold
{
public:
    // The next pass of another thread is to wait.
    void Arm(int presses)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_tester = std::this_thread::get_id();
        m_presses = presses;
        m_armed = true;
        m_held = false;
        m_go = false;
    }
    // Waits until a pass waits; false after the hang guard.
    bool AwaitHeld()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, kHangGuard, [&] { return m_held; });
    }
    void Go()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_go = true;
        }
        m_changed.notify_all();
    }
    // Whether the held pass went on, and with the presses queued.
    bool Released()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, kHangGuard, [&] { return !m_held; }) && m_pressesQueued;
    }

    // From the program's XEventsQueued, before the queue is read.
    void AtPassStart(Display* display)
    {
        if (!m_armed.load())
            return;
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_armed.load() || std::this_thread::get_id() == m_tester)
            return;
        m_armed = false;
        m_held = true;
        m_pressesQueued = false;
        m_changed.notify_all();
        m_changed.wait_for(guard, kHangGuard, [&] { return m_go; });
        const int presses = m_presses;
        guard.unlock();
        const bool queued = PressesQueued(display, presses);
        guard.lock();
        m_pressesQueued = queued;
        m_held = false;
        m_changed.notify_all();
    }

private:
    // Waits until the display's queue holds that many button presses (the connection read meanwhile); false
    // after the hang guard.
    static bool PressesQueued(Display* display, int presses)
    {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        std::set<const XEvent*> seen;
        for (;;)
        {
            // The predicate takes nothing out of the queue: it only notes the presses in it.
            XEvent unused;
            XCheckIfEvent(
                display, &unused,
                [](Display*, XEvent* event, XPointer found) -> Bool
                {
                    if (event->type == ButtonPress)
                        reinterpret_cast<std::set<const XEvent*>*>(found)->insert(event);
                    return False;
                },
                reinterpret_cast<XPointer>(&seen));
            if (static_cast<int>(seen.size()) >= presses)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::atomic<bool> m_armed{false};
    std::thread::id m_tester;
    int m_presses = 0;
    bool m_held = false;
    bool m_go = false;
    bool m_pressesQueued = false;
};

CPassHold s_passHold;

} // namespace
} // namespace Orvik::Audio::Plugin::Testing

// Xlib's call, defined by this program over the one the plug-in libraries import: a display pass begins by
// asking how many events are queued after reading the connection.
extern "C" __attribute__((visibility("default"))) int XEventsQueued(Display* display, int mode)
{
    using CQueued = int (*)(Display*, int);
    static const auto next = reinterpret_cast<CQueued>(dlsym(RTLD_NEXT, "XEventsQueued"));
    if (mode == QueuedAfterReading)
        Orvik::Audio::Plugin::Testing::s_passHold.AtPassStart(display);
    return next(display, mode);
}

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard, in order.
struct SHostCall
{
    VstInt32 opcode;
    VstInt32 index;
    float value;
};
std::mutex s_orderLock;
std::vector<SHostCall> s_orderHeard;

VstIntPtr OrderHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit)
    {
        std::lock_guard<std::mutex> guard(s_orderLock);
        s_orderHeard.push_back({opcode, index, opt});
    }
    return 0;
}

std::vector<SHostCall> OrderHeard()
{
    std::lock_guard<std::mutex> guard(s_orderLock);
    return s_orderHeard;
}

int EndsHeard(VstInt32 index)
{
    const std::vector<SHostCall> heard = OrderHeard();
    return static_cast<int>(std::count_if(
        heard.begin(), heard.end(),
        [&](const SHostCall& call) { return call.opcode == audioMasterEndEdit && call.index == index; }));
}

struct OrderCase
{
    const char* library;
    bool redo; // the click is on Redo, after an Undo
    const char* name;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class UndoBeforePressTest : public ::testing::TestWithParam<OrderCase>, protected CScreenHost
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_orderLock);
            s_orderHeard.clear();
        }
        if (const char* skip = StartScreenHost(GetParam().library))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&OrderHostCallback);
        ASSERT_NE(m_effect, nullptr);
        ASSERT_TRUE(OpenEditorWithHistoryShown(m_effect, m_window, m_undoDisabled, m_redoDisabled));
    }
    void TearDown() override
    {
        CloseEffect(m_effect);
        StopScreenHost();
    }

    float Depth() const { return m_effect->getParameter(m_effect, kDepth); }
    std::vector<unsigned long> Button(int x) const { return UndoRowButton(m_window, x); }
    // Moves the held pointer `moves` times 10 pixels up (or down, with a negative direction) from the knob's
    // centre, and lets go; over once the host heard the gesture end.
    void DragFromPress(int moves, int direction, int ends)
    {
        for (int move = 1; move <= moves; ++move)
            Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX,
                                          kGainKnobY - 10 * move * direction);
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return EndsHeard(kDepth) == ends + 1; })) << "no drag of Depth";
    }
    void DragDepth(int moves, int direction)
    {
        const int ends = EndsHeard(kDepth);
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        DragFromPress(moves, direction, ends);
    }
    // Clicks the button once it shows enabled, and waits until Depth is the value.
    void ClickUntil(int buttonX, const std::vector<unsigned long>& disabled, float depth)
    {
        ASSERT_TRUE(WaitFor([&] { return Button(buttonX) != disabled; })) << "the button stayed disabled";
        m_user->Click(m_window, buttonX, kUndoRedoY);
        ASSERT_TRUE(WaitFor([&] { return Depth() == depth; })) << "the click did not give Depth " << depth;
    }

    AEffect* m_effect = nullptr;
    Window m_window = 0;
    std::vector<unsigned long> m_undoDisabled;
    std::vector<unsigned long> m_redoDisabled;
};

// A drag of Depth, up and down by turns, is the step. Then the click on Undo (or, after an Undo, on Redo) and
// the press on Depth reach one display pass together, and the user drags half as far the other way: the host
// hears the step's value before the gesture begins, the drag ends between the two values, and Undo returns
// Depth to the step's value.
TEST_P(UndoBeforePressTest, TheStepClickedBeforeThePressIsTakenFirst)
{
    const bool redo = GetParam().redo;
    for (Orvik::Testing::CRepeatBudget rounds("clicks followed by a press", 2, 6); rounds.Next();)
    {
        const int round = rounds.Done() - 1;
        const int direction = round % 2 == 0 ? 1 : -1;
        const float before = Depth();
        DragDepth(4, direction);
        const float dragged = Depth();
        ASSERT_NE(dragged, before) << "round " << round;
        if (redo)
            ClickUntil(kUndoButtonX, m_undoDisabled, before);
        if (HasFatalFailure())
            return;
        // The step the click takes, and the drag after it: half as far, back towards where the other value
        // is.
        const float stepGives = redo ? dragged : before;
        const float other = redo ? before : dragged;
        const int button = redo ? kRedoButtonX : kUndoButtonX;
        ASSERT_TRUE(WaitFor([&] { return Button(button) != (redo ? m_redoDisabled : m_undoDisabled); }))
            << "the button stayed disabled";

        const size_t heardBefore = OrderHeard().size();
        const int ends = EndsHeard(kDepth);
        s_passHold.Arm(2);
        Orvik::Testing::MovePointerTo(m_display, m_window, button, kUndoRedoY);
        ASSERT_TRUE(s_passHold.AwaitHeld()) << "no display pass began";
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        Orvik::Testing::MovePointerTo(m_display, m_window, kDepthKnobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        s_passHold.Go();
        ASSERT_TRUE(s_passHold.Released()) << "the click and the press never reached the pass together";
        const int back = redo ? -direction : direction;
        DragFromPress(2, back, ends);
        const float after = Depth();

        const std::vector<SHostCall> heard = OrderHeard();
        const auto begin =
            std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(heardBefore), heard.end(),
                         [](const SHostCall& call)
                         { return call.opcode == audioMasterBeginEdit && call.index == kDepth; });
        const auto step = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(heardBefore), heard.end(),
                                       [&](const SHostCall& call) {
                                           return call.opcode == audioMasterAutomate &&
                                                  call.index == kDepth && call.value == stepGives;
                                       });
        ASSERT_NE(begin, heard.end()) << "round " << round;
        EXPECT_TRUE(step < begin) << "round " << round << ": the host did not hear the step's value "
                                  << stepGives << " before the gesture began";
        EXPECT_TRUE((after - stepGives) * (other - stepGives) > 0.0f &&
                    std::abs(after - stepGives) < std::abs(other - stepGives))
            << "round " << round << ": the drag did not start from the step's value " << stepGives
            << " (the other value " << other << ", the drag ended at " << after << ")";
        const auto last = std::find_if(
            heard.rbegin(), heard.rend(),
            [](const SHostCall& call) { return call.opcode == audioMasterAutomate && call.index == kDepth; });
        ASSERT_NE(last, heard.rend());
        EXPECT_EQ(after, last->value) << "round " << round << ": Depth is not the value the host heard last";

        // The drag was a step of its own, from the value the click gave.
        ClickUntil(kUndoButtonX, m_undoDisabled, stepGives);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoBeforePressTest,
                         ::testing::Values(OrderCase{"ChorusStereo", false, "ChorusStereo_Undo"},
                                           OrderCase{"ChorusStereo", true, "ChorusStereo_Redo"},
                                           OrderCase{"ChorusMono", false, "ChorusMono_Undo"},
                                           OrderCase{"ChorusMono", true, "ChorusMono_Redo"}));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
