/*
 * Reads single attributes as paths, numbers, flags and colours, and substitutes delimited
 * references inside attribute text. Every numeric read goes through one process-wide "C" locale,
 * so a comma decimal locale set by the program cannot change how "1.5" or "-3" is read.
 * ReplaceReferences builds its result in a separate buffer from pieces of the original text.
 * ReplaceReferencesInValues feeds each value of a target set through it and writes back only the
 * values that changed.
 */
#include "core/attributes/AttributeHelpers.h"

#include "core/system/FilePath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

using Orvik::Core::CCharString;

namespace Orvik::Containers
{

namespace
{

locale_t ClassicLocale()
{
    // Made on the first call and reused afterwards; a function-local static is initialised once
    // even when several threads call at the same time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* baseFolder)
{
    const char* value = attributes.GetValue(name);
    if (!value)
    {
        return nullptr;
    }
    Orvik::System::CFilePath path(baseFolder);
    path.Append(value);
    path.Normalize();
    return path.Detach();
}

int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    const char* value = attributes.GetValue(name);
    if (!value)
    {
        return defaultValue;
    }
    char* end = nullptr;
    // When no digit is read, strtol_l leaves end equal to value.
    const long number = strtol_l(value, &end, 10, ClassicLocale());
    if (end == value)
    {
        return defaultValue;
    }
    // long can be wider than int, so out-of-range numbers are clamped rather than truncated;
    // "3000000000" gives INT_MAX.
    if (number > INT_MAX)
    {
        return INT_MAX;
    }
    if (number < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    double number = 0.0;
    if (CCharString::ParseDouble(attributes.GetValue(name), number) == 0)
    {
        return defaultValue;
    }
    return static_cast<float>(number);
}

bool IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text)
{
    const char* value = attributes.GetValue(name);
    return value && std::strcmp(value, text ? text : "") == 0;
}

namespace Detail
{

bool ReadColorAttribute(const IConstNamedAttributes& attributes, const char* name, uint8_t& red,
                        uint8_t& green, uint8_t& blue)
{
    const char* value = attributes.GetValue(name);
    if (!value || !std::strchr(value, '#'))
    {
        return false;
    }
    // Parsing starts at the second character whatever the position of the '#'. For example
    // "#FF8000" gives 0xFF8000, so red 255, green 128 and blue 0; the casts keep only the low byte
    // of each shift.
    const unsigned long color = strtoul_l(value + 1, nullptr, 16, ClassicLocale());
    red = static_cast<uint8_t>(color >> 16);
    green = static_cast<uint8_t>(color >> 8);
    blue = static_cast<uint8_t>(color);
    return true;
}

} // namespace Detail

bool ReplaceReferences(const IConstNamedAttributes& attributes, CCharString& text, char delimiter)
{
    if (delimiter == 0)
    {
        return false;
    }
    int opening = text.FindChar(delimiter, 0);
    if (opening < 0)
    {
        return false;
    }
    // source stays valid for the whole loop, because text is not touched until SetString at the
    // end.
    const char* source = text.GetText();
    CCharString output;
    CCharString token;
    int copied = 0;
    bool changed = false;
    // For "$x$-$y$" with only y defined, the tokens tried are "x", "-" and "y". The first two are
    // skipped, and opening moves to their closing delimiter. The third appends "$x$-" and y's
    // value, and copied becomes 7.
    for (int closing = text.FindChar(delimiter, opening + 1); closing >= 0;
         closing = text.FindChar(delimiter, opening + 1))
    {
        token.Empty(false);
        token.AppendChars(source + opening + 1, closing - opening - 1, false);
        const char* value = attributes.GetValue(token.GetText());
        if (value)
        {
            output.AppendChars(source + copied, opening - copied, false);
            output.Append(value, false);
            changed = true;
            copied = closing + 1;
        }
        // After a replacement, the closing delimiter also starts the next candidate.
        opening = closing;
    }
    if (!changed)
    {
        return false;
    }
    output.Append(source + copied, false);
    text.SetString(output, true);
    return true;
}

bool ReplaceReferencesInValues(const IConstNamedAttributes& attributes, INamedAttributes& target,
                               char delimiter)
{
    // Writing back while walking relies on SetValue only replacing the values of existing names,
    // which the interface promises keeps running iterators valid.
    TIConstValueIterator<const char*>* names = target.GetNamesIterator();
    TIConstValueIterator<const char*>* values = target.GetValuesIterator();
    bool changed = false;
    CCharString value;
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        value.Assign(values->GetCurrent());
        if (ReplaceReferences(attributes, value, delimiter))
        {
            target.SetValue(names->GetCurrent(), value.GetText());
            changed = true;
        }
    }
    delete names;
    delete values;
    return changed;
}

} // namespace Orvik::Containers
