#include "platform/vst/AEffect.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/plugin-ui/host/OwnXServer.h"
#include "tests/support/DisplayTurn.h"
#include "tests/support/PointerFlood.h"
#include "tests/support/RepeatBudget.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestInChild.h"
#include "tests/support/X11Windows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The plug-in library in whatever a host's process goes through: a fork (a host that runs a helper program),
// the X server going away under an open editor, and exit() called from a thread other than the first. Each
// host runs in a process of its own, whose exit status says which step failed; the process must end, with
// status 0, within the hang guard. Needs a display (Xvfb in the test runs); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
// Whether the registrations of exit handlers are counted, and how many there were since.
std::atomic<bool> g_countExitRegistrations{false};
std::atomic<long> g_exitRegistrations{0};
} // namespace Orvik::Audio::Plugin::Testing

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIK_HOST_PROCESS_ASAN 1
#endif
#endif
#if !defined(ORVIK_HOST_PROCESS_ASAN) && defined(__SANITIZE_ADDRESS__)
#define ORVIK_HOST_PROCESS_ASAN 1
#endif

#if defined(ORVIK_HOST_PROCESS_ASAN)
// The address sanitizer's allocator (clang 14's) takes none of its locks around a fork, as the C library's
// allocator does: a child forked while another thread of the parent held one waits for good at its first
// allocation. HostProcessForkWithAllocatorHeld holds them all, as the sanitizer's leak check does to stop the
// world (its own functions; no header declares them).
namespace __asan
{
void asan_mz_force_lock();
void asan_mz_force_unlock();
} // namespace __asan
namespace __sanitizer
{
void StackDepotLockAll();
void StackDepotUnlockAll();
} // namespace __sanitizer
#endif

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
// fork() for a child that allocates, of a parent whose threads allocate at any time: under the address
// sanitizer the forking thread holds the sanitizer's allocator meanwhile, so that the child finds it as a
// process using the C library's allocator would. Only the sanitizer's own locks are held: the library's are
// wherever the parent's threads left them, which is what the tests are about.
pid_t HostProcessForkWithAllocatorHeld()
{
#if defined(ORVIK_HOST_PROCESS_ASAN)
    __asan::asan_mz_force_lock();
    __sanitizer::StackDepotLockAll();
    const pid_t child = fork();
    __sanitizer::StackDepotUnlockAll();
    __asan::asan_mz_force_unlock();
    return child;
#else
    return fork();
#endif
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing

#if !defined(__SANITIZE_THREAD__)
// Every exit handler and static object's destructor that any code of this program or of the libraries it
// loads registers passes here on its way to the C library's exit list (which only exit() ever reads): what is
// counted is what the list gains. ThreadSanitizer's build keeps its own interceptor here instead.
extern "C" __attribute__((visibility("default"))) int __cxa_atexit(void (*destroy)(void*), void* object,
                                                                   void* library) noexcept
{
    using CRegister = int (*)(void (*)(void*), void*, void*);
    static const auto next = reinterpret_cast<CRegister>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    if (Orvik::Audio::Plugin::Testing::g_countExitRegistrations.load())
        Orvik::Audio::Plugin::Testing::g_exitRegistrations.fetch_add(1);
    return next(destroy, object, library);
}
#endif

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using HostProcessClock = std::chrono::steady_clock;

// Only a guard against a hang: every wait below ends as soon as what it waits for holds.
constexpr auto kHostProcessGuard = std::chrono::seconds(60);

// Waits until the condition holds (true) or the hang guard is up (false), polling.
bool HostProcessWaitUntil(const std::function<bool()>& done)
{
    const auto deadline = HostProcessClock::now() + kHostProcessGuard;
    while (!done())
    {
        if (HostProcessClock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Waits for the child process to end: its exit status, or -1 when it ended by a signal or was still running
// at the hang guard (it is killed then). Where the system gives a descriptor of the child, which reads as the
// child ends, the wait ends then; else it polls.
int HostProcessWaitForChild(pid_t child)
{
    int status = 0;
    const auto reaped = [&] { return waitpid(child, &status, WNOHANG) == child; };
    bool ended = false;
    // Through its system call: the C library's declaration of the call is not C++'s in every version.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0)
    {
        const auto deadline = HostProcessClock::now() + kHostProcessGuard;
        pollfd end{handle, POLLIN, 0};
        int ready = 0;
        do
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HostProcessClock::now());
            ready = poll(&end, 1, static_cast<int>(std::max<long>(0, left.count())));
        } while (ready < 0 && errno == EINTR);
        close(handle);
        ended = reaped();
    }
    else
        ended = HostProcessWaitUntil(reaped);
    if (!ended)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The host in its own process: the stereo library loaded, one effect, its display connection and a window
// for the editor. Every failure ends the process at once with its own status.
struct CHostProcess
{
    Display* display = nullptr;
    void* library = nullptr;
    AEffect* effect = nullptr;

    void Start()
    {
        XSetErrorHandler(&Orvik::Testing::IgnoreXError);
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            std::_Exit(20);
        library = dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            std::_Exit(21);
        effect = NewEffect();
        if (effect == nullptr)
            std::_Exit(22);
    }

    AEffect* NewEffect() const
    {
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
        AEffect* made = entry != nullptr ? entry(&HostCallback) : nullptr;
        if (made != nullptr)
            made->dispatcher(made, effOpen, 0, 0, nullptr, 0.0f);
        return made;
    }

    Window NewWindow(int x, int y) const
    {
        return Orvik::Testing::NewHostWindow(display, x, y, kSkinWidth, kSkinHeight);
    }

    // Opens the editor in the window and idles it until it shows the skin there; false when it does not.
    bool OpenEditor(AEffect* of, Window host) const
    {
        if (of->dispatcher(of, effEditOpen, 0, 0, AsParent(host), 0.0f) != 1)
            return false;
        return HostProcessWaitUntil(
            [&]
            {
                of->dispatcher(of, effEditIdle, 0, 0, nullptr, 0.0f);
                return Drawn(host);
            });
    }

    // Whether the editor inside the host's window shows a picture (more than one colour).
    bool Drawn(Window host) const
    {
        const Window editor = Orvik::Testing::FirstChildOf(display, host);
        XWindowAttributes attributes{};
        if (editor == 0 || !Orvik::Testing::Viewable(display, editor, attributes))
            return false;
        XImage* image = XGetImage(display, editor, 0, 0, kSkinWidth, kSkinHeight, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        std::set<unsigned long> colours;
        for (int row = 0; row < kSkinHeight && colours.size() < 2; row += 7)
            for (int column = 0; column < kSkinWidth && colours.size() < 2; column += 7)
                colours.insert(XGetPixel(image, column, row) & 0xFFFFFF);
        XDestroyImage(image);
        return colours.size() > 1;
    }
};

// One block through processReplacing: false when the output is not a finite signal.
bool HostProcessAudioRuns(AEffect* effect)
{
    constexpr int kFrames = 256;
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    std::vector<float> outLeft(kFrames, NAN);
    std::vector<float> outRight(kFrames, NAN);
    for (int i = 0; i < kFrames; ++i)
        left[i] = right[i] = std::sin(static_cast<float>(i) * 0.05f);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    effect->processReplacing(effect, inputs, outputs, kFrames);
    for (int i = 0; i < kFrames; ++i)
        if (!std::isfinite(outLeft[i]) || !std::isfinite(outRight[i]))
            return false;
    return true;
}

// The program chunk is there: a state call answered.
bool HostProcessChunkAnswers(AEffect* effect)
{
    void* data = nullptr;
    return effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f) > 0 && data != nullptr;
}

// Runs the host part of the current test in a process of its own, on the display's turn, and expects it to
// end with status 0 within the guard. The default guard (a repeating host's time budget, one child's hang
// guard and the host's start) is below every preset's CTest time limit (300 s and more): a hang fails here,
// with the host's status, before CTest ends the test.
void RunHostProcess(const std::string& test, std::vector<std::string> variables,
                    std::chrono::seconds guard = 2 * kHostProcessGuard + std::chrono::seconds(30))
{
    Orvik::Testing::CTemporaryFolder folder;
    variables.push_back("XDG_CONFIG_HOME=" + folder.Path());
    const Orvik::Testing::CChildEnd child = Orvik::Testing::RunTestInChild(test, variables, guard);
    ASSERT_TRUE(child.spawned);
    const int status = child.status;
    ASSERT_TRUE(child.ended) << "the host did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "the host ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// Null when the shared display is there; otherwise why the test is skipped.
const char* HostProcessNoDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return "no display";
    XCloseDisplay(display);
    return nullptr;
}

// After the child ended, the parent's editor opens in another window of the host's, and the host ends.
[[noreturn]] void OpenAgainAndEnd(CHostProcess& host)
{
    const Window second = host.NewWindow(40, 40 + kSkinHeight);
    if (!host.OpenEditor(host.effect, second))
        std::_Exit(5);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    host.effect->dispatcher(host.effect, effClose, 0, 0, nullptr, 0.0f);
    std::exit(0);
}

// Null when a fork test can run here; otherwise why it is skipped.
const char* ForkTestSkip()
{
#if defined(__SANITIZE_THREAD__)
    return "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#else
    return HostProcessNoDisplay();
#endif
}

// ---- A forked child that exits

// The host opens an editor (and closes it again before the fork when told), forks a child that exits at once
// through exit(), as a helper process that fails to exec does, and then goes on with its editor: the child
// must end, and the editor must still draw and open again.
[[noreturn]] void ForkAndExitChild(bool closedBeforeFork)
{
    CHostProcess host;
    host.Start();
    const Window first = host.NewWindow(20, 20);
    if (!host.OpenEditor(host.effect, first))
        std::_Exit(2);
    if (closedBeforeFork)
        host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    const pid_t child = fork();
    if (child < 0)
        std::_Exit(3);
    if (child == 0)
        std::exit(0);
    if (HostProcessWaitForChild(child) != 0)
        std::_Exit(4);
    if (!closedBeforeFork)
    {
        // The open editor still follows the host's calls: it closes.
        host.effect->dispatcher(host.effect, effEditIdle, 0, 0, nullptr, 0.0f);
        host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    OpenAgainAndEnd(host);
}

TEST(HostProcessTest, AForkedChildThatExitsLeavesTheParentsEditorWorking)
{
    if (const char* closed = std::getenv("ORVIK_HOST_PROCESS_FORK_EXIT"))
        ForkAndExitChild(std::strcmp(closed, "closed") == 0);
    if (const char* skip = ForkTestSkip())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    for (const char* editor : {"open", "closed"})
    {
        SCOPED_TRACE(std::string("editor ") + editor + " at the fork");
        RunHostProcess("HostProcessTest.AForkedChildThatExitsLeavesTheParentsEditorWorking",
                       {std::string("ORVIK_HOST_PROCESS_FORK_EXIT=") + editor});
    }
}

// ---- A forked child that calls into the library

// With the editor open, the host forks a child that makes an effect of its own: its state calls answer, and
// its effEditOpen answers 0 (no editor opens in a forked child: a drawing library's lock may have been held
// by a thread of the parent at the fork; this child used to open and close an editor of its own on a
// connection of its own); the child ends and the parent's editor goes on.
[[noreturn]] void ForkAndCallInChild()
{
    CHostProcess host;
    host.Start();
    const Window first = host.NewWindow(20, 20);
    if (!host.OpenEditor(host.effect, first))
        std::_Exit(2);
    const pid_t child = fork();
    if (child < 0)
        std::_Exit(3);
    if (child == 0)
    {
        // The child's own connection: the parent's is not its to use.
        XSetErrorHandler(&Orvik::Testing::IgnoreXError);
        CHostProcess own;
        own.display = XOpenDisplay(nullptr);
        own.library = host.library;
        if (own.display == nullptr)
            std::_Exit(10);
        AEffect* effect = own.NewEffect();
        if (effect == nullptr)
            std::_Exit(11);
        void* chunk = nullptr;
        const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &chunk, 0.0f);
        if (size <= 0 || chunk == nullptr)
            std::_Exit(12);
        const std::string saved(static_cast<const char*>(chunk), static_cast<size_t>(size));
        if (effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(saved.size()),
                               const_cast<char*>(saved.data()), 0.0f) != 1)
            std::_Exit(13);
        const Window window = own.NewWindow(60, 60 + kSkinHeight);
        if (effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(window), 0.0f) != 0)
            std::_Exit(14);
        if (Orvik::Testing::FirstChildOf(own.display, window) != 0)
            std::_Exit(15);
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        std::exit(0);
    }
    const int childStatus = HostProcessWaitForChild(child);
    if (childStatus != 0)
        std::_Exit(childStatus > 0 ? childStatus : 4);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    OpenAgainAndEnd(host);
}

TEST(HostProcessTest, AForkedChildsCallsIntoTheLibraryAnswer)
{
    if (std::getenv("ORVIK_HOST_PROCESS_FORK_CALLS") != nullptr)
        ForkAndCallInChild();
    if (const char* skip = ForkTestSkip())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    RunHostProcess("HostProcessTest.AForkedChildsCallsIntoTheLibraryAnswer",
                   {"ORVIK_HOST_PROCESS_FORK_CALLS=1"});
}

// ---- Forked children that call the instance they inherited

// The chunk a child of the host read of the instance it inherited: its status tells the parent what it saw.
enum ForkedReadStatus
{
    kForkedReadTheState = 0, // the program's chunk, the same as the parent's
    kForkedReadNothing = 1,  // an answer of 0: the state was out of reach at the fork
    kForkedReadOtherState = 2,
    kForkedOpenedAnEditor = 3,
    kForkedReadABadChunk = 4,
};

// In the child: the inherited effect's program chunk (0, or a chunk equal to `expected` when it is given),
// then an editor open in the parent's window, which must answer 0 at once. Ends the child with its status.
[[noreturn]] void ReadInheritedInstance(AEffect* effect, Window parentsWindow, const std::string* expected)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
    int status = kForkedReadNothing;
    if (size > 0)
    {
        const char* text = static_cast<const char*>(data);
        if (text == nullptr || std::strlen(text) + 1 != static_cast<size_t>(size) || text[0] != '<')
            std::_Exit(kForkedReadABadChunk);
        status = expected == nullptr || *expected == text ? kForkedReadTheState : kForkedReadOtherState;
    }
    if (effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(parentsWindow), 0.0f) != 0)
        std::_Exit(kForkedOpenedAnEditor);
    std::_Exit(status);
}

