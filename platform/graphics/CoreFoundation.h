#pragma once

#include <cstddef>
#include <cstdint>

// The reference counting and strings of CoreFoundation that the graphics stand-in needs. Every object of the
// stand-in (contexts, images, colours, fonts, lines, shapes, strings) is a CFObject: created with one
// reference, CFRetain adds one, CFRelease drops one and destroys the object at zero. Not thread-safe:
// graphics objects live on the user-interface thread.

struct CFObject
{
    CFObject() = default;
    CFObject(const CFObject&) = delete;
    CFObject& operator=(const CFObject&) = delete;
    virtual ~CFObject() = default;

    mutable int32_t retainCount = 1;
};

// Any stand-in object, as on the platform an untyped pointer.
typedef const void* CFTypeRef;
typedef int64_t CFIndex;
typedef const struct CFAllocator* CFAllocatorRef;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

typedef uint32_t CFStringEncoding;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;

// An immutable text, held as UTF-8.
struct CFString;
typedef const CFString* CFStringRef;

// The object itself; nothing for null.
CFTypeRef CFRetain(CFTypeRef object);
// Destroys the object with its last reference. Null is not allowed, as on the platform.
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);

// Objects of another object system in the process that share CFRetain, CFRelease and CFGetRetainCount with the
// CFObjects, as Foundation objects do on the platform: the AppKit stand-in's class-runtime objects (run-loop
// timers among them). The handler answers whether the object is one of its own and, when it is, retains it
// (delta +1), releases it (delta -1) or only reports its count (delta 0) through retainCount. Set once.
typedef bool (*CFForeignObjectHandler)(CFTypeRef object, int delta, CFIndex* retainCount);
void CFSetForeignObjectHandler(CFForeignObjectHandler handler);

// Null when the text is null or not valid in the encoding (UTF-8 or ASCII).
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
// The number of characters (Unicode code points).
CFIndex CFStringGetLength(CFStringRef string);
// The characters themselves when the string can hand them out in the encoding without conversion, else null.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// Copies the terminated text into buffer; false when it does not fit or is not representable in the encoding.
bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

// A file-system path as a URL.
struct CFURL;
typedef const CFURL* CFURLRef;
enum CFURLPathStyle
{
    kCFURLPOSIXPathStyle = 0
};
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path, CFURLPathStyle style,
                                       bool isDirectory);
