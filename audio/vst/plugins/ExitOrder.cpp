#include "platform/appkit/foundation/NSThread.h"

#include <dlfcn.h>

// The plug-in library's static objects go only after the library's thread ended. exit() destroys them
// newest first, on whichever host thread called it, and the library's exit handler, registered once at the
// thread's first start, runs only after those made later (the first editor's, the first menu's) are gone.
// So every destructor this library registers (the compiler registers one for each static object as it is
// made) is registered through here, wrapped in one that ends the thread first: the process's exit list holds
// one entry per static object, as it would without this, and none grows with editors opened and closed. In a
// forked child of the process that loaded the library, exit() ends the child's own library thread, if any,
// and leaves the static objects alone.

namespace
{

using CRegister = int (*)(void (*)(void*), void*, void*);

// One registered destructor; freed once it ran (an object that exit never destroys keeps it).
struct CExitEntry
{
    void (*destroy)(void*);
    void* object;
};

// atexit() registers a handler that takes no argument through here too: it is called as the C library calls
// it, which the sanitizer's check of the called function's type would take for a fault.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
void DestroyAfterThreadEnded(void* registered)
{
    Cocoa::NSMainThreadEndForExit();
    // A forked child's objects are the parent's copies, and so are their locks, which a thread of the parent
    // may have held at the fork, never to give back here: what their destruction would do is give back
    // memory that the ending process loses anyway.
    if (Cocoa::NSProcessIsForkedChild())
        return;
    auto* entry = static_cast<CExitEntry*>(registered);
    entry->destroy(entry->object);
    delete entry;
}

} // namespace

// This library's own, never exported: the calls of the library's code bind to it, every other library's and
// the host's to the C library's (or to whatever the host put before it, which is where this one passes on).
extern "C" __attribute__((visibility("hidden"))) int __cxa_atexit(void (*destroy)(void*), void* object,
                                                                  void* library) noexcept
{
    static const auto next = reinterpret_cast<CRegister>(dlsym(RTLD_DEFAULT, "__cxa_atexit"));
    if (next == nullptr)
        return -1;
    auto* entry = new CExitEntry{destroy, object};
    const int failed = next(&DestroyAfterThreadEnded, entry, library);
    if (failed != 0)
        delete entry;
    return failed;
}