// The host opens the editor and keeps it busy when told: the pointer moves over it as fast as the server
// takes the moves, and a thread of the host's reads and restores the program chunk without pause. Meanwhile
// it forks children one after the other, each reading the instance it inherited (ReadInheritedInstance).
// Every child must end within the hang guard; a quiet parent's children answer the parent's chunk, at least
// one of them (where the library's thread happened to be at work at the fork, a child answers 0).
[[noreturn]] void ForkChildrenThatReadTheInheritedInstance(bool busy)
{
    CHostProcess host;
    host.Start();
    const Window first = host.NewWindow(20, 20);
    if (!host.OpenEditor(host.effect, first))
        std::_Exit(2);
    std::string quietChunk;
    if (!busy)
    {
        void* data = nullptr;
        if (host.effect->dispatcher(host.effect, effGetChunk, 1, 0, &data, 0.0f) <= 0 || data == nullptr)
            std::_Exit(3);
        quietChunk = static_cast<const char*>(data);
    }
    std::unique_ptr<Orvik::Testing::CPointerFlood> flood;
    std::atomic<bool> stop{false};
    std::atomic<long> stateCalls{0};
    std::thread stateCaller;
    if (busy)
    {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(host.display, first, DefaultRootWindow(host.display), kGainKnobX, kGainKnobY,
                              &rootX, &rootY, &child);
        flood = std::make_unique<Orvik::Testing::CPointerFlood>(rootX, rootY);
        if (!flood->Running())
            std::_Exit(4);
        AEffect* effect = host.effect;
        stateCaller = std::thread(
            [effect, &stop, &stateCalls]
            {
                while (!stop.load())
                {
                    void* data = nullptr;
                    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
                    if (size > 0 && data != nullptr)
                    {
                        const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
                        effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()),
                                           const_cast<char*>(chunk.data()), 0.0f);
                    }
                    stateCalls.fetch_add(1);
                }
            });
        // The children come while both are under way.
        if (!HostProcessWaitUntil([&] { return flood->Sent() > 0 && stateCalls.load() > 0; }))
            std::_Exit(5);
    }
    int readTheState = 0;
    int failure = 0;
    Orvik::Testing::CRepeatBudget children(busy ? "children of the busy host" : "children of the quiet host",
                                           busy ? 10 : 5, busy ? 100 : 20);
    while (failure == 0 && children.Next())
    {
        const pid_t child = HostProcessForkWithAllocatorHeld();
        if (child < 0)
        {
            failure = 6;
            break;
        }
        if (child == 0)
            ReadInheritedInstance(host.effect, first, busy ? nullptr : &quietChunk);
        const int status = HostProcessWaitForChild(child);
        if (status == kForkedReadTheState)
            ++readTheState;
        else if (status < 0)
            failure = 7; // the child hung (or crashed)
        else if (status != kForkedReadNothing)
            failure = 10 + status;
    }
    children.Report();
    stop = true;
    if (stateCaller.joinable())
        stateCaller.join();
    if (flood)
        flood->Stop();
    if (failure != 0)
        std::_Exit(failure);
    if (!busy && readTheState == 0)
        std::_Exit(8);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    // The quiet parent's editor opens again after its children. The busy one ends there: under the address
    // sanitizer its library's X connection was seen to wait for good for the reply of its last request after
    // the busy forks (the X server idle, nothing queued either way), which is not this test's subject.
    if (!busy)
        OpenAgainAndEnd(host);
    std::_Exit(0);
}

