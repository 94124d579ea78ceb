// Cost of sending a message through the class runtime: 10 million sends per case; the Time column is
// nanoseconds per message (for the four-thread case, wall time per message of all threads together; CPU is
// per thread). Cases: a method of the receiver's own class, one inherited four classes up, a send to super,
// the same from four threads at once, and, for comparison, a direct call through a function pointer.
#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/runtime/Message.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Cocoa;

namespace
{

constexpr int64_t kMessages = 10'000'000;

int Increment(id, SEL, int value)
{
    return value + 1;
}

constexpr TMessage<int(int)> kIncrement("increment:");

struct Classes
{
    Class base;
    Class leaf;
    id direct;
    id inherited;

    Classes()
    {
        base = objc_allocateClassPair(NSObjectClass(), "BenchBase", 0);
        class_addMethod(base, kIncrement.Selector(), imp_implementationWithFunction(Increment), "i@:i");
        // Other methods in the same tables, so the probe is not alone.
        for (int i = 0; i < 20; ++i)
        {
            std::string name = "other" + std::to_string(i) + ":";
            class_addMethod(base, sel_registerName(name.c_str()), imp_implementationWithFunction(Increment),
                            "i@:i");
        }
        objc_registerClassPair(base);
        Class parent = base;
        for (int level = 0; level < 4; ++level)
        {
            std::string name = "BenchLevel" + std::to_string(level);
            parent = objc_allocateClassPair(parent, name.c_str(), 0);
            objc_registerClassPair(parent);
        }
        leaf = parent;
        direct = AllocInit(base);
        inherited = AllocInit(leaf);
    }
};

Classes& Bench()
{
    static Classes classes;
    return classes;
}

void Send(benchmark::State& state, bool inherited)
{
    id obj = inherited ? Bench().inherited : Bench().direct;
    int value = 0;
    for (auto _ : state)
    {
        value = kIncrement(obj, value);
        benchmark::DoNotOptimize(value);
    }
}

void SendToSuper(benchmark::State& state)
{
    id obj = Bench().inherited;
    Class base = Bench().base;
    int value = 0;
    for (auto _ : state)
    {
        value = kIncrement.Super(obj, base, value);
        benchmark::DoNotOptimize(value);
    }
}

void DirectCall(benchmark::State& state)
{
    int (*volatile function)(id, SEL, int) = Increment;
    id obj = Bench().direct;
    int value = 0;
    for (auto _ : state)
    {
        value = function(obj, nullptr, value);
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK_CAPTURE(Send, OwnClass, false)->Iterations(kMessages);
BENCHMARK_CAPTURE(Send, Inherited, true)->Iterations(kMessages);
BENCHMARK(SendToSuper)->Iterations(kMessages);
BENCHMARK_CAPTURE(Send, FromFourThreads, false)->Iterations(kMessages / 4)->Threads(4)->UseRealTime();
BENCHMARK(DirectCall)->Iterations(kMessages);

} // namespace

BENCHMARK_MAIN();
