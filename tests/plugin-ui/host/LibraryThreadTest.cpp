#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/DisplayTurn.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The library's own thread, on which every editor lives, under the habits of hosts: effects made and deleted
// on threads other than the one that shows the editors (a loader or worker thread, which may have ended),
// and a host that exits with an editor's menu or dialog still up. Needs a display (Xvfb in the test runs);
// skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using Clock = std::chrono::steady_clock;

// Only a guard against a hang: every wait below ends as soon as what it waits for is there.
constexpr auto kLongHangGuard = std::chrono::seconds(60);
// A square around the Gain knob of the factory skin.
constexpr int kKnobReach = 24;

// Waits until the condition holds (true) or the hang guard is up (false), polling.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + kLongHangGuard;
    while (!done())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The pixels of a square of the window around a point; empty while it is not viewable.
std::vector<unsigned long> PixelsAround(Display* display, Window window, int x, int y, int reach)
{
    std::vector<unsigned long> pixels;
    XWindowAttributes attributes{};
    if (window == 0 || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable)
        return pixels;
    const auto side = static_cast<unsigned>(2 * reach);
    XImage* image = XGetImage(display, window, x - reach, y - reach, side, side, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int row = 0; row < 2 * reach; ++row)
        for (int column = 0; column < 2 * reach; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

void ClickAt(Display* display, Window window, int x, int y)
{
    Orvik::Testing::MovePointerTo(display, window, x, y);
    Orvik::Testing::PressLeftButton(display, true);
    Orvik::Testing::PressLeftButton(display, false);
}

class LibraryThreadTest : public ::testing::Test, protected CHostedPlugin
{
protected:
    void SetUp() override
    {
        if (const char* skip = OpenHostedPlugin("ChorusStereo", false))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
    }
    void TearDown() override { CloseHostedPlugin(); }

    std::vector<unsigned long> Knob(Window host)
    {
        XSync(m_display, False);
        return PixelsAround(m_display, Orvik::Testing::FirstChildOf(m_display, host), kGainKnobX, kGainKnobY,
                            kKnobReach);
    }
};

// An effect made on a host thread other than the one that shows its editor, a thread that has ended since or
// one that lives on without ever running our loop: the editor opens, follows the parameter the host changes
// (its knob shows what the knob of an effect made on the host's editor thread shows for the same value) and
// goes with the effect, deleted on yet another thread or on the one that made it.
TEST_F(LibraryThreadTest, AnEffectMadeOnAnotherHostThreadOpensFollowsTheHostAndGoesAnywhere)
{
    AEffect* reference = CreateEffect(&HostCallback);
    ASSERT_NE(reference, nullptr);
    reference->dispatcher(reference, effOpen, 0, 0, nullptr, 0.0f);
    const Window referenceHost = NewHostWindow(20, 20 + kSkinHeight + 40);
    ASSERT_EQ(reference->dispatcher(reference, effEditOpen, 0, 0, AsParent(referenceHost), 0.0f), 1);
    const float gain = reference->getParameter(reference, kGain);
    float target = gain;
    for (const bool makerLives : {false, true})
    {
        SCOPED_TRACE(makerLives ? "the thread that made it lives" : "the thread that made it has ended");
        AEffect* effect = nullptr;
        std::promise<void> made;
        std::promise<void> closeThere;
        std::thread maker(
            [&]
            {
                effect = CreateEffect(&HostCallback);
                if (effect != nullptr)
                    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
                made.set_value();
                if (makerLives)
                {
                    closeThere.get_future().wait();
                    if (effect != nullptr)
                        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
                }
            });
        made.get_future().wait();
        if (!makerLives)
            maker.join();
        if (effect == nullptr)
        {
            closeThere.set_value();
            if (maker.joinable())
                maker.join();
            FAIL() << "no effect";
        }

        const Window host = NewHostWindow(20, 20);
        EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f), 1);
        // Both go to a value neither showed before.
        target = target == 0.95f ? 0.05f : 0.95f;
        reference->setParameter(reference, kGain, target);
        effect->setParameter(effect, kGain, target);
        EXPECT_TRUE(IdleUntil(
            effect,
            [&]
            {
                reference->dispatcher(reference, effEditIdle, 0, 0, nullptr, 0.0f);
                const std::vector<unsigned long> shown = Knob(host);
                return !shown.empty() && shown == Knob(referenceHost);
            },
            kLongHangGuard))
            << "the knob did not follow the host's change";
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);

        if (makerLives)
        {
            closeThere.set_value();
            maker.join();
        }
        else
        {
            std::thread([effect] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }).join();
        }
    }
    reference->dispatcher(reference, effEditClose, 0, 0, nullptr, 0.0f);
    reference->dispatcher(reference, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_NE(target, gain);
}

