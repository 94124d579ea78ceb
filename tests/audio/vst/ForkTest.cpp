// A forked child of a host (a scanner, a helper program that fails to exec) calling an instance it inherited
// while a thread of the parent held one of the instance's locks at the fork: the lock stays held for good in
// the child, whose only thread is the forking one. The test holds the lock itself at the moment of the fork,
// so that the child meets it on every run, not only where a loaded machine happens to fork mid-call.
#include "platform/appkit/foundation/NSThread.h"
#include "platform/vst/EditorThread.h"
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/support/ForkStop.h"
#include "tests/support/TestInChild.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// Only a guard against a hang: a child that answers ends in milliseconds.
constexpr auto kForkedChildGuard = std::chrono::seconds(30);

using Orvik::Testing::CForkStop;

// A chorus that, when told, stops in the middle of taking new parameter values: the effect applies a host's
// values to its idle filter under its processing lock, which the stopped thread then holds.
class CForkStoppingChorus : public CStereoChorus
{
public:
    void SetInputParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) noexcept override
    {
        if (CForkStop* stop = m_stop)
        {
            m_stop = nullptr;
            stop->StopHere();
        }
        CStereoChorus::SetInputParamsValues(values);
    }

    // Set before the thread that is to stop calls the effect, cleared by it.
    CForkStop* m_stop = nullptr;
};

// How a forked child's calls on the inherited effect came out: its exit status.
enum ForkedCallsStatus
{
    kForkedCallsAnswered = 0,
    kForkedChunkRead = 1,        // a chunk read although the state's lock was held at the fork
    kForkedParameterChanged = 2, // setParameter changed the parent's copy of the instance
    kForkedAudioNotSilent = 3,   // a block was not silence
    kForkedEditorOpened = 4,     // effEditOpen answered other than 0
};

// In the child: every entry point of the inherited effect, each of which must answer at once. Answers a
// ForkedCallsStatus.
int CallTheInheritedEffect(CEffectFixture& f, bool stateHeld)
{
    AEffect* effect = f.plug->getAeffect();
    const float before = effect->getParameter(effect, kDelay);
    effect->setParameter(effect, kDelay, before < 0.5f ? 0.9f : 0.1f);
    if (effect->getParameter(effect, kDelay) != before)
        return kForkedParameterChanged;
    std::vector<float> in(64, 0.5f);
    std::vector<float> left(64, NAN);
    std::vector<float> right(64, NAN);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {left.data(), right.data()};
    effect->processReplacing(effect, inputs, outputs, 64);
    for (size_t i = 0; i < in.size(); ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return kForkedAudioNotSilent;
    for (bool program : {true, false})
        if (!f.Chunk(program).empty() && stateHeld)
            return kForkedChunkRead;
    f.Text(effGetProgramName);
    f.Text(effGetProgramNameIndexed, 1);
    f.Text(effGetParamDisplay, kDelay);
    f.Dispatch(effSetProgram, 0, 2);
    f.SetChunk("<Program/>", true);
    f.Dispatch(effMainsChanged, 0, 0);
    f.Dispatch(effClose);
    return kForkedCallsAnswered;
}

struct ForkCase
{
    const char* held;
    // Starts the thread that stops holding the lock (at `stop`), on the effect that the test made.
    std::function<std::thread(CEffectFixture&, CForkStoppingChorus&, CForkStop&)> start;
    bool stateHeld;
};

TEST(VSTForkTest, AForkedChildsCallsAnswerAtOnceWhateverLockAParentsThreadHeldAtTheFork)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#endif
    const ForkCase cases[] = {
        // A host's state call halfway (the program being read or restored): the state's lock.
        {"the state's lock (a host's state call)",
         [](CEffectFixture& f, CForkStoppingChorus&, CForkStop& stop)
         {
             auto& state = f.plug->GetInternals().GetStateLock();
             return std::thread(
                 [&state, &stop]
                 {
                     const std::lock_guard held(state);
                     stop.StopHere();
                 });
         },
         true},
        // A host's parameter change applied to the filter of an effect not yet resumed: the processing lock.
        {"the processing lock (a parameter applied to the idle filter)",
         [](CEffectFixture& f, CForkStoppingChorus& chorus, CForkStop& stop)
         {
             chorus.m_stop = &stop;
             AEffect* effect = f.plug->getAeffect();
             return std::thread([effect] { effect->setParameter(effect, kDelay, 0.7f); });
         },
         false},
    };
    for (const ForkCase& held : cases)
    {
        SCOPED_TRACE(held.held);
        auto* chorus = new CForkStoppingChorus();
        CEffectFixture f(chorus);
        CForkStop stop;
        std::thread holder = held.start(f, *chorus, stop);
        stop.WaitUntilThere();
        const pid_t child = fork();
        if (child == 0)
            std::_Exit(CallTheInheritedEffect(f, held.stateHeld));
        stop.LetGo();
        holder.join();
        ASSERT_GT(child, 0);
        const Orvik::Testing::CChildEnd end = Orvik::Testing::WaitForChild(child, kForkedChildGuard);
        ASSERT_TRUE(end.ended) << "the child waited for the lock";
        ASSERT_TRUE(WIFEXITED(end.status))
            << "the child ended by signal " << (WIFSIGNALED(end.status) ? WTERMSIG(end.status) : 0);
        EXPECT_EQ(WEXITSTATUS(end.status), kForkedCallsAnswered)
            << "1: a chunk was read, 2: setParameter changed the instance, 3: audio was not silence";
        // The parent's effect goes on: its state answers.
        EXPECT_FALSE(f.Chunk(true).empty());
    }
}

