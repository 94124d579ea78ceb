/*
 * Implements NSNumber as a runtime class whose instance body holds an integer or a double. Class
 * factories allocate an instance, run the matching initializer and autorelease the result.
 * Accessors convert from the body, clamping when narrowing to an integer type. Equality compares
 * integers exactly when both sides hold one, and otherwise compares their double values.
 */
#include "platform/appkit/foundation/NSNumber.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/ObjectBody.h"

#include <climits>
#include <cmath>

namespace Cocoa
{

namespace
{

// Every initializer sets all three fields, and integer sources also keep their double value, so
// doubleValue needs no branch.
struct NumberBody
{
    bool isInteger = true;
    long long integer = 0;
    double real = 0.0;
};

using Body = Private::TObjectBody<NumberBody>;

Class g_nsNumber = nullptr;

id SetInteger(id self, long long value)
{
    Body::Of(self) = {true, value, static_cast<double>(value)};
    return self;
}

id InitWithInt(id self, SEL, int value)
{
    return SetInteger(self, value);
}

id InitWithInteger(id self, SEL, NSInteger value)
{
    return SetInteger(self, value);
}

id InitWithBool(id self, SEL, BOOL value)
{
    return SetInteger(self, value ? 1 : 0);
}

id InitWithDouble(id self, SEL, double value)
{
    Body::Of(self) = {false, 0, value};
    return self;
}

// Shared by the four class factories. The instance is made from the receiving class, so a subclass
// gets its own kind, and the result is autoreleased.
template <class T> id NumberWith(id cls, SEL sel, T value, id (*init)(id, SEL, T))
{
    return Autorelease(init(class_createInstance(static_cast<Class>(cls), 0), sel, value));
}

id NumberWithInt(id cls, SEL sel, int value)
{
    return NumberWith(cls, sel, value, InitWithInt);
}

id NumberWithInteger(id cls, SEL sel, NSInteger value)
{
    return NumberWith(cls, sel, value, InitWithInteger);
}

id NumberWithBool(id cls, SEL sel, BOOL value)
{
    return NumberWith(cls, sel, value, InitWithBool);
}

id NumberWithDouble(id cls, SEL sel, double value)
{
    return NumberWith(cls, sel, value, InitWithDouble);
}

// Doubles become integers truncated toward zero, saturating at the type's limits; NaN gives 0.
long long IntegerOf(const NumberBody& body, long long low, long long high)
{
    if (body.isInteger)
    {
        // Integers are clamped: 5000000000 read through intValue gives INT_MAX.
        return body.integer < low ? low : (body.integer > high ? high : body.integer);
    }
    if (std::isnan(body.real))
    {
        return 0;
    }
    // The comparison is done in double before the cast, because converting an out-of-range double
    // is undefined. A 64-bit limit rounds up to 2^63 as a double, and the >= test below catches
    // that. For example, 1e19 gives high and -2.7 gives -2.
    if (body.real <= static_cast<double>(low))
    {
        return low;
    }
    if (body.real >= static_cast<double>(high))
    {
        return high;
    }
    return static_cast<long long>(body.real);
}

int IntValue(id self, SEL)
{
    return static_cast<int>(IntegerOf(Body::Of(self), INT_MIN, INT_MAX));
}

NSInteger IntegerValue(id self, SEL)
{
    return static_cast<NSInteger>(IntegerOf(Body::Of(self), LONG_MIN, LONG_MAX));
}

double DoubleValue(id self, SEL)
{
    // For integer-made numbers this is the double stored at init, so magnitudes beyond 2^53 come
    // back rounded.
    return Body::Of(self).real;
}

BOOL BoolValue(id self, SEL)
{
    const NumberBody& body = Body::Of(self);
    return (body.isInteger ? body.integer != 0 : body.real != 0.0) ? YES : NO;
}

BOOL IsEqualToNumber(id self, SEL, id other)
{
    if (!IsKindOf(other, g_nsNumber))
    {
        return NO;
    }
    const NumberBody& a = Body::Of(self);
    const NumberBody& b = Body::Of(other);
    // Mixed kinds compare as doubles, so numberWithInt:3 equals numberWithDouble:3.0. A NaN number
    // equals nothing, itself included.
    bool equal = a.isInteger && b.isInteger ? a.integer == b.integer : a.real == b.real;
    return equal ? YES : NO;
}

} // namespace

namespace Private
{

void InstallNSNumber()
{
    Class cls = Body::Define(NSObjectClass(), "NSNumber");
    AddClassMethod(cls, "numberWithInt:", NumberWithInt, "@@:i");
    AddClassMethod(cls, "numberWithInteger:", NumberWithInteger, "@@:q");
    AddClassMethod(cls, "numberWithBool:", NumberWithBool, "@@:c");
    AddClassMethod(cls, "numberWithDouble:", NumberWithDouble, "@@:d");
    AddMethod(cls, "initWithInt:", InitWithInt, "@@:i");
    AddMethod(cls, "initWithInteger:", InitWithInteger, "@@:q");
    AddMethod(cls, "initWithBool:", InitWithBool, "@@:c");
    AddMethod(cls, "initWithDouble:", InitWithDouble, "@@:d");
    AddMethod(cls, "intValue", IntValue, "i@:");
    AddMethod(cls, "integerValue", IntegerValue, "q@:");
    AddMethod(cls, "doubleValue", DoubleValue, "d@:");
    AddMethod(cls, "boolValue", BoolValue, "c@:");
    AddMethod(cls, "isEqualToNumber:", IsEqualToNumber, "c@:@");
    // isEqual: shares this implementation, which replaces NSObject's identity test for NSNumber
    // receivers.
    AddMethod(cls, "isEqual:", IsEqualToNumber, "c@:@");
    objc_registerClassPair(cls);
    g_nsNumber = cls;
}

} // namespace Private

Class NSNumberClass()
{
    Private::InstallBuiltinClasses();
    return g_nsNumber;
}

} // namespace Cocoa
