#pragma once

#include <string>

namespace Orvik::Serialization
{

// Checks made on a text before TinyXML parses it, where the parser itself would misbehave.
//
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
// stops where the parser must stop, or as soon as the depth exceeds stopAbove. byteWise: the parser is
// told the legacy encoding instead of detecting one.
int XmlNestingDepth(const char* paddedText, int stopAbove, bool byteWise = false);

// In UTF-8 mode the parser takes a lead byte together with the bytes its value announces, whatever they
// are, so a text in another 8-bit encoding (a Latin-1 "\xe9" just before "</name>") loses the markup after
// it. True when every lead byte is followed by as many continuation bytes as it announces, so that
// reading the text byte by byte gives the same result.
bool HasWholeUtf8Characters(const char* text);

} // namespace Orvik::Serialization
