#pragma once

#include "core/strings/CharString.h"
#include "core/strings/IntToCharString.h"

#include <initializer_list>

// Small text helpers shared by the parsers of the skin language (messages and stored item names).
namespace Orvik::SkinEngine::Texts
{

// The text, or the empty one for null.
inline const char* Safe(const char* text)
{
    return text != nullptr ? text : "";
}

// The texts joined without separator; null parts count as empty.
inline Core::CCharString Join(std::initializer_list<const char*> parts)
{
    Core::CCharString text;
    for (const char* part : parts)
        text.Append(Safe(part), false);
    return text;
}

// The prefix followed by the decimal index: "item0", "child12".
inline Core::CCharString IndexedName(const char* prefix, int index)
{
    Core::CCharString digits;
    Core::IntToCharString(index, digits);
    return Join({prefix, digits.GetText()});
}

} // namespace Orvik::SkinEngine::Texts
