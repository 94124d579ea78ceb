#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/views/AppKit.h"
#include "platform/graphics/CoreText.h"

#include <gtest/gtest.h>

using namespace Cocoa;

namespace
{

void Nothing(CFRunLoopTimerRef, void*) {}

// One CFRetain and CFRelease, reachable unqualified with both stand-ins in view, count both kinds of object.
TEST(SharedCoreFoundationTest, OneRetainAndReleaseServeGraphicsAndRuntimeObjects)
{
    NSApplicationLoad();
    CFRunLoopTimerContext context{0, nullptr, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer = CFRunLoopTimerCreate(kCFAllocatorDefault, 0, 1, 0, 0, Nothing, &context);
    CGColorRef colour = CGColorCreateGenericRGB(1, 0, 0, 1);
    CTFontRef font = CTFontCreateUIFontForLanguage(0, 12, nullptr);
    CFTypeRef objects[] = {timer, colour, font};
    for (CFTypeRef object : objects)
    {
        ASSERT_EQ(CFGetRetainCount(object), 1);
        EXPECT_EQ(CFRetain(object), object);
        EXPECT_EQ(CFGetRetainCount(object), 2);
        CFRelease(object);
        EXPECT_EQ(CFGetRetainCount(object), 1);
    }
    for (CFTypeRef object : objects)
    {
        CFRelease(object); // the last reference: each is destroyed by its own system (ASan checks)
    }
}

} // namespace
