/*
 * Converts bytes to Base64 text and back. Encode turns each three bytes into four alphabet
 * characters and pads a last group of one or two bytes with "=". Decode first counts the output
 * size from the padding of each four-character group, then turns each group back into one to three
 * bytes. Both allocate with new[] for the caller.
 */
#include "serialization/encoding/Base64.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace Orvik::Serialization
{

namespace
{

// Index n gives the character for the 6-bit value n.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const int kPaddingValue = 64;
const int kForeignValue = 63;

// The value of one text character: the alphabet gives 0 to 63, the padding 64 (no bits where it is not
// padding), and anything else 63.
int CharacterValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return kPaddingValue;
    return kForeignValue;
}

} // namespace

char* Base64Encode(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length < 0)
        length = 0;
    const std::size_t count = static_cast<std::size_t>(length);
    // Four characters per started group of three bytes, plus the terminator: 5 bytes give (5 + 2)
    // / 3 * 4 + 1 = 9.
    char* text = new char[(count + 2) / 3 * 4 + 1];
    char* out = text;
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        // "Man" (77, 97, 110) gives the 24-bit value 5071214, whose four 6-bit parts 19, 22, 5, 46
        // select "TWFu".
        const unsigned bits = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        *out++ = kAlphabet[(bits >> 18) & 63];
        *out++ = kAlphabet[(bits >> 12) & 63];
        *out++ = kAlphabet[(bits >> 6) & 63];
        *out++ = kAlphabet[bits & 63];
    }
    const std::size_t rest = count - i;
    if (rest > 0)
    {
        // Missing bytes count as zero bits; one leftover byte gives two characters and "==", two
        // give three characters and "=".
        const unsigned bits = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        *out++ = kAlphabet[(bits >> 18) & 63];
        *out++ = kAlphabet[(bits >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return text;
}

unsigned char* Base64Decode(const char* text, int& length)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t textLength = std::strlen(text);
    if (textLength % 4 != 0)
        return nullptr;

    std::size_t size = 0;
    for (std::size_t g = 0; g < textLength; g += 4)
    {
        // Only positions 2 and 3 decide the count: a group "TWE=" adds 2 bytes, "TQ==" adds 1, any
        // other group adds 3.
        if (text[g + 3] != '=')
            size += 3;
        else if (text[g + 2] != '=')
            size += 2;
        else
            size += 1;
    }
    // Keeps the size representable in the int length.
    if (size > static_cast<std::size_t>(INT_MAX))
        return nullptr;

    // An empty text gives a zero-length array that is not null, with length 0.
    unsigned char* data = new unsigned char[size];
    unsigned char* out = data;
    for (std::size_t g = 0; g < textLength; g += 4)
    {
        const unsigned char* group = reinterpret_cast<const unsigned char*>(text + g);
        // The mask turns the padding value 64 into 0, so a "=" adds no bits wherever it stands.
        const int w = CharacterValue(group[0]) & 63;
        const int x = CharacterValue(group[1]) & 63;
        const int y = CharacterValue(group[2]) & 63;
        const int z = CharacterValue(group[3]) & 63;
        const bool lastIsPadding = group[3] == '=';
        const bool twoArePadding = lastIsPadding && group[2] == '=';
        *out++ = static_cast<unsigned char>(w * 4 + x / 16);
        if (!twoArePadding)
            *out++ = static_cast<unsigned char>((x % 16) * 16 + y / 4);
        if (!lastIsPadding)
            *out++ = static_cast<unsigned char>((y % 4) * 64 + z);
    }
    length = static_cast<int>(size);
    return data;
}

} // namespace Orvik::Serialization
