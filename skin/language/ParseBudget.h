#pragma once

#include <cstdint>

namespace Orvik::SkinEngine
{

// What one skin load may cost the parser: the elements dispatched, counting every element that templates,
// repeats, includes and definitions replay, and the bytes of the attribute values handed to the handlers. A
// parse owns one; the parsers that build the items of one collection change share one, so that items cannot
// multiply the cost of their body without end. Once spent, the parsers sharing it dispatch nothing more.
struct CParseBudget
{
    static constexpr int kMaxElementEvents = 200000;
    static constexpr int64_t kMaxAttributeBytes = 64 * 1024 * 1024;
    // Items one change of a collection's count may build, those of nested collections included; only the
    // budget that collection items share counts them.
    static constexpr int kMaxItems = 1024;

    // The limits in force: the constants above, lower only where a test harness wants budgets spent sooner.
    int maxElementEvents = kMaxElementEvents;
    int64_t maxAttributeBytes = kMaxAttributeBytes;
    int maxItems = kMaxItems;

    int elementEvents = 0;
    int64_t attributeBytes = 0;
    // Iterations of counted REPEATs run: each replays an element or is its REPEAT's last.
    int64_t repeatIterations = 0;
    bool spent = false;
    // Whether the message saying so was logged: once for all the parsers sharing the budget.
    bool reported = false;

    // Starts counting again under the same limits.
    void Reset()
    {
        elementEvents = 0;
        attributeBytes = 0;
        repeatIterations = 0;
        spent = false;
        reported = false;
    }
};

} // namespace Orvik::SkinEngine
