#pragma once

#include "core/attributes/NamedAttributes.h"
#include "datamodel/links/ValueCurve.h"

namespace Orvik::SkinEngine
{

// Readers of the attributes of model elements. Words are compared exactly (case-sensitive).

// The value type of a parameter description: "boolean" 0, "integer" or "enumeration" 1, anything else
// or a missing attribute 2 (float).
int GetValueTypeAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);

// A response curve by its word ("log3", "log2", "log1", "square_root", "log", "exp", "square", "exp1",
// "exp2", "exp3"); a missing attribute or any other word gives linear.
DataModel::Objects::EParamValueCurve
GetValueCurveAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);

} // namespace Orvik::SkinEngine
