#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// A host's audio thread is often new (one per stream, made again at each restart of the device): the plug-in
// library's first calls on it allocate nothing, not even what the loader would allocate for the library's
// thread-local data on a thread's first touch of it. Every allocation of the process is counted here, by C's
// allocator, on the thread under test only.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVIK_FRESH_THREAD_SANITIZED 1
#endif
#endif
#if !defined(ORVIK_FRESH_THREAD_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define ORVIK_FRESH_THREAD_SANITIZED 1
#endif

namespace
{

// The thread whose allocations count, and how many it made: read by the allocator on every thread, so plain
// words that need no thread-local data of their own.
std::atomic<pthread_t> g_countedThread{};
std::atomic<bool> g_countingThread{false};
std::atomic<int> g_freshThreadAllocations{0};

void CountIfCountedThread()
{
    if (g_countingThread.load(std::memory_order_acquire) &&
        pthread_equal(g_countedThread.load(std::memory_order_relaxed), pthread_self()))
        g_freshThreadAllocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

#if defined(ORVIK_FRESH_THREAD_SANITIZED)
// The sanitizers own malloc: they report each allocation to a hook instead.
// (Declared here: not every compiler ships the header that declares it.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace
{

void FreshThreadMallocHook(const volatile void*, size_t)
{
    CountIfCountedThread();
}

// The hooks go in as a pair.
void FreshThreadFreeHook(const volatile void*) {}

void InstallFreshThreadCounting()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(&FreshThreadMallocHook, &FreshThreadFreeHook) != 0;
    (void)installed;
}

} // namespace
#else
// C's allocation functions of the process, interposed: each counts, then goes to the C library's own.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* memory, size_t size);
    void* __libc_memalign(size_t alignment, size_t size);

    void* malloc(size_t size)
    {
        CountIfCountedThread();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        CountIfCountedThread();
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, size_t size)
    {
        CountIfCountedThread();
        return __libc_realloc(memory, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        CountIfCountedThread();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        CountIfCountedThread();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** memory, size_t alignment, size_t size)
    {
        CountIfCountedThread();
        void* made = __libc_memalign(alignment, size);
        if (made == nullptr)
            return ENOMEM;
        *memory = made;
        return 0;
    }
}

namespace
{

void InstallFreshThreadCounting() {}

} // namespace
#endif

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

VstIntPtr FreshThreadHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int kFreshThreadBlock = 64;

TEST(FreshAudioThreadTest, TheFirstParameterEventAndBlockOnANewThreadAllocateNothing)
{
    InstallFreshThreadCounting();
    const std::string path = std::string(ORVIK_PLUGIN_DIR) + "/ChorusStereo.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using MainEntry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<MainEntry>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(&FreshThreadHost);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, kFreshThreadBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    // The buffers and the event are made before the thread, as a host makes them.
    std::vector<float> left(kFreshThreadBlock, 0.25f);
    std::vector<float> right(kFreshThreadBlock, -0.25f);
    std::vector<float> outLeft(kFreshThreadBlock);
    std::vector<float> outRight(kFreshThreadBlock);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    VstMidiEvent controlChange{};
    controlChange.type = kVstMidiType;
    controlChange.byteSize = sizeof controlChange;
    controlChange.midiData[0] = static_cast<char>(0xB0);
    controlChange.midiData[1] = 7;
    controlChange.midiData[2] = 90;
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&controlChange);

    g_freshThreadAllocations = 0;
    int seenByTheCount = 0;
    std::thread audio(
        [&]
        {
            g_countedThread.store(pthread_self(), std::memory_order_relaxed);
            g_countingThread.store(true, std::memory_order_release);
            // The count sees this thread's allocations at all.
            void* volatile probe = std::malloc(16);
            std::free(probe);
            seenByTheCount = g_freshThreadAllocations.exchange(0);
            effect->setParameter(effect, 1, 0.75f);
            effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
            effect->processReplacing(effect, inputs, outputs, kFreshThreadBlock);
            g_countingThread.store(false, std::memory_order_release);
        });
    audio.join();
    ASSERT_EQ(seenByTheCount, 1);
    EXPECT_EQ(g_freshThreadAllocations.load(), 0);

    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