// ---- The library's own thread stopped in the middle of its work at the fork

// The work an editor hands to the library's own thread (on which the editors live), stopped there with a
// lock of the effect's held: the state's (the editor reading the program) or the processing lock (the user's
// edit applied to the filter of an effect not yet resumed).
struct LibraryThreadCase
{
    const char* doing;
    std::function<void(CEffectFixture&, CForkStoppingChorus&, CForkStop&)> work;
    bool stateHeld;
};

const LibraryThreadCase kLibraryThreadCases[] = {
    {"reading the state",
     [](CEffectFixture& f, CForkStoppingChorus&, CForkStop& stop)
     {
         const std::lock_guard held(f.plug->GetInternals().GetStateLock());
         stop.StopHere();
     },
     true},
    {"applying the user's edit",
     [](CEffectFixture& f, CForkStoppingChorus& chorus, CForkStop& stop)
     {
         chorus.m_stop = &stop;
         AEffect* effect = f.plug->getAeffect();
         effect->setParameter(effect, kDelay, 0.7f);
     },
     false},
};

// The host's part, in a process of its own (exit() in the child runs the leak check otherwise): the library's
// thread runs as the effects' editor thread, a host thread hands it the case's work, which stops there; the
// host forks, and the child calls the inherited effect and ends through exit(), as a helper program that
// fails to exec does. Ends the process with the child's end.
[[noreturn]] void ForkWithTheLibraryThreadStopped(const LibraryThreadCase& stopped)
{
    const VstEditorThread libraryThread{
        Cocoa::NSMainThreadAcquire,
        Cocoa::NSMainThreadRelease,
        Cocoa::NSMainThreadRun,
        Cocoa::NSMainThreadIsOwn,
        [](void*) { return true; },
        [](void*) {},
        [](void*, std::function<void()>) { return false; },
    };
    VstSetEditorThread(&libraryThread);
    Cocoa::NSMainThreadAcquire();
    auto* chorus = new CForkStoppingChorus();
    CEffectFixture f(chorus);
    CForkStop stop;
    std::atomic<bool> there{false};
    std::thread host(
        [&]
        {
            Cocoa::NSMainThreadRun(
                [&]
                {
                    there = Cocoa::NSMainThreadIsOwn();
                    stopped.work(f, *chorus, stop);
                    return true;
                });
        });
    stop.WaitUntilThere();
    const pid_t child = fork();
    if (child == 0)
    {
        if (f.Dispatch(effEditOpen) != 0)
            std::_Exit(kForkedEditorOpened);
        if (const int status = CallTheInheritedEffect(f, stopped.stateHeld); status != kForkedCallsAnswered)
            std::_Exit(status);
        std::exit(kForkedCallsAnswered);
    }
    stop.LetGo();
    host.join();
    // The work ran on the library's thread (else the child's end tells nothing of it).
    if (!there)
        std::_Exit(5);
    Orvik::Testing::ExitWithForkedChildsEnd(child, kForkedChildGuard);
}

TEST(VSTForkTest, AForkedChildsCallsAnswerAndItsExitEndsWhileTheLibraryThreadWasMidWorkAtTheFork)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#endif
    // 5: the work did not run on the library's thread; 11 to 14: the child's ForkedCallsStatus, plus 10.
    Orvik::Testing::RunEveryCaseInChild(
        "VSTForkTest.AForkedChildsCallsAnswerAndItsExitEndsWhileTheLibraryThreadWasMidWorkAtTheFork",
        "ORVIK_FORK_LIBRARY_THREAD_CASE", kLibraryThreadCases,
        [](const LibraryThreadCase& stopped) { return stopped.doing; }, &ForkWithTheLibraryThreadStopped,
        kForkedChildGuard + std::chrono::seconds(30));
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