// Which nested run the exiting host leaves up.
enum class LeftUp
{
    Menu,
    Dialog,
};

// The host's part in the child process: opens an editor from its first thread, opens the editor's menu (and
// from it the preset settings dialog), then exits with everything still open.
void ExitWithARunUp(LeftUp leftUp)
{
    XSetErrorHandler(&Orvik::Testing::IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !Orvik::Testing::HasXTest(display))
        std::_Exit(3);
    AEffect* effect = OpenBuiltEffect("ChorusStereo", &HostCallback);
    if (effect == nullptr)
        std::_Exit(4);
    const Window host = Orvik::Testing::NewHostWindow(display, 20, 20, kSkinWidth, kSkinHeight);
    if (effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(host), 0.0f) != 1)
        std::_Exit(5);
    const auto idleUntil = [&](const std::function<bool()>& done)
    {
        return WaitUntil(
            [&]
            {
                effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                return done();
            });
    };
    if (!idleUntil([&] { return Orvik::Testing::FirstChildOf(display, host) != 0; }))
        std::_Exit(6);
    ClickAt(display, host, kMenuButtonX, kMenuButtonY);
    Window menu = 0;
    if (!idleUntil([&] { return (menu = Orvik::Testing::ShownMenuWindow(display, {host})) != 0; }))
        std::_Exit(7);
    if (leftUp == LeftUp::Dialog)
    {
        ClickAt(display, menu, kPresetSettingsX, kPresetSettingsY);
        if (!idleUntil([&] { return Orvik::Testing::ShownTitledWindow(display, kPresetSettingsTitle) != 0; }))
            std::_Exit(8);
    }
    std::exit(0);
}

// A host that exits (here: calls exit from its first thread) while an editor is open with its menu or a
// dialog up, closing nothing: the process ends with the host's own status. Each case runs in a child process
// of its own, which must end within the hang guard.
TEST(LibraryExitTest, AHostExitingWithAMenuOrDialogUpExitsCleanly)
{
    if (const char* leftUp = std::getenv("ORVIK_EXIT_LEFT_UP"))
        ExitWithARunUp(std::strcmp(leftUp, "dialog") == 0 ? LeftUp::Dialog : LeftUp::Menu);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    const bool xtest = Orvik::Testing::HasXTest(display);
    XCloseDisplay(display);
    if (!xtest)
        GTEST_SKIP() << "no XTest on this display";
    for (const char* leftUp : {"menu", "dialog"})
    {
        SCOPED_TRACE(leftUp);
        Orvik::Testing::CTemporaryFolder folder;
        // The display's turn is taken here, for the child: the child's hang guard must count its own work,
        // not the wait for another test that holds the display (a minute, under a sanitizer on a busy
        // machine).
        const Orvik::Testing::CDisplayTurn turn;
        const Orvik::Testing::CChildEnd child = Orvik::Testing::RunTestInChild(
            "LibraryExitTest.AHostExitingWithAMenuOrDialogUpExitsCleanly",
            {std::string("ORVIK_EXIT_LEFT_UP=") + leftUp, "XDG_CONFIG_HOME=" + folder.Path()},
            kLongHangGuard);
        ASSERT_TRUE(child.spawned);
        const int status = child.status;
        EXPECT_TRUE(child.ended) << "the host did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
