#pragma once

#include <cstring>

namespace Orvik::DataModel::Objects
{

// A copy of the text in a new array (freed with array delete), or null for a null text.
inline char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Frees the held text and holds a copy of the new one; the new text may be the held one.
inline void ReplaceText(char*& held, const char* text)
{
    char* copy = CopyText(text);
    delete[] held;
    held = copy;
}

} // namespace Orvik::DataModel::Objects
