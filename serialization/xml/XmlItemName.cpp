/*
 * Turns arbitrary item names into strings usable as XML element or attribute names, and back
 * again. EncodeXmlItemName leaves a name that passes IsPlainName unchanged. Any other name gets
 * the "_." prefix, and each byte that IsKeptByte rejects is written as '_' plus two hex digits.
 * DecodeXmlItemName strips that prefix and reverses the escapes, and passes any unprefixed name
 * through as it is.
 */
#include "serialization/xml/XmlItemName.h"

#include <cstring>

namespace Orvik::Serialization
{

namespace
{

const char kEncodedPrefix[] = "_.";

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes kept as they are inside an encoded name.
bool IsKeptByte(unsigned char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == ':' || c >= 0x80;
}

bool IsPlainName(const char* name)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    // A name that already starts with "_." is not plain, so it is encoded and cannot be mistaken
    // for an encoded one: "_.x" becomes "_._5F.x", which decodes back to "_.x".
    if (*p == '\0' || std::strncmp(name, kEncodedPrefix, 2) == 0)
        return false;
    if (!(IsAsciiLetter(*p) || *p == '_' || *p >= 0x80))
        return false;
    for (++p; *p != '\0'; ++p)
    {
        if (!(IsKeptByte(*p) || *p == '_'))
            return false;
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EncodeXmlItemName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (IsPlainName(name))
        return name;
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string encoded = kEncodedPrefix;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != '\0'; ++p)
    {
        if (IsKeptByte(*p))
        {
            encoded += static_cast<char>(*p);
        }
        else
        {
            // For example, the space (0x20) in "a b" gives "_.a_20b".
            encoded += '_';
            encoded += kHexDigits[*p >> 4];
            encoded += kHexDigits[*p & 15];
        }
    }
    return encoded;
}

bool DecodeXmlItemName(const char* xmlName, std::string& name)
{
    if (xmlName == nullptr)
        return false;
    if (std::strncmp(xmlName, kEncodedPrefix, 2) != 0)
    {
        name = xmlName;
        return true;
    }
    std::string decoded;
    for (const char* p = xmlName + 2; *p != '\0'; ++p)
    {
        if (*p != '_')
        {
            decoded += *p;
            continue;
        }
        const int high = HexValue(p[1]);
        // Checking high first leaves p[2] unread when p[1] is the terminator.
        const int low = high < 0 ? -1 : HexValue(p[2]);
        if (low < 0)
            return false;
        decoded += static_cast<char>(high * 16 + low);
        // Together with the loop's ++p, this steps past the '_' and both hex digits.
        p += 2;
    }
    name = decoded;
    return true;
}

} // namespace Orvik::Serialization
