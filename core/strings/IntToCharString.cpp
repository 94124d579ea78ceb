#include "core/strings/IntToCharString.h"

#include <charconv>

namespace Orvik::Core
{

void IntToCharString(int value, CCharString& text, bool allowShrink)
{
    // to_chars never consults a locale, so the digits are those of the classic locale.
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits - 1, value);
    *result.ptr = 0;
    text.SetText(digits, allowShrink);
}

} // namespace Orvik::Core
