/*
 * Text helpers for the tool's output and its command line.
 */
#include "tools/vsthost/Text.h"

#include <charconv>
#include <cstdio>

namespace Orvik::VstHost
{

std::string QuoteText(std::string_view text)
{
    std::string out = "\"";
    // Cut before escaping, so the result can reach 4 × 256 + 2 bytes.
    const std::size_t length = text.size() < 256 ? text.size() : 256;
    for (std::size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c < 0x20 || c >= 0x7f)
        {
            // Control bytes and bytes from 0x7f up become \xNN: a newline becomes \x0a, and each
            // byte of a multibyte UTF-8 character is escaped alone.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string FourCharText(VstInt32 id)
{
    // Reads the top byte first, so 0x41424344 gives "ABCD".
    const auto bits = static_cast<std::uint32_t>(id);
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<unsigned char>(bits >> shift);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
    }
    return out;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    long long value = 0;
    // The whole text must be consumed; leading spaces, a '+' or a value out of range give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

namespace
{

template <typename Real> std::string shortestText(Real value)
{
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back to the same value; "?"
    // appears only if the buffer is too small.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace

std::string RealText(double value)
{
    return shortestText(value);
}

std::string RealText(float value)
{
    return shortestText(value);
}

} // namespace Orvik::VstHost
