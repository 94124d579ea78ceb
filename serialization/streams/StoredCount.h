#pragma once

#include "serialization/streams/DataStream.h"

#include <algorithm>

namespace Orvik::Serialization
{

// The largest count of items ("ItemsCount", list, vector and attribute counts) a stored form may claim.
constexpr int kMaxStoredCount = 1 << 20;

// How every reader takes a count it has read from a stream, which comes from a file, chunk or preset: as an
// upper bound, never a promise. A count above kMaxStoredCount is refused (false: the reader reads nothing
// and answers false). Otherwise itemsToRead is how many numbered items to try: none for a negative count
// (read as zero items), and never more than the stream holds, so that reading costs in proportion to the
// input. Items the stream cannot hold would all be missing anyway.
inline bool ItemsToRead(const IReadDataStream& stream, int storedCount, int& itemsToRead)
{
    if (storedCount > kMaxStoredCount)
        return false;
    itemsToRead = std::max(storedCount, 0);
    const int held = stream.CountItems();
    if (held >= 0)
        itemsToRead = std::min(itemsToRead, held);
    return true;
}

} // namespace Orvik::Serialization
