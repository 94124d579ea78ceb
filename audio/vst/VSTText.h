#pragma once

#include "datamodel/descriptions/ParamInfo.h"

namespace OrvikExt::VSTPlugin
{

// Copies text (null counts as empty) into a host buffer, cut to at most length characters and terminated:
// at most length + 1 bytes are written.
void CopyCut(char* destination, const char* text, int length);

// The value as the parameter's value-to-text converter shows it, cut to length characters; a parameter
// without converter shows the number in the classic locale.
void ValueText(char* destination, const Orvik::DataModel::Objects::IConstParamInfo& info, float value,
               int length);

} // namespace OrvikExt::VSTPlugin