TEST(HostProcessTest, ForkedChildrenOfABusyHostReadTheInheritedInstanceAtOnceAndOpenNoEditor)
{
    if (const char* busy = std::getenv("ORVIK_HOST_PROCESS_FORK_READS"))
        ForkChildrenThatReadTheInheritedInstance(std::strcmp(busy, "busy") == 0);
    if (const char* skip = ForkTestSkip())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // 2 to 5: the parent's editor, its chunk or its busy work did not start; 6: no fork; 7: a child did not
    // answer within the hang guard (or crashed); 8: no child of the quiet parent read the parent's state; 11:
    // a child read another state than the quiet parent's, 13: opened an editor, 14: read a chunk that is no
    // text.
    for (const char* parent : {"quiet", "busy"})
    {
        SCOPED_TRACE(std::string(parent) + " parent");
        RunHostProcess(
            "HostProcessTest.ForkedChildrenOfABusyHostReadTheInheritedInstanceAtOnceAndOpenNoEditor",
            {std::string("ORVIK_HOST_PROCESS_FORK_READS=") + parent});
    }
}

// ---- Forked children of a host that sets parameters without pause

// The parent of the children below: the editor is open on an instance the host never resumed (each of its
// parameter changes is applied to the idle filter under a lock, and the editor redraws it) and the pointer
// moves over it as fast as the server takes the moves, a second instance is resumed and an audio thread of
// the host's runs it, and a thread of the host's sets the parameters of both as fast as it can. Every failure
// ends the process at once with its own status.
class CParameterSettingHost
{
public:
    void Start()
    {
        m_host.Start();
        const Window window = m_host.NewWindow(20, 20);
        if (!m_host.OpenEditor(m_host.effect, window))
            std::_Exit(2);
        m_playing = m_host.NewEffect();
        if (m_playing == nullptr)
            std::_Exit(3);
        m_playing->dispatcher(m_playing, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        m_playing->dispatcher(m_playing, effSetBlockSize, 0, 256, nullptr, 0.0f);
        m_playing->dispatcher(m_playing, effMainsChanged, 0, 1, nullptr, 0.0f);
        m_audio = std::thread(
            [this]
            {
                while (!m_stop.load())
                {
                    HostProcessAudioRuns(m_playing);
                    m_blocks.fetch_add(1);
                }
            });
        m_setter = std::thread(
            [this]
            {
                for (int i = 0; !m_stop.load(); ++i)
                {
                    for (AEffect* effect : Effects())
                        effect->setParameter(effect, kGain, static_cast<float>(i % 100) / 100.0f);
                    m_changes.fetch_add(1);
                }
            });
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_host.display, window, DefaultRootWindow(m_host.display), kGainKnobX,
                              kGainKnobY, &rootX, &rootY, &child);
        m_flood = std::make_unique<Orvik::Testing::CPointerFlood>(rootX, rootY);
        if (!m_flood->Running())
            std::_Exit(4);
        // The children come while all of it is under way.
        if (!HostProcessWaitUntil(
                [this] { return m_flood->Sent() > 0 && m_blocks.load() > 0 && m_changes.load() > 0; }))
            std::_Exit(4);
    }

