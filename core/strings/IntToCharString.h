#pragma once

#include "core/strings/CharString.h"

namespace Orvik::Core
{

// Replaces the text by the decimal form of the value: a minus sign for negative values, no grouping, no
// leading zeros, whatever the process locale. allowShrink is passed on to the assignment.
void IntToCharString(int value, CCharString& text, bool allowShrink = false);

} // namespace Orvik::Core
