#pragma once

#include <cstdint>

namespace Orvik::Core::Align
{

// Horizontal alignment, stored as int. The underlying type is fixed, so that any stored int, defined or
// not, is a value of the enumeration.
enum EHAlign : int
{
    kLeft = 0,
    kHCenter = 1,
    kRight = 2
};

// Vertical alignment, stored as int (any int, as above).
enum EVAlign : int
{
    kTop = 0,
    kVCenter = 1,
    kBottom = 2
};

// Alignments arrive as plain ints from stored skins and property wrappers; a value outside the defined ones
// behaves as centre, so nothing ever indexes or branches on an unknown value.
inline int NormalizeAlign(int align)
{
    return (align >= 0 && align <= 2) ? align : 1;
}

// Where an item of the given extent starts in a box at `start` of the given extent: at the start, centred or
// at the end. `inset` is kept from the box's edges at the start and end (margins); the centred place ignores
// it. Formed in 64 bits and saturated to the int range (symmetric, as layout sums are).
inline int AlignedStart(int align, int start, int boxExtent, int itemExtent, int inset)
{
    int64_t result;
    switch (NormalizeAlign(align))
    {
    case 0:
        result = int64_t{start} + inset;
        break;
    case 2:
        result = int64_t{start} + boxExtent - itemExtent - inset;
        break;
    default:
        result = int64_t{start} + (int64_t{boxExtent} - itemExtent) / 2;
        break;
    }
    return result < -INT32_MAX ? -INT32_MAX : result > INT32_MAX ? INT32_MAX : static_cast<int>(result);
}

} // namespace Orvik::Core::Align

namespace Orvik::Layout
{

// How a group places its children, stored as int (any int, as the alignments).
enum ELayoutType : int
{
    kHorizontal = 0,
    kVertical = 1,
    kStack = 2
};

// An unknown layout type behaves as a column.
inline int NormalizeLayoutType(int type)
{
    return (type >= 0 && type <= 2) ? type : 1;
}

} // namespace Orvik::Layout