    // Forks the children one after the other, each running `child` (which ends it), and waits for each
    // within the hang guard. A child that `allocates` is forked with the sanitizer's allocator held (see
    // HostProcessForkWithAllocatorHeld). Ends the process: with 0 when every child ended with status 0.
    [[noreturn]] void ForkChildren(Orvik::Testing::CRepeatBudget& children, bool allocates,
                                   const std::function<void()>& child)
    {
        int failure = 0;
        while (failure == 0 && children.Next())
        {
            const pid_t forked = allocates ? HostProcessForkWithAllocatorHeld() : fork();
            if (forked < 0)
                failure = 5;
            else if (forked == 0)
            {
                child();
                std::_Exit(6);
            }
            else if (const int status = HostProcessWaitForChild(forked); status != 0)
                failure = status < 0 ? 7 : 10 + status; // 7: the child hung (or crashed)
        }
        children.Report();
        m_stop = true;
        m_setter.join();
        m_audio.join();
        m_flood->Stop();
        if (failure != 0)
            std::_Exit(failure);
        m_host.effect->dispatcher(m_host.effect, effEditClose, 0, 0, nullptr, 0.0f);
        std::_Exit(0);
    }

    std::vector<AEffect*> Effects() const { return {m_host.effect, m_playing}; }

private:
    CHostProcess m_host;
    std::unique_ptr<Orvik::Testing::CPointerFlood> m_flood;
    AEffect* m_playing = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_blocks{0};
    std::atomic<long> m_changes{0};
    std::thread m_audio;
    std::thread m_setter;
};

