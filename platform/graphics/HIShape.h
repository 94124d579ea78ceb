#pragma once

#include "platform/graphics/CoreGraphics.h"

// HIShape regions on pixman: unions of whole-pixel rectangles. Rectangles are rounded outwards to whole
// pixels and limited to the 32-bit range; a rectangle of zero or negative size is empty, and an empty shape
// has the bounds (0, 0, 0, 0). Shapes are CFObjects: CFRelease frees them.

struct HIShape;
typedef const HIShape* HIShapeRef;
typedef HIShape* HIMutableShapeRef;
typedef int32_t OSStatus;
inline constexpr OSStatus noErr = 0;

HIShapeRef HIShapeCreateWithRect(const CGRect* rect);
HIMutableShapeRef HIShapeCreateMutableWithRect(const CGRect* rect);
HIMutableShapeRef HIShapeCreateMutableCopy(HIShapeRef shape);
// Fills and returns the rectangle.
CGRect* HIShapeGetBounds(HIShapeRef shape, CGRect* bounds);
bool HIShapeIsEmpty(HIShapeRef shape);
// result = first intersected with second; result may be either operand.
OSStatus HIShapeIntersect(HIShapeRef first, HIShapeRef second, HIMutableShapeRef result);
// result = first united with second; result may be either operand.
OSStatus HIShapeUnion(HIShapeRef first, HIShapeRef second, HIMutableShapeRef result);
// Moves the shape by whole pixels (the offsets truncated); positions saturate at the 32-bit limits.
OSStatus HIShapeOffset(HIMutableShapeRef shape, CGFloat dx, CGFloat dy);
