#pragma once

#include <string>

namespace Orvik::Serialization
{

// Item names become element and attribute names, which XML restricts. A name that is already a plain
// XML name is used as it is; any other name N is stored as "_." followed by N, where every byte that is
// not an ASCII letter, digit, '-', '.', ':' or a byte from 0x80 up is written as '_' and two upper-case
// hexadecimal digits. A null name counts as the empty name.
std::string EncodeXmlItemName(const char* name);

// The item name an element or attribute name stands for. False for a "_." name in which a '_' is not
// followed by two hexadecimal digits: such an element or attribute names no item.
bool DecodeXmlItemName(const char* xmlName, std::string& name);

} // namespace Orvik::Serialization
