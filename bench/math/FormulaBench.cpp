// Parsing formula texts past the longest one parsed: a megabyte of one number, refused before the lexer runs,
// so its cost is only looking at the text's length.
#include "math/formula/ParsedFormula.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

void RefusedMegabyteFormula(benchmark::State& state)
{
    const std::string huge(1 << 20, '1');
    for (auto _ : state)
    {
        const Orvik::Math::CParsedFormula parsed(huge.c_str());
        if (parsed.IsValid())
        {
            state.SkipWithError("the megabyte formula parsed");
            return;
        }
    }
}
BENCHMARK(RefusedMegabyteFormula)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
