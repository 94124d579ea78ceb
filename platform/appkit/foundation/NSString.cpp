/*
 * Implements NSString as a runtime class whose body keeps the text twice: the UTF-8 bytes it was
 * made from and their UTF-16 decoding. The initializer validates by decoding and returns nil on
 * bad input, so every string that exists holds both forms. length and characterAtIndex: work in
 * UTF-16 units, while equality, hashing and UTF8String use the bytes. NSConstantString caches one
 * immortal instance per distinct text.
 */
#include "platform/appkit/foundation/NSString.h"

#include "platform/appkit/foundation/Builtins.h"
#include "platform/appkit/foundation/ObjectBody.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Cocoa
{

namespace
{

struct StringBody
{
    std::string utf8;
    std::u16string utf16;
};

using Body = Private::TObjectBody<StringBody>;

Class g_nsString = nullptr;

// UTF-8 to UTF-16; false for malformed input (overlong forms, surrogates, values above U+10FFFF, cut
// sequences).
bool DecodeUTF8(const std::string& text, std::u16string& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size())
    {
        auto byte = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
        uint32_t minimum = 0;
        // The lead byte fixes the sequence length and the smallest code point that length may
        // encode. Continuation bytes and 0xF8–0xFF used as leads reach the final else.
        if (byte < 0x80)
        {
            code = byte;
            length = 1;
        }
        else if ((byte & 0xE0) == 0xC0)
        {
            code = byte & 0x1F;
            length = 2;
            minimum = 0x80;
        }
        else if ((byte & 0xF0) == 0xE0)
        {
            code = byte & 0x0F;
            length = 3;
            minimum = 0x800;
        }
        else if ((byte & 0xF8) == 0xF0)
        {
            code = byte & 0x07;
            length = 4;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }
        if (i + length > text.size())
        {
            return false;
        }
        for (size_t k = 1; k < length; ++k)
        {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80, so that overlong
        // form is rejected. Leads F5–F7 pass the mask but exceed 0x10FFFF.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        // Code points above U+FFFF become a surrogate pair. For U+1F600, subtracting 0x10000
        // leaves 0xF600, which gives 0xD83D then 0xDE00.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return true;
}

id InitWithUTF8String(id self, SEL, const char* text)
{
    StringBody& body = Body::Of(self);
    // Decoding goes into the body first. On failure the half-made instance is released and nil is
    // returned.
    if (!text || !DecodeUTF8(text, body.utf16))
    {
        Release(self);
        return nullptr;
    }
    body.utf8 = text;
    return self;
}

id StringWithUTF8String(id self, SEL sel, const char* text)
{
    return Autorelease(InitWithUTF8String(class_createInstance(static_cast<Class>(self), 0), sel, text));
}

const char* UTF8String(id self, SEL)
{
    return Body::Of(self).utf8.c_str();
}

NSUInteger Length(id self, SEL)
{
    // Counts UTF-16 units, so each character above U+FFFF adds 2.
    return Body::Of(self).utf16.size();
}

unichar CharacterAtIndex(id self, SEL, NSUInteger index)
{
    const std::u16string& text = Body::Of(self).utf16;
    // An out-of-range index gives 0 instead of failing.
    return index < text.size() ? text[index] : 0;
}

BOOL IsEqualToString(id self, SEL, id other)
{
    return other && IsKindOf(other, g_nsString) && Body::Of(self).utf8 == Body::Of(other).utf8 ? YES : NO;
}

NSUInteger StringHash(id self, SEL)
{
    // Hashes the same bytes that isEqualToString: compares, so equal strings hash alike.
    return std::hash<std::string>()(Body::Of(self).utf8);
}

id Copy(id self, SEL)
{
    // No registered method changes a string's text, so the copy is the same object with one more
    // reference.
    return Retain(self);
}

} // namespace

namespace Private
{

void InstallNSString()
{
    Class cls = Body::Define(NSObjectClass(), "NSString");
    AddClassMethod(cls, "stringWithUTF8String:", StringWithUTF8String, "@@:r*");
    AddMethod(cls, "initWithUTF8String:", InitWithUTF8String, "@@:r*");
    AddMethod(cls, "UTF8String", UTF8String, "r*@:");
    AddMethod(cls, "length", Length, "Q@:");
    AddMethod(cls, "characterAtIndex:", CharacterAtIndex, "S@:Q");
    AddMethod(cls, "isEqualToString:", IsEqualToString, "c@:@");
    AddMethod(cls, "isEqual:", IsEqualToString, "c@:@");
    AddMethod(cls, "hash", StringHash, "Q@:");
    AddMethod(cls, "copy", Copy, "@@:");
    objc_registerClassPair(cls);
    g_nsString = cls;
}

} // namespace Private

Class NSStringClass()
{
    Private::InstallBuiltinClasses();
    return g_nsString;
}

id NSConstantString(const char* utf8)
{
    static std::mutex lock;
    // The map is allocated once and never deleted. The lock covers both lookup and insertion, so
    // concurrent callers with the same text get one object.
    static auto* strings = new std::unordered_map<std::string, id>;
    std::lock_guard guard(lock);
    auto found = strings->find(utf8);
    if (found != strings->end())
    {
        return found->second;
    }
    constexpr TMessage<id(const char*)> kInit("initWithUTF8String:");
    id string = kInit(class_createInstance(NSStringClass(), 0), utf8);
    // Malformed text gives nil and is not cached, so a later call tries again. A cached string
    // gets the immortal count, which retain and release leave unchanged.
    if (string)
    {
        string->retainCount.store(Private::kImmortalCount, std::memory_order_relaxed);
        strings->emplace(utf8, string);
    }
    return string;
}

} // namespace Cocoa
