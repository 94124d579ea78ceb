#pragma once

#include <cstdint>

namespace Orvik::Graphics
{

// How a text is laid out in a rectangle. Only single lines are drawn: without the single-line flag a text
// draws nothing and measures 0 x 0; the word-break flag is kept but not acted on. Alignments other than
// 0 and 2 centre.
class CTextFormat
{
public:
    static constexpr int32_t kSingleLine = 1;
    static constexpr int32_t kWordBreak = 2;

    bool IsSingleLine() const { return (flags & kSingleLine) != 0; }
    bool Equals(const CTextFormat& other) const
    {
        return flags == other.flags && verticalAlignment == other.verticalAlignment &&
               horizontalAlignment == other.horizontalAlignment;
    }

    int32_t flags = kSingleLine;
    // 0 top, 1 centre, 2 bottom.
    int32_t verticalAlignment = 1;
    // 0 left, 1 centre, 2 right.
    int32_t horizontalAlignment = 1;
};

} // namespace Orvik::Graphics
