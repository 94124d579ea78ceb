// Saving and loading many items: 2^16 numbered floats (a long history), written as a vector through the XML
// data object (printed to text, then parsed and read back) and through the memory data object. Both
// directions must grow linearly with the item count: items per second stays about the same across sizes.
#include "core/containers/DynamicVector.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/xml/XmlDataObject.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Serialization;

namespace
{

using Floats = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

Floats History(int count)
{
    Floats values;
    values.SetSize(count, true);
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<float>(i) * 0.001f;
    return values;
}

std::string SavedXml(const Floats& values)
{
    CXmlDataObject document("History", 0);
    TVectorSerializer(values, "point").Serialize(document);
    char* text = nullptr;
    document.GetText(text);
    const std::unique_ptr<char[]> owned(text);
    return text;
}

void PerItem(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SaveXml(benchmark::State& state)
{
    const Floats values = History(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SavedXml(values));
    PerItem(state);
}

void LoadXml(benchmark::State& state)
{
    const std::string text = SavedXml(History(static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        CXmlDataObject document("History", 0);
        document.Parse(text.data(), static_cast<int>(text.size()));
        Floats values;
        benchmark::DoNotOptimize(TDynamicVectorDeSerializer(values, "point").DeSerialize(document));
    }
    PerItem(state);
}

void SaveMemory(benchmark::State& state)
{
    const Floats values = History(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CMemDataObject object;
        benchmark::DoNotOptimize(TVectorSerializer(values, "point").Serialize(object));
    }
    PerItem(state);
}

void LoadMemory(benchmark::State& state)
{
    CMemDataObject object;
    TVectorSerializer(History(static_cast<int>(state.range(0))), "point").Serialize(object);
    for (auto _ : state)
    {
        Floats values;
        benchmark::DoNotOptimize(TDynamicVectorDeSerializer(values, "point").DeSerialize(object));
    }
    PerItem(state);
}

// A memory data object of many items stored as XML text and read back, as a chunk carries one.
void MemoryObjectThroughXml(benchmark::State& state)
{
    CMemDataObject object;
    for (int i = 0; i < state.range(0); ++i)
        object.WriteFloat(("p" + std::to_string(i)).c_str(), static_cast<float>(i));
    for (auto _ : state)
    {
        CXmlDataObject document("Chunk", 0);
        object.Serialize(document);
        char* text = nullptr;
        document.GetText(text);
        const std::unique_ptr<char[]> owned(text);
        CXmlDataObject parsed("Chunk", 0);
        parsed.Parse(text, static_cast<int>(std::strlen(text)));
        CMemDataObject back;
        benchmark::DoNotOptimize(back.DeSerialize(parsed));
    }
    PerItem(state);
}

} // namespace

BENCHMARK(SaveXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMemory)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMemory)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryObjectThroughXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
