/*
 * Turns a ';'-separated list into an array of names. Convert maps a float, rounded and less the
 * first value, to a name index, and gives a fixed text when no name fits.
 */
#include "datamodel/converters/EnumToText.h"

#include "core/numbers/FloatToInt.h"
#include "core/strings/CharStringTokenizer.h"

#include <algorithm>
#include <cstdint>

namespace Orvik::DataModel::Objects
{

namespace
{
const char kOutOfBounds[] = "Out Of Bounds";
}

CEnumToText::CEnumToText(const char* list, int firstValue)
{
    SetList(list, firstValue);
}

void CEnumToText::SetList(const char* list, int firstValue)
{
    const Core::CCharString source(list);
    Core::CCharStringTokenizer tokenizer(source, ';');
    // Two passes: the first counts the tokens so the array is sized once, the second fills it.
    int count = 0;
    for (tokenizer.GetFirst(); !tokenizer.IsFinished(); tokenizer.GetNext())
        ++count;
    m_names.SetSize(count, true);
    int index = 0;
    for (tokenizer.GetFirst(); !tokenizer.IsFinished(); tokenizer.GetNext())
        m_names[index++] = tokenizer.GetToken();
    m_firstValue = firstValue;
}

void CEnumToText::Convert(char*& text, float value) const
{
    const Core::CCharString* name = nullptr;
    // Adding 0.5 rounds to the nearest value: 2.6 becomes 3.1 and gives 3, which with first value
    // 1 is index 2.
    const double position = static_cast<double>(value) + 0.5;
    // A value that is not finite, or whose index does not fit an int, has no name.
    if (position >= -2147483648.0 && position < 2147483648.0)
    {
        // Subtracting in 64 bits keeps an index near the int limits from overflowing before the
        // range check.
        const int64_t index = static_cast<int64_t>(Core::FloatToInt(position)) - m_firstValue;
        if (index >= 0 && index < m_names.GetSize())
            name = &m_names[static_cast<int>(index)];
    }
    if (name == nullptr)
    {
        text = new char[sizeof(kOutOfBounds)];
        // The size includes the terminating null, so the copy is a complete C string.
        std::copy(kOutOfBounds, kOutOfBounds + sizeof(kOutOfBounds), text);
        return;
    }
    text = name->Duplicate();
}

IParamValueToText* CEnumToText::Clone() const
{
    // Builds a separate converter with the same names and first value; the caller owns it.
    auto* clone = new CEnumToText();
    clone->m_names = m_names;
    clone->m_firstValue = m_firstValue;
    return clone;
}

} // namespace Orvik::DataModel::Objects
