#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/plugin-ui/HostDriver.h"
#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/DisplayTurn.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The built plug-in libraries loaded as a host loads them, their editor opened through effEditOpen in an X
// window this test makes. Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the plug-in told the host about its parameters, in order.
struct ParameterCall
{
    VstInt32 opcode;
    VstInt32 index;
    float value;
    std::thread::id thread;
};
std::mutex s_parameterCallsLock;
std::vector<ParameterCall> s_parameterCalls;

VstIntPtr ParameterHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit)
    {
        std::lock_guard<std::mutex> guard(s_parameterCallsLock);
        s_parameterCalls.push_back({opcode, index, opt, std::this_thread::get_id()});
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<ParameterCall> ParameterCalls()
{
    std::lock_guard<std::mutex> guard(s_parameterCallsLock);
    return s_parameterCalls;
}

class VSTEditorTest : public ::testing::TestWithParam<const char*>, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_parameterCallsLock);
            s_parameterCalls.clear();
        }
        // The windows of every test here would cover another's, so they take turns with all that drive the
        // display's pointer.
        if (const char* skip = OpenHostedPlugin(GetParam(), false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { CloseHostedPlugin(); }

    AEffect* NewEffect() { return CreateEffect(&ParameterHostCallback); }

    // Idles the editor as a host does until the condition holds (or the hang guard passed).
    static bool IdleUntil(AEffect* effect, const std::function<bool()>& done)
    {
        return CHostedPlugin::IdleUntil(effect, done);
    }
    static void Idle(AEffect* effect, int milliseconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        IdleUntil(effect, [&] { return std::chrono::steady_clock::now() >= until; });
    }

    // XTest moves the pointer to the pixel of the window (or drags it there with the left button down).
    void PointerTo(Window window, int x, int y) { Orvik::Testing::MovePointerTo(m_display, window, x, y); }
    void Button(bool down) { Orvik::Testing::PressLeftButton(m_display, down); }

    // What the editor shows in the host's window: the pixels of the window it put there, with that window's
    // size; no pixels while it has drawn nothing (its black background).
    std::vector<unsigned long> Shown(Window host, std::pair<int, int>* size = nullptr)
    {
        return Orvik::Testing::ShownPixels(m_display, Orvik::Testing::FirstChildOf(m_display, host), size);
    }

    // Runs idle until the editor has drawn and two looks in a row agree; no pixels when it never drew.
    std::vector<unsigned long> SettledPicture(Window host, const std::function<void()>& idle)
    {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        std::vector<unsigned long> last;
        while (std::chrono::steady_clock::now() < deadline)
        {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::vector<unsigned long> now = Shown(host);
            if (!now.empty() && now == last)
                return now;
            last = std::move(now);
        }
        return {};
    }
};

TEST_P(VSTEditorTest, OpensTheFactorySkinInTheHostWindowAndClosesAgain)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);

    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 600, 300, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    for (int round = 0; round < 3; ++round)
    {
        ERect* rect = nullptr;
        effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
        void* view = AsParent(host);
        ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, view, 0.0f), 1);
        ASSERT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, kSkinWidth);
        EXPECT_EQ(rect->bottom - rect->top, kSkinHeight);
        CHostedPlugin::IdleUntil(effect, [&] { return HasChild(host); });
        EXPECT_TRUE(HasChild(host));
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

std::string GetProgramChunk(AEffect* effect)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
    return data != nullptr && size > 0
               ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
               : std::string();
}

// The program chunk carries the editor's skin choice: a fresh instance given a chunk that names a preset skin
// gives it back, inside the data folder as a relative path and elsewhere as an absolute one.
TEST_P(VSTEditorTest, ProgramChunkCarriesTheEditorStateIntoAFreshInstance)
{
    AEffect* first = NewEffect();
    ASSERT_NE(first, nullptr);
    const std::string chunk = GetProgramChunk(first);
    first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
    const std::string usesGlobal = "<useDefault>1</useDefault>";
    const size_t at = chunk.find(usesGlobal);
    ASSERT_NE(at, std::string::npos) << chunk;

    for (const std::string skin : {"Skins/mine.xml", "/elsewhere/mine.xml"})
    {
        std::string edited = chunk;
        edited.replace(at, usesGlobal.size(), "<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>");
        AEffect* fresh = NewEffect();
        ASSERT_NE(fresh, nullptr);
        fresh->dispatcher(fresh, effSetChunk, 1, static_cast<VstIntPtr>(edited.size()), edited.data(), 0.0f);
        const std::string restored = GetProgramChunk(fresh);
        EXPECT_NE(restored.find("<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>"),
                  std::string::npos)
            << restored;
        fresh->dispatcher(fresh, effClose, 0, 0, nullptr, 0.0f);
    }
}

