#pragma once

#include "platform/vst/AEffect.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvik::VstHost
{

// A text from a plug-in in double quotes, cut to 256 bytes, with quotes, backslashes and bytes outside
// printable ASCII escaped, so that one text always stays on one output line.
std::string QuoteText(std::string_view text);

// The four characters of an id packed first-character-highest; bytes outside printable ASCII show as '.'.
std::string FourCharText(VstInt32 id);

// Whole-text numbers in the classic notation whatever the locale; nothing for anything else.
std::optional<long long> ParseInteger(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

// A number as the shortest text that reads back to the same value of its type.
std::string RealText(double value);
std::string RealText(float value);

} // namespace Orvik::VstHost
