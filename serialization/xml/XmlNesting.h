#pragma once

#include <string>

namespace Orvik::Serialization
{

// TinyXML parses, prints and destroys documents recursively, one stack frame set per element level, so a
// hostile text that nests elements deeply enough would overflow the stack. Texts are checked with
// XmlNestingDepth before TinyXML sees them; every document the system writes stays far below the limit.
const int kMaxXmlNestingDepth = 1024;

// Appends the zero bytes that TinyXML's parser may read past the terminator of its text (a multi-byte
// character or an end marker cut short by the end of the text makes it step up to a few bytes beyond).
// Parse only texts prepared this way.
std::string PadXmlTextForParsing(std::string text);

// The deepest element nesting that TinyXML's parser (text input, white-space condensing off) can reach
// on a padded text, never less than it really reaches. The scan follows the parser's own tokenizing and
// stops where the parser must stop, or as soon as the depth exceeds stopAbove.
int XmlNestingDepth(const char* paddedText, int stopAbove);

} // namespace Orvik::Serialization
