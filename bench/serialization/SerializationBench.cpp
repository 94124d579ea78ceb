// Saving and loading many items: 2^16 numbered floats (a long history), written as a vector through the XML
// data object (printed to text, then parsed and read back) and through the memory data object. Both
// directions must grow linearly with the item count: items per second stays about the same across sizes.
// Beside them, stored forms whose item counts claim far more than they hold.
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

// Stored forms that claim 2^20 items while holding few, read by a memory data object: 3000 empty elements
// under one claim, and fifty objects nested one in another, each with its claim. Reading costs what the text
// holds, not what it claims.
std::string ClaimOf3000()
{
    std::string text = "<r><ItemsCount>1048576</ItemsCount>";
    for (int i = 0; i < 3000; ++i)
        text += "<e/>";
    return text + "</r>";
}

std::string NestedClaims()
{
    const std::string level =
        "<ItemsCount>1048576</ItemsCount><ItemName0>a</ItemName0><Item0><type>0</type><value>";
    std::string text = "<r>" + level;
    std::string close;
    for (int i = 0; i < 50; ++i)
    {
        text += level;
        close += "</value></Item0>";
    }
    return text + close + "</value></Item0></r>";
}

void ReadClaimed(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        CXmlDataObject document("r", 0);
        document.Parse(text.data(), static_cast<int>(text.size()));
        CMemDataObject object;
        benchmark::DoNotOptimize(object.DeSerialize(document));
    }
}

void ClaimedCountOver3000Elements(benchmark::State& state)
{
    ReadClaimed(state, ClaimOf3000());
}

void NestedClaimedCounts(benchmark::State& state)
{
    ReadClaimed(state, NestedClaims());
}

} // namespace

BENCHMARK(ClaimedCountOver3000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedClaimedCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMemory)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMemory)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryObjectThroughXml)->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