// In a forked child, on each instance it inherited: a parameter set and read, a block of audio, the program
// read and chosen, and a program chunk given (one the parent read). Each call must return; the child then
// ends with status 0. The child allocates nothing of its own: under the address sanitizer a child of a busy
// parent may wait for good at an allocation, for a lock of the sanitizer's allocator that another thread of
// the parent held at the fork (reading a chunk, which allocates, is the busy test's above).
void CallTheInheritedInstances(const std::vector<AEffect*>& effects, const std::string& chunk)
{
    constexpr int kFrames = 64;
    float input[kFrames] = {};
    float left[kFrames];
    float right[kFrames];
    for (int i = 0; i < kFrames; ++i)
    {
        input[i] = std::sin(static_cast<float>(i) * 0.05f);
        left[i] = right[i] = NAN;
    }
    float* inputs[] = {input, input};
    float* outputs[] = {left, right};
    for (AEffect* effect : effects)
    {
        effect->setParameter(effect, kGain, 0.5f);
        const float gain = effect->getParameter(effect, kGain);
        if (!(gain >= 0.0f && gain <= 1.0f))
            std::_Exit(1);
        effect->processReplacing(effect, inputs, outputs, kFrames);
        for (int i = 0; i < kFrames; ++i)
            if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                std::_Exit(2);
        effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetProgram, 0, 2, nullptr, 0.0f);
        effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()),
                           const_cast<char*>(chunk.data()), 0.0f);
    }
    std::_Exit(0);
}

