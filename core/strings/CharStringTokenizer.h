#pragma once

#include "core/strings/CharString.h"

namespace Orvik::Core
{

// Splits a string at a separator character. A source with k separators yields k + 1 tokens, empty ones
// included; an empty source yields none. Use: GetFirst, then while !IsFinished: GetToken, GetNext.
// The source is not owned; it must outlive the tokenizer and stay unchanged while it is used.
class CCharStringTokenizer
{
public:
    CCharStringTokenizer(const CCharString& source, char separator);

    // Restarts at the first token (or finishes at once on an empty source).
    void GetFirst();
    // Makes the next token current; past the last token the tokenizer is finished.
    void GetNext();
    bool IsFinished() const { return m_finished; }
    const CCharString& GetToken() const { return m_token; }

private:
    CCharString m_token;
    const CCharString* m_pSource;
    char m_separator;
    // Index of the separator that ends the current token, the source length when the token ends the source,
    // or length + 1 once finished.
    int m_position = 0;
    bool m_finished = false;
};

} // namespace Orvik::Core
