#pragma once

#include "core/attributes/NamedAttributes.h"
#include "core/strings/CharString.h"

#include <cstdint>

namespace Orvik::Containers
{

// Readers of single attributes and the substitution of $name$ references by attribute values. Numbers are
// read in the classic "C" locale whatever the process locale.

// The attribute appended as a component to the base folder and normalised, as a new array text that the
// caller frees; null when the attribute is absent.
char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* baseFolder);

// The base-10 integer at the start of the attribute (leading blanks and a sign accepted, trailing text
// ignored); numbers beyond the int range give its nearest end. The default when the attribute is absent or no
// character could be read.
int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue);

// The number at the start of the attribute, read as a double and given as a float; the default when the
// attribute is absent or no character could be read.
float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue);

// True when the attribute exists and equals the text byte for byte (a null text counts as the empty one).
bool IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text);

namespace Detail
{
// Reads a colour value; false leaves the components alone (attribute absent or without any '#').
bool ReadColorAttribute(const IConstNamedAttributes& attributes, const char* name, uint8_t& red,
                        uint8_t& green, uint8_t& blue);
} // namespace Detail

// A colour given as "#RRGGBB": when the attribute contains a '#', the text from its SECOND character on is
// read as a hexadecimal number (up to the first non-hex character, nothing read giving black), whose bits
// 16-23, 8-15 and 0-7 are red, green and blue. The default when the attribute is absent or has no '#'. TColor
// is any colour type built from its three channel bytes in the order red, green, blue.
template <class TColor>
TColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                         const TColor& defaultColor)
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    if (!Detail::ReadColorAttribute(attributes, name, red, green, blue))
    {
        return defaultColor;
    }
    return TColor{red, green, blue};
}

// Replaces the references "<d>name<d>" in the text by the attribute's value, where d is the delimiter.
// Delimiters pair from left to right; a pair whose name is not an attribute is left as it was and its closing
// delimiter opens the next reference. True when something was replaced; otherwise the text is unchanged.
bool ReplaceReferences(const IConstNamedAttributes& attributes, Orvik::Core::CCharString& text,
                       char delimiter);

// Applies ReplaceReferences, with the attributes as dictionary, to every value of the target and stores the
// values that changed under their names. True when any value changed.
bool ReplaceReferencesInValues(const IConstNamedAttributes& attributes, INamedAttributes& target,
                               char delimiter);

} // namespace Orvik::Containers
