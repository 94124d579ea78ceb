#include "datamodel/converters/ParamValueToText.h"

#include "core/numbers/FloatToInt.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

namespace Orvik::DataModel::Objects
{

namespace
{

constexpr int kFormattedNumberSize = 64;

// The classic "C" locale, made once; a host may have switched the process locale.
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips one conversion's flags, width and precision from just after its '%'; true when a floating-point
// conversion character ends it, with p left after that character.
// A width or a precision: at most two digits. A longer one (up to 10^9) would make every conversion take
// seconds, for a text that is cut at 63 characters anyway.
bool SkipShortNumber(const char*& p)
{
    int digits = 0;
    for (; IsDigit(*p); ++p)
        ++digits;
    return digits <= 2;
}

bool SkipFloatConversion(const char*& p)
{
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
        ++p;
    if (!SkipShortNumber(p))
        return false;
    if (*p == '.')
    {
        ++p;
        if (!SkipShortNumber(p))
            return false;
    }
    switch (*p)
    {
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        ++p;
        return true;
    default:
        return false;
    }
}

// Rounds a positive value to n digits; below 0.1 this keeps n decimal places rather than n digits, since
// the digit count of the integer part truncates toward zero.
float RoundPositive(float value, int digits)
{
    const int integerDigits = Core::FloatToInt(std::log10(static_cast<double>(value)) + 1.0);
    const double factor = std::pow(10.0, static_cast<double>(digits) - integerDigits);
    const float rounded = static_cast<float>(std::floor(value * factor + 0.5) / factor);
    // Extreme digit counts overflow the factor; the value then stays as it is.
    return std::isfinite(rounded) ? rounded : value;
}

struct SPrefix
{
    const char* text;
    float scale;
};

// Prefixes of the bands q = -3 .. 4 of powers of 1000, and the factor 10^(-3q) that brings a value into
// its band.
constexpr SPrefix kPrefixes[] = {
    {"n", 1e9f},  {"\xB5", 1e6f}, {"m", 1e3f},  {"", 1.0f},
    {"k", 1e-3f}, {"M", 1e-6f},   {"G", 1e-9f}, {"T", 1e-12f},
};
constexpr int kLowestBand = -3;
constexpr int kHighestBand = 4;

} // namespace

CParamValueToText::CParamValueToText(const char* format, bool valueSuffix, const char* content)
    : m_content(content), m_format(IsValidFormat(format) ? format : s_defaultFormat),
      m_valueSuffix(valueSuffix)
{
}

bool CParamValueToText::IsValidFormat(const char* format)
{
    if (format == nullptr)
        return false;
    int conversions = 0;
    for (const char* p = format; *p != 0;)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        if (!SkipFloatConversion(p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

void CParamValueToText::SetContent(const char* content)
{
    if (m_content.EqualsText(content))
        return;
    m_content.Assign(content);
    m_changed.Notify();
}

void CParamValueToText::SetFormat(const char* format)
{
    if (m_format.EqualsText(format) || !IsValidFormat(format))
        return;
    m_format.Assign(format);
    m_changed.Notify();
}

void CParamValueToText::SetValueSuffix(bool valueSuffix)
{
    if (valueSuffix == m_valueSuffix)
        return;
    m_valueSuffix = valueSuffix;
    m_changed.Notify();
}

void CParamValueToText::SetSignificantDigits(int digits)
{
    if (digits == m_significantDigits)
        return;
    m_significantDigits = digits;
    m_changed.Notify();
}

void CParamValueToText::Convert(char*& text, float value) const
{
    ExpandContent(text, value);
}

IParamValueToText* CParamValueToText::Clone() const
{
    auto* clone = new CParamValueToText(m_format.GetText(), m_valueSuffix, m_content.GetText());
    clone->m_significantDigits = m_significantDigits;
    return clone;
}

void CParamValueToText::FormatValue(Core::CCharString& output, float value) const
{
    const bool finite = std::isfinite(value);
    if (finite && m_significantDigits > 0 && value != 0.0f)
        value = value > 0.0f ? RoundPositive(value, m_significantDigits)
                             : -RoundPositive(-value, m_significantDigits);

    const char* prefix = "";
    if (finite && m_valueSuffix && value > 0.0f)
    {
        const int band = Core::FloatToInt(std::log10(value)) / 3;
        if (band >= kLowestBand && band <= kHighestBand)
        {
            const SPrefix& entry = kPrefixes[band - kLowestBand];
            prefix = entry.text;
            value *= entry.scale;
        }
    }

    char number[kFormattedNumberSize] = {0};
    if (m_format.GetLength() > 0)
    {
        const locale_t previous = uselocale(ClassicLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format holds exactly one floating-point conversion (IsValidFormat).
        std::snprintf(number, sizeof(number), m_format.GetText(), static_cast<double>(value));
#pragma GCC diagnostic pop
        uselocale(previous);
    }
    output.Append(number, false);
    output.Append(prefix, false);
}

void CParamValueToText::ExpandContent(char*& text, float value) const
{
    const Core::CCharString& content = m_content;
    const int length = content.GetLength();
    Core::CCharString output;
    Core::CCharString group;
    int pending = 0;
    int search = 0;
    for (;;)
    {
        const int open = search < length ? content.FindChar('{', search) : -1;
        if (open < 0)
            break;
        if (open + 1 < length && content.GetText()[open + 1] == '{')
        {
            output.AppendChars(content.GetText() + pending, open - pending, false);
            output.Append("{", false);
            pending = search = open + 2;
            continue;
        }
        const int close = content.FindChar('}', open);
        if (close < 0)
            break;
        output.AppendChars(content.GetText() + pending, open - pending, false);
        content.Mid(open, close, group);
        if (!AppendPlaceholder(output, group, value))
            output.AppendString(group, false);
        pending = search = close + 1;
    }
    if (pending < length)
        output.AppendChars(content.GetText() + pending, length - pending, false);
    text = output.Duplicate();
}

bool CParamValueToText::AppendPlaceholder(Core::CCharString& output, const Core::CCharString& group,
                                          float value) const
{
    if (!group.EqualsText("{value}"))
        return false;
    FormatValue(output, value);
    return true;
}

} // namespace Orvik::DataModel::Objects
