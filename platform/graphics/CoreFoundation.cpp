/*
 * Implements CoreFoundation-style reference counting and UTF-8 strings. Each retain, release or
 * count query is first offered to an optional foreign handler, and only when that handler declines
 * does it fall back to the CFObject count. Strings are checked as strict UTF-8 when created,
 * keeping their bytes and a code-point count. They are refused or withheld for ASCII when any byte
 * is 0x80 or above.
 */
#include "platform/graphics/CoreFoundation.h"
#include "platform/graphics/Objects.h"

#include <atomic>
#include <cstring>

// Every stand-in object derives from CFObject alone, so its address is that of its CFObject part.
static const CFObject* AsObject(CFTypeRef object)
{
    return static_cast<const CFObject*>(object);
}

static std::atomic<CFForeignObjectHandler> g_foreignHandler{nullptr};

static bool HandledAsForeign(CFTypeRef object, int delta, CFIndex* retainCount)
{
    // The acquire load pairs with the release store in CFSetForeignObjectHandler. Null is never
    // passed to the handler.
    CFForeignObjectHandler handler = g_foreignHandler.load(std::memory_order_acquire);
    return object != nullptr && handler != nullptr && handler(object, delta, retainCount);
}

void CFSetForeignObjectHandler(CFForeignObjectHandler handler)
{
    g_foreignHandler.store(handler, std::memory_order_release);
}

CFTypeRef CFRetain(CFTypeRef object)
{
    if (HandledAsForeign(object, +1, nullptr))
        return object;
    // retainCount is mutable, so it can be changed through the const pointer.
    if (object != nullptr)
        ++AsObject(object)->retainCount;
    return object;
}

void CFRelease(CFTypeRef object)
{
    if (HandledAsForeign(object, -1, nullptr))
        return;
    // Deleting through CFObject's virtual destructor destroys the whole derived object.
    if (object != nullptr && --AsObject(object)->retainCount == 0)
        delete AsObject(object);
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    CFIndex count = 0;
    if (HandledAsForeign(object, 0, &count))
        return count;
    return object != nullptr ? AsObject(object)->retainCount : 0;
}

namespace
{

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* s, size_t length, CFIndex* codePoints)
{
    CFIndex count = 0;
    size_t i = 0;
    while (i < length)
    {
        const unsigned char c = s[i];
        size_t extra;
        uint32_t value;
        if (c < 0x80)
        {
            extra = 0;
            value = c;
        }
        else if (c >= 0xC2 && c <= 0xDF)
        {
            extra = 1;
            value = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            extra = 2;
            value = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            extra = 3;
            value = c & 0x07;
        }
        else
            return false;
        // A sequence cut off by the end of the text is rejected. Lead bytes 0xC0 and 0xC1 never
        // reach this point, since they could only start overlong forms.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (s[i + k] & 0x3F);
        }
        // Example: E2 82 AC decodes to 0x20AC and passes. E0 80 80 decodes to 0, below 0x800, and
        // fails as overlong. F4 90 80 80 decodes to 0x110000 and fails as too large.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += extra + 1;
        ++count;
    }
    *codePoints = count;
    return true;
}

bool IsAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    CFIndex codePoints = 0;
    if (!IsValidUtf8(reinterpret_cast<const unsigned char*>(text), length, &codePoints))
        return nullptr;
    auto* string = new CFString;
    string->text.assign(text, length);
    // Counts code points, not bytes: "é" stored in two bytes gives a length of 1.
    string->length = codePoints;
    if (encoding == kCFStringEncodingASCII && !IsAscii(string->text))
    {
        // The new string holds its single creation reference, so this release destroys it.
        CFRelease(string);
        return nullptr;
    }
    return string;
}

CFIndex CFStringGetLength(CFStringRef string)
{
    return string->length;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingASCII && !IsAscii(string->text))
        return nullptr;
    return string->text.c_str();
}

bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingASCII && !IsAscii(string->text))
        return false;
    // The buffer needs room for the terminator, so "abc" needs a bufferSize of 4 or more.
    if (buffer == nullptr || bufferSize <= 0 || static_cast<size_t>(bufferSize) <= string->text.size())
        return false;
    std::memcpy(buffer, string->text.c_str(), string->text.size() + 1);
    return true;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle, bool)
{
    if (path == nullptr)
        return nullptr;
    auto* url = new CFURL;
    // The URL keeps its own copy of the path bytes, so the string can be released afterwards.
    url->path = path->text;
    return url;
}
