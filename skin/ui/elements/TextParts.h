#pragma once

#include "skin/language/SkinParser.h"

#include <initializer_list>

namespace Orvik::SkinEngine
{

// The name parts of a file attribute search; null texts are skipped.
inline CSkinParser::CTextParts MakeTextParts(std::initializer_list<const char*> texts)
{
    CSkinParser::CTextParts parts;
    int count = 0;
    for (const char* text : texts)
        count += text != nullptr ? 1 : 0;
    parts.SetSize(count, false);
    int index = 0;
    for (const char* text : texts)
        if (text != nullptr)
            parts[index++] = text;
    return parts;
}

} // namespace Orvik::SkinEngine