// A drag on the Gain knob of the factory skin is one gesture for the host: one begin and one end edit around
// the automated changes, the new value in the effect, and one undo step, which the skin's Undo button takes
// back.
TEST_P(VSTEditorTest, DraggingAKnobIsOneAutomatedGestureAndOneUndoStep)
{
    if (!Orvik::Testing::HasXTest(m_display))
        GTEST_SKIP() << "no XTest on this display";
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    // Away from the corner where the other tests put their windows.
    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 640, 360, kSkinWidth,
                                      kSkinHeight, 0, 0, 0);
    XMapRaised(m_display, host);
    XSync(m_display, False);
    void* view = AsParent(host);
    ASSERT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, view, 0.0f), 1);
    ASSERT_TRUE(IdleUntil(effect, [&] { return HasChild(host); }));
    Idle(effect, 300);
    const float before = effect->getParameter(effect, kGain);
    ASSERT_TRUE(ParameterCalls().empty());

    // Press on the knob and drag it 50 pixels up in small steps, as a hand would.
    PointerTo(host, kGainKnobX, kGainKnobY);
    Idle(effect, 50);
    Button(true);
    Idle(effect, 50);
    for (int step = 1; step <= 10; ++step)
    {
        PointerTo(host, kGainKnobX, kGainKnobY - 5 * step);
        Idle(effect, 20);
    }
    Button(false);
    const auto ended = []
    {
        for (const ParameterCall& call : ParameterCalls())
            if (call.opcode == audioMasterEndEdit)
                return true;
        return false;
    };
    EXPECT_TRUE(IdleUntil(effect, ended));
    Idle(effect, 200);

    const float after = effect->getParameter(effect, kGain);
    EXPECT_GT(after, before + 0.05f);
    const std::vector<ParameterCall> calls = ParameterCalls();
    int begins = 0;
    int ends = 0;
    int automated = 0;
    float lastAutomated = -1.0f;
    for (const ParameterCall& call : calls)
    {
        EXPECT_EQ(call.index, kGain) << "opcode " << call.opcode;
        // The editor's requests reach the host on the thread that idles the editor.
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << "opcode " << call.opcode;
        if (call.opcode == audioMasterBeginEdit)
        {
            ++begins;
            EXPECT_EQ(ends, 0) << "a begin after the end";
        }
        else if (call.opcode == audioMasterEndEdit)
            ++ends;
        else
        {
            ++automated;
            EXPECT_EQ(begins, 1) << "a change outside the gesture";
            EXPECT_EQ(ends, 0) << "a change outside the gesture";
            lastAutomated = call.value;
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(automated, 1);
    EXPECT_FLOAT_EQ(lastAutomated, after);

    // The drag was one step: one undo brings the value from before it back.
    PointerTo(host, kUndoButtonX, kUndoRedoY);
    Idle(effect, 50);
    Button(true);
    Idle(effect, 50);
    Button(false);
    EXPECT_TRUE(IdleUntil(effect, [&] { return effect->getParameter(effect, kGain) == before; }))
        << effect->getParameter(effect, kGain) << " instead of " << before;
    // The host hears the undone value as automation outside any gesture, on the thread that idles the editor.
    EXPECT_TRUE(IdleUntil(effect, [&] { return ParameterCalls().size() > calls.size(); }));
    const std::vector<ParameterCall> undone = ParameterCalls();
    ASSERT_EQ(undone.size(), calls.size() + 1);
    EXPECT_EQ(undone.back().opcode, audioMasterAutomate);
    EXPECT_EQ(undone.back().index, kGain);
    EXPECT_EQ(undone.back().value, before);
    EXPECT_EQ(undone.back().thread, std::this_thread::get_id());

    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

// Some hosts create the effect on their main thread but open, idle and close its editor on a thread of their
// own, while their main thread goes on asking for chunks. The editor draws and answers there as it does when
// one thread does everything, at its own size whatever the size of the host's window.
TEST_P(VSTEditorTest, AnEditorDrivenFromAnotherThreadDrawsThereAndStillAnswersChunkRequests)
{
    AEffect* effect = NewEffect();
    ASSERT_NE(effect, nullptr);
    Window host = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 700, 300, 0, 0, 0);
    XMapWindow(m_display, host);
    XSync(m_display, False);
    const auto dispatch = [effect](VstInt32 opcode, void* ptr = nullptr, VstInt32 index = 0)
    { return effect->dispatcher(effect, opcode, index, 0, ptr, 0.0f); };
    const auto open = [&]
    {
        ERect* rect = nullptr;
        dispatch(effEditGetRect, &rect);
        dispatch(effEditOpen, AsParent(host));
    };
    const auto close = [&]
    {
        dispatch(effEditClose);
        dispatch(effEditIdle);
    };

    // The picture the editor draws when the host's main thread does everything.
    open();
    const std::vector<unsigned long> expected = SettledPicture(host, [&] { dispatch(effEditIdle); });
    ASSERT_FALSE(expected.empty()) << "the editor drew nothing";
    std::pair<int, int> size;
    Shown(host, &size);
    EXPECT_EQ(size, std::make_pair(kSkinWidth, kSkinHeight));
    close();

    // The same editor opened, idled and closed by a thread of the host's own.
    std::atomic<bool> opened{false};
    std::atomic<bool> stop{false};
    std::thread ui(
        [&]
        {
            open();
            opened = true;
            while (!stop)
            {
                dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            close();
        });
    while (!opened)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The looks come from this thread while the other draws: two that agree may both be of a picture half
    // drawn while that thread waited for a core, so the picture is awaited whole.
    EXPECT_TRUE(WaitFor([&] { return Shown(host) == expected; }))
        << "the editor's picture differs when another thread drives it";

    // Meanwhile the main thread asks for the program chunk, with the editor's state in it: the editor's
    // thread answers it.
    const std::string chunk = GetProgramChunk(effect);
    EXPECT_NE(chunk.find("<useDefault>"), std::string::npos) << chunk;

    stop = true;
    ui.join();
    dispatch(effClose);
    XDestroyWindow(m_display, host);
    XSync(m_display, False);
}

INSTANTIATE_TEST_SUITE_P(Plugins, VSTEditorTest, ::testing::Values("ChorusStereo", "ChorusMono"));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
