#pragma once

#include "datamodel/converters/ParamValueToText.h"

#include <string>

namespace Orvik::DataModel::Testing
{

// The converter's text for a value, with the converter's array released.
inline std::string ConvertText(const Objects::IParamValueToText& converter, float value)
{
    char* text = nullptr;
    converter.Convert(text, value);
    std::string result = text ? text : "<null>";
    delete[] text;
    return result;
}

} // namespace Orvik::DataModel::Testing