TEST(HostProcessTest, ForkedChildrenOfAHostSettingParametersCallEveryEntryPointOfTheInheritedInstances)
{
    if (std::getenv("ORVIK_HOST_PROCESS_FORK_ENTRY_POINTS") != nullptr)
    {
        CParameterSettingHost host;
        host.Start();
        const std::vector<AEffect*> effects = host.Effects();
        void* data = nullptr;
        const VstIntPtr size = effects.front()->dispatcher(effects.front(), effGetChunk, 1, 0, &data, 0.0f);
        if (size <= 0 || data == nullptr)
            std::_Exit(8);
        const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
        Orvik::Testing::CRepeatBudget children("children calling the inherited instances", 25,
                                               Orvik::Testing::RepeatCount(500));
        host.ForkChildren(children, false, [&] { CallTheInheritedInstances(effects, chunk); });
    }
    if (const char* skip = ForkTestSkip())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // 2 to 4: the parent's editor, its second instance or its threads did not start; 5: no fork; 7: a child
    // did not end within the hang guard (or crashed); 8: the parent read no chunk; 11: a child read a
    // parameter out of range, 12: its audio was not a finite signal, 16: its calls came back without ending
    // it.
    RunHostProcess(
        "HostProcessTest.ForkedChildrenOfAHostSettingParametersCallEveryEntryPointOfTheInheritedInstances",
        {"ORVIK_HOST_PROCESS_FORK_ENTRY_POINTS=1"});
}

TEST(HostProcessTest, ForkedChildrenOfAHostSettingParametersEndThroughExit)
{
    if (std::getenv("ORVIK_HOST_PROCESS_FORK_EXITS") != nullptr)
    {
        CParameterSettingHost host;
        host.Start();
        // As a helper process that fails to exec ends: through exit(), which runs the exit list the child
        // inherited, the library's entries with it (and the program's own, which free memory).
        Orvik::Testing::CRepeatBudget children("children ending through exit()", 25,
                                               Orvik::Testing::RepeatCount(2000));
        host.ForkChildren(children, true, [] { std::exit(0); });
    }
    if (const char* skip = ForkTestSkip())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // 2 to 4: the parent's editor, its second instance or its threads did not start; 5: no fork; 7: a child
    // did not end within the hang guard (or crashed); above 10: a child ended with the status less 10.
    RunHostProcess("HostProcessTest.ForkedChildrenOfAHostSettingParametersEndThroughExit",
                   {"ORVIK_HOST_PROCESS_FORK_EXITS=1"});
}

// ---- The X server goes away

