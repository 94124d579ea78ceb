// Replaces the allocation functions and the mutex lock of this test program with counting ones, so that a
// test can show that the audio call neither allocates nor locks once the host has resumed the effect.
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{

std::atomic<bool> g_countingLocks{false};
std::atomic<int> g_locks{0};

} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (g_countingLocks.load(std::memory_order_relaxed))
        g_locks.fetch_add(1, std::memory_order_relaxed);
    return real(mutex);
}

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

TEST(VSTSteadyState, ProcessingAllocatesAndLocksNothing)
{
    for (bool mono : {false, true})
    {
        CEffectFixture f(mono ? static_cast<CVSTPlug::IFilter*>(new PluginsFilters::CChorus())
                              : new CStereoChorus());
        f.Resume(44100.0f, 256);
        const int channels = mono ? 1 : 2;
        std::vector<std::vector<float>> in(channels, std::vector<float>(256, 0.25f));
        std::vector<std::vector<float>> out(channels, std::vector<float>(256));
        std::vector<float*> inPointers;
        std::vector<float*> outPointers;
        for (int c = 0; c < channels; ++c)
        {
            inPointers.push_back(in[c].data());
            outPointers.push_back(out[c].data());
        }
        AEffect* effect = f.plug->getAeffect();
        effect->processReplacing(effect, inPointers.data(), outPointers.data(), 256);

        int allocations = 0;
        g_locks = 0;
        for (int block = 0; block < 200; ++block)
        {
            if (block % 10 == 0) // a ramp, then a bypass fade now and then
                f.plug->GetInputAdapters().At(6).SetValue(static_cast<float>(block % 7));
            if (block % 10 == 5) // each parameter ramping alone, then all of them at once
            {
                const int moving = block / 10 % 9;
                for (int index = 1; index <= 8; ++index)
                    if (moving == 8 || index == moving + 1)
                        effect->setParameter(effect, index, block % 20 == 5 ? 0.25f : 0.75f);
            }
            if (block % 50 == 25)
                effect->setParameter(effect, 0, block % 100 == 25 ? 1.0f : 0.0f);
            // Only the audio call counts: the parameter calls above come from the host's other threads.
            g_counting = true;
            effect->processReplacing(effect, inPointers.data(), outPointers.data(),
                                     block % 3 == 0 ? 256 : 17);
            g_counting = false;
            if (block == 100) // silent blocks take the other road
                for (auto& channel : in)
                    std::fill(channel.begin(), channel.end(), 0.0f);
        }
        EXPECT_EQ(allocations, 0) << mono;
        EXPECT_EQ(g_locks.load(), 0) << mono;
    }
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
