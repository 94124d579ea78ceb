// A forked child of a host (a helper program that fails to exec) ending through exit() while a thread of the
// parent held, at the fork, a lock of one of the library's static objects: the lock stays held for good in
// the child, whose only thread is the forking one, and the child must end all the same. This suite's program
// registers its static objects' destructors through the plug-in libraries' exit wrapper (linked in here as
// into each plug-in), so that exit() goes here as it goes in a host that loaded the library. The test holds
// the lock itself at the moment of the fork, so that the child meets it on every run.
#include "gui/osx/ObjCClasses.h"
#include "gui/widgets/WidgetAdapter.h"
#include "platform/appkit/runtime/ClassLayout.h"
#include "tests/support/ForkStop.h"
#include "tests/support/TestInChild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Orvik::GUI
{
namespace
{

using Orvik::Testing::CForkStop;

// Only a guard against a hang: a child that ends does so in milliseconds.
constexpr auto kForkedExitGuard = std::chrono::seconds(30);

// An adapter of the widgets' list that stops in its detach, the list's lock held.
class CStoppingAdapter : public IObjectAdapter
{
public:
    explicit CStoppingAdapter(CForkStop& stop) : m_stop(stop) {}
    void Detach() override { m_stop.StopHere(); }

private:
    CForkStop& m_stop;
};

struct ForkedExitCase
{
    const char* held;
    // Starts the thread that stops with the lock held (at `stop`).
    std::function<std::thread(CForkStop&)> start;
};

const ForkedExitCase kForkedExitCases[] = {
    // The registry of the classes the library made, which its destructor disposes of.
    {"the class registry's lock",
     [](CForkStop& stop) {
         return std::thread([&stop]
                            { CObjCClassRegistry::Instance().RunLocked([&stop] { stop.StopHere(); }); });
     }},
    // The runtime's table of classes, which a class's disposal changes (and a message's first lookup).
    {"the runtime's class lock",
     [](CForkStop& stop)
     {
         return std::thread(
             [&stop] {
                 Cocoa::Private::RunWithClassLockHeld(
                     [](void* at) { static_cast<CForkStop*>(at)->StopHere(); }, &stop);
             });
     }},
    // The widgets' adapters, which the list's destructor gives back: a host thread closing an editor.
    {"the widget adapters' lock",
     [](CForkStop& stop)
     {
         GetWidgetAdapterList().Add(new CStoppingAdapter(stop));
         return std::thread([] { GetWidgetAdapterList().DetachAndDeleteAll(); });
     }},
};

// The host's part, in a process of its own: the library's static objects made, a thread stopped with the
// case's lock held, a fork, and the child's exit(0). Ends the process with the child's end.
[[noreturn]] void ForkAndExitWithLockHeld(const ForkedExitCase& held)
{
    // Both static objects are made (and their destructors registered) before the fork, as in a host that
    // opened an editor.
    GetWidgetAdapterList();
    // A class of the library's, which the registry's destructor disposes of.
    std::unique_ptr<char[]> name(MakeUniqueClassName("ForkedExitTestClass"));
    if (!RegisterObjCClass(AllocateObjCClass(name.get(), nullptr)))
        std::_Exit(1);
    CForkStop stop;
    std::thread holder = held.start(stop);
    stop.WaitUntilThere();
    const pid_t child = fork();
    if (child == 0)
        std::exit(0);
    stop.LetGo();
    holder.join();
    Orvik::Testing::ExitWithForkedChildsEnd(child, kForkedExitGuard);
}

TEST(ForkedExitTest, AForkedChildsExitEndsWhateverStaticLockAParentsThreadHeldAtTheFork)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a multi-threaded process into its forked child";
#endif
    Orvik::Testing::RunEveryCaseInChild(
        "ForkedExitTest.AForkedChildsExitEndsWhateverStaticLockAParentsThreadHeldAtTheFork",
        "ORVIK_FORKED_EXIT_CASE", kForkedExitCases, [](const ForkedExitCase& held) { return held.held; },
        &ForkAndExitWithLockHeld, kForkedExitGuard + std::chrono::seconds(30));
}

} // namespace
} // namespace Orvik::GUI
