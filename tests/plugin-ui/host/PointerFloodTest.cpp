#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/PointerFlood.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

// A mouse that reports faster than the editor can redraw (high-rate mice report at up to 8 kHz, and a loaded
// machine redraws slowly; here 12 kHz): the editor under the drag keeps up by taking the latest position, and
// the host's calls on other threads go on meanwhile. Needs a display with XTest.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

constexpr long kFloodRate = 12000;

// Waits, polling, until the condition holds (true) or the hang guard is up (false).
bool WaitUntilFlooded(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class PointerFloodTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin("ChorusStereo", true))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { CloseHostedPlugin(); }
};

// While the user drags one editor's knob with a mouse that floods the editor with motion, another thread of
// the host opens a second editor and a third asks the first one for its state: both calls return while the
// flood goes on, and the knob followed the drag.
TEST_F(PointerFloodTest, HostCallsReturnAndTheKnobFollowsWhileThePointerFloodsTheEditor)
{
    AEffect* dragged = CreateEffect(&HostCallback);
    AEffect* opened = CreateEffect(&HostCallback);
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(opened, nullptr);
    dragged->dispatcher(dragged, effOpen, 0, 0, nullptr, 0.0f);
    opened->dispatcher(opened, effOpen, 0, 0, nullptr, 0.0f);
    const Window draggedHost = NewHostWindow(20, 20);
    const Window openedHost = NewHostWindow(20, 20 + kSkinHeight + 100);
    dragged->dispatcher(dragged, effEditOpen, 0, 0, AsParent(draggedHost), 0.0f);
    // The press must find the editor's window on the screen.
    ASSERT_TRUE(IdleUntil(dragged,
                          [&]
                          {
                              XWindowAttributes attributes{};
                              const Window editor = Orvik::Testing::FirstChildOf(m_display, draggedHost);
                              return editor != 0 && Orvik::Testing::Viewable(m_display, editor, attributes);
                          }));
    const float before = dragged->getParameter(dragged, kGain);

    // The user presses on the knob, then drags it down without end.
    Orvik::Testing::MovePointerTo(m_display, draggedHost, kGainKnobX, kGainKnobY);
    Orvik::Testing::PressLeftButton(m_display, true);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, draggedHost, DefaultRootWindow(m_display), kGainKnobX, kGainKnobY + 20,
                          &rootX, &rootY, &child);
    // Faster than the fastest mice report (8 kHz), and steady, whatever the machine.
    Orvik::Testing::CPointerFlood flood(rootX, rootY, kFloodRate);
    ASSERT_TRUE(flood.Running());
    ASSERT_TRUE(WaitUntilFlooded([&] { return flood.Sent() >= 2000; }));

    std::future<VstIntPtr> open =
        std::async(std::launch::async,
                   [&] { return opened->dispatcher(opened, effEditOpen, 0, 0, AsParent(openedHost), 0.0f); });
    std::future<VstIntPtr> chunk =
        std::async(std::launch::async,
                   [&]
                   {
                       void* data = nullptr;
                       return dragged->dispatcher(dragged, effGetChunk, 1, 0, &data, 0.0f);
                   });
    const bool openReturned = open.wait_for(kHangGuard) == std::future_status::ready;
    const bool chunkReturned = chunk.wait_for(kHangGuard) == std::future_status::ready;
    // The flood went on after both returned: they did not wait for it to end.
    const long atReturn = flood.Sent();
    const bool floodWentOn = WaitUntilFlooded([&] { return flood.Sent() >= atReturn + 2000; });
    flood.Stop();
    EXPECT_TRUE(openReturned) << "effEditOpen waited for the pointer";
    EXPECT_TRUE(chunkReturned) << "effGetChunk waited for the pointer";
    EXPECT_TRUE(floodWentOn);
    EXPECT_EQ(open.get(), 1);
    EXPECT_GT(chunk.get(), 0);

    Orvik::Testing::PressLeftButton(m_display, false);
    EXPECT_TRUE(IdleUntil(dragged, [&] { return dragged->getParameter(dragged, kGain) < before; }))
        << "the knob did not follow the drag down";
    EXPECT_TRUE(HasChild(openedHost));

    opened->dispatcher(opened, effEditClose, 0, 0, nullptr, 0.0f);
    dragged->dispatcher(dragged, effEditClose, 0, 0, nullptr, 0.0f);
    opened->dispatcher(opened, effClose, 0, 0, nullptr, 0.0f);
    dragged->dispatcher(dragged, effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
