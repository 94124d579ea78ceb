/*
 * Writes text into host buffers: ValueText renders a parameter value through its converter or
 * std::to_chars, and both paths end in CopyCut, which bounds the copy and terminates it.
 */
#include "audio/vst/VSTText.h"

#include "datamodel/converters/ParamValueToText.h"

#include <charconv>
#include <cstring>
#include <memory>

namespace OrvikExt::VSTPlugin
{

void CopyCut(char* destination, const char* text, int length)
{
    // strnlen stops at length, so a 40-character text with length 31 copies 31 bytes and puts the
    // terminator at destination[31].
    const size_t size = text ? strnlen(text, static_cast<size_t>(length)) : 0;
    if (size > 0)
        std::memcpy(destination, text, size);
    destination[size] = 0;
}

void ValueText(char* destination, const Orvik::DataModel::Objects::IConstParamInfo& info, float value,
               int length)
{
    if (const Orvik::DataModel::Objects::IParamValueToText* converter = info.GetValueToText())
    {
        char* text = nullptr;
        converter->Convert(text, value);
        const std::unique_ptr<char[]> owned(text);
        CopyCut(destination, text, length);
        return;
    }
    char number[64];
    const std::to_chars_result result = std::to_chars(number, number + sizeof number - 1, value);
    *result.ptr = 0;
    CopyCut(destination, number, length);
}

} // namespace OrvikExt::VSTPlugin