// The host's display is a server of its own, which it kills under an open editor. The host then stops using
// its own connection (a host's own loss is its own business), and goes on: audio runs, a state call answers,
// the editor closes, a new editor's open answers 0 while no server is there, and the effect goes. A server
// started again on the same number takes a new editor.
[[noreturn]] void LoseTheServer()
{
    std::unique_ptr<COwnXServer> own = StartServerFarUp();
    COwnXServer& server = *own;
    setenv("DISPLAY", server.Name().c_str(), 1);
    CHostProcess host;
    host.Start();
    const Window first = host.NewWindow(20, 20);
    if (!host.OpenEditor(host.effect, first))
        std::_Exit(2);
    if (!HostProcessAudioRuns(host.effect))
        std::_Exit(3);
    server.Kill();
    // Some passes of the library's thread meet the loss, as a host's idle calls go on.
    for (int i = 0; i < 50; ++i)
    {
        host.effect->dispatcher(host.effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!HostProcessAudioRuns(host.effect))
        std::_Exit(4);
    if (!HostProcessChunkAnswers(host.effect))
        std::_Exit(5);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    // With no server there the editor has nowhere to go: the host is told so.
    if (host.effect->dispatcher(host.effect, effEditOpen, 0, 0, AsParent(first), 0.0f) != 0)
        std::_Exit(6);
    if (!HostProcessAudioRuns(host.effect))
        std::_Exit(7);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    host.effect->dispatcher(host.effect, effClose, 0, 0, nullptr, 0.0f);

    // The server back on the same number: the next editor opens there.
    COwnXServer again(24, server.Number());
    if (again.Name().empty())
        std::_Exit(31);
    CHostProcess later;
    later.library = host.library;
    later.display = XOpenDisplay(again.Name().c_str());
    if (later.display == nullptr)
        std::_Exit(32);
    AEffect* effect = later.NewEffect();
    if (effect == nullptr)
        std::_Exit(8);
    if (!later.OpenEditor(effect, later.NewWindow(20, 20)))
        std::_Exit(9);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    XCloseDisplay(later.display);
    again.Kill();
    std::exit(0);
}

TEST(HostProcessTest, LosingTheXServerLeavesTheHostRunning)
{
    if (std::getenv("ORVIK_HOST_PROCESS_LOSE_SERVER") != nullptr)
        LoseTheServer();
    if (const char* skip = LostServerTestSkip())
        GTEST_SKIP() << skip;
    RunHostProcess("HostProcessTest.LosingTheXServerLeavesTheHostRunning",
                   {"ORVIK_HOST_PROCESS_LOSE_SERVER=1"});
}

// ---- The exit list

// Editors opened and closed many times leave the process's exit list as the first one left it: the host
// counts every exit handler registered in its process (see __cxa_atexit below) from before the first open.
// Up to a thousand cycles within the time budget; ORVIK_EDITOR_STRESS_CYCLES asks for fewer, as for the
// stress suite.
[[noreturn]] void OpenAndCloseOverAndOver()
{
    CHostProcess host;
    host.Start();
    const Window window = host.NewWindow(20, 20);
    g_countExitRegistrations = true;
    const auto cycle = [&host, window]
    {
        if (host.effect->dispatcher(host.effect, effEditOpen, 0, 0, AsParent(window), 0.0f) != 1)
            std::_Exit(2);
        host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    };
    cycle();
    const long afterFirst = g_exitRegistrations.load();
    // The library registers its exit handler (and destructors of what the editor made) at the first open:
    // the count sees the library's registrations.
    if (afterFirst == 0)
        std::_Exit(3);
    for (Orvik::Testing::CRepeatBudget cycles("editor cycles after the first", 20,
                                              Orvik::Testing::RepeatCount(999));
         cycles.Next();)
        cycle();
    if (g_exitRegistrations.load() != afterFirst)
        std::_Exit(4);
    host.effect->dispatcher(host.effect, effClose, 0, 0, nullptr, 0.0f);
    std::exit(0);
}

TEST(HostProcessTest, EditorsOpenedAndClosedOverAndOverLeaveTheExitListAsTheFirstLeftIt)
{
    if (std::getenv("ORVIK_HOST_PROCESS_EXIT_LIST") != nullptr)
        OpenAndCloseOverAndOver();
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the registrations are counted in place of ThreadSanitizer's own interceptor";
#endif
    if (const char* skip = HostProcessNoDisplay())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // 2: an editor did not open; 3: the library's first registrations were not seen; 4: the list grew after
    // the first open and close.
    RunHostProcess("HostProcessTest.EditorsOpenedAndClosedOverAndOverLeaveTheExitListAsTheFirstLeftIt",
                   {"ORVIK_HOST_PROCESS_EXIT_LIST=1"});
}

// ---- Descriptors a program started by the host inherits

// The descriptors an exec'd child of the host holds, as `ls` lists its own: number and what it names; the
// child's own (its listing's folder) left out.
std::map<int, std::string> DescriptorsOfAnExecdChild()
{
    std::map<int, std::string> held;
    int out[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0)
        std::_Exit(40);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char program[] = "ls";
    char longForm[] = "-l";
    char folder[] = "/proc/self/fd";
    char* arguments[] = {program, longForm, folder, nullptr};
    char locale[] = "LC_ALL=C";
    char* environment[] = {locale, nullptr};
    pid_t child = 0;
    const bool spawned = posix_spawnp(&child, "ls", &actions, nullptr, arguments, environment) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (!spawned)
        std::_Exit(41);
    std::string listing;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;)
    {
        if (got > 0)
            listing.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    if (HostProcessWaitForChild(child) != 0)
        std::_Exit(42);
    // Lines end "<number> -> <target>".
    for (size_t start = 0, end = 0; start < listing.size(); start = end + 1)
    {
        end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(start, end - start);
        const size_t arrow = line.find(" -> ");
        const size_t number = line.rfind(' ', arrow == std::string::npos ? 0 : arrow - 1);
        if (arrow == std::string::npos || number == std::string::npos)
            continue;
        const std::string target = line.substr(arrow + 4);
        if (target.rfind("/proc/", 0) != 0)
            held[std::atoi(line.c_str() + number + 1)] = target;
    }
    return held;
}

// The host lists what an exec'd child of its holds before it loads the library, and again with the editor
// open: the library's descriptors (its connection, its pipes, its files) are close-on-exec, so the child
// holds the same ones.
[[noreturn]] void ListTheDescriptorsAnExecdChildHolds()
{
    XSetErrorHandler(&Orvik::Testing::IgnoreXError);
    CHostProcess host;
    host.display = XOpenDisplay(nullptr);
    if (host.display == nullptr)
        std::_Exit(20);
    const std::map<int, std::string> before = DescriptorsOfAnExecdChild();
    host.library =
        dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (host.library == nullptr)
        std::_Exit(21);
    host.effect = host.NewEffect();
    if (host.effect == nullptr)
        std::_Exit(22);
    const Window window = host.NewWindow(20, 20);
    if (!host.OpenEditor(host.effect, window))
        std::_Exit(2);
    const std::map<int, std::string> during = DescriptorsOfAnExecdChild();
    int inherited = 0;
    for (const auto& [descriptor, target] : during)
        if (before.count(descriptor) == 0)
        {
            std::fprintf(stderr, "an exec'd child holds descriptor %d: %s\n", descriptor, target.c_str());
            ++inherited;
        }
    if (inherited > 0)
        std::_Exit(3);
    host.effect->dispatcher(host.effect, effEditClose, 0, 0, nullptr, 0.0f);
    host.effect->dispatcher(host.effect, effClose, 0, 0, nullptr, 0.0f);
    std::exit(0);
}

TEST(HostProcessTest, AProgramTheHostStartsWithAnEditorOpenHoldsNoDescriptorOfTheLibrarys)
{
    if (std::getenv("ORVIK_HOST_PROCESS_DESCRIPTORS") != nullptr)
        ListTheDescriptorsAnExecdChildHolds();
    if (const char* skip = HostProcessNoDisplay())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // 2: the editor did not open; 3: the child held a descriptor of the library's (listed above); 20 to 22:
    // the host did not start; 40 to 42: the listing did not run.
    RunHostProcess("HostProcessTest.AProgramTheHostStartsWithAnEditorOpenHoldsNoDescriptorOfTheLibrarys",
                   {"ORVIK_HOST_PROCESS_DESCRIPTORS=1"});
}

// ---- exit() from a worker thread

// The host's exit handler, registered before the library loads (so it runs after the library's static
// objects went): it tells the host's first thread to stop, as a host stops its GUI thread, and waits until it
// made its last editor calls.
std::atomic<bool> g_hostProcessExiting{false};
std::atomic<bool> g_hostProcessLastCallsMade{false};

void HostProcessStopTheGUIThread()
{
    g_hostProcessExiting = true;
    HostProcessWaitUntil([] { return g_hostProcessLastCallsMade.load(); });
}

// The host's first thread opens and closes editors without end, idling each a little; once a few have shown,
// a worker thread calls exit(0) while an editor is open. The first thread's calls, then and during the exit,
// must not crash: the process ends with the worker's status.
[[noreturn]] void ExitFromAWorker()
{
    std::atexit(HostProcessStopTheGUIThread);
    CHostProcess host;
    host.Start();
    const Window window = host.NewWindow(20, 20);
    std::atomic<int> shown{0};
    std::atomic<bool> open{false};
    std::thread worker(
        [&]
        {
            HostProcessWaitUntil([&] { return shown.load() >= 3 && open.load(); });
            std::exit(0);
        });
    worker.detach();
    AEffect* effect = host.effect;
    const auto idle = [effect] { effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); };
    while (!g_hostProcessExiting.load())
    {
        if (effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(window), 0.0f) == 1)
        {
            open = true;
            // The editor redraws what the host changes: the library's thread is busy while the exit goes on.
            for (int i = 0; i < 20; ++i)
            {
                effect->setParameter(effect, kGain, static_cast<float>(i % 10) / 10.0f);
                idle();
            }
            if (Orvik::Testing::FirstChildOf(host.display, window) != 0)
                ++shown;
        }
        open = false;
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    // The host's last calls, while its exit goes on in the worker.
    idle();
    effect->dispatcher(effect, effEditOpen, 0, 0, AsParent(window), 0.0f);
    idle();
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    g_hostProcessLastCallsMade = true;
    for (;;)
        pause();
}

TEST(HostProcessTest, ExitFromAWorkerThreadWhileEditorsOpenAndCloseEndsCleanly)
{
    if (std::getenv("ORVIK_HOST_PROCESS_WORKER_EXIT") != nullptr)
        ExitFromAWorker();
    if (const char* skip = HostProcessNoDisplay())
        GTEST_SKIP() << skip;
    const Orvik::Testing::CDisplayTurn turn;
    // Where the exit meets the library's thread differs from run to run: a few hosts, each exiting once.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("host " + std::to_string(round + 1));
        RunHostProcess("HostProcessTest.ExitFromAWorkerThreadWhileEditorsOpenAndCloseEndsCleanly",
                       {"ORVIK_HOST_PROCESS_WORKER_EXIT=1"});
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
