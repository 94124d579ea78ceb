#pragma once

namespace Orvik::Serialization
{

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding), in one line without breaks.
// Returns a new zero-terminated text of ((length + 2) / 3) * 4 + 1 characters that the caller frees with
// delete[]. No bytes (a null block or a length of 0 or less) give the empty text.
char* Base64Encode(const unsigned char* bytes, int length);

// Decodes a Base64 text into a new byte array that the caller frees with delete[], and writes its size
// into length. Returns null, leaving length untouched, for a null text or one whose length is not a
// multiple of 4. The decoder is lenient: each group of four characters decodes by itself (padding may
// close a group in mid-text), and a character outside the alphabet counts as 63.
unsigned char* Base64Decode(const char* text, int& length);

} // namespace Orvik::Serialization
