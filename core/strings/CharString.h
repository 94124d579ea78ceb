#pragma once

#include "core/containers/DynamicVector.h"

namespace Orvik::Core
{

// The text type of the whole system: a zero-terminated 8-bit text in a buffer of its own (no sharing).
// The size counts the terminator; a size below 2 means the empty text, and every empty string reads as one
// shared, read-only empty text, so an empty string needs no buffer. Numbers are parsed and formatted in the
// classic "C" locale whatever the process locale. Not thread-safe; empty strings may be read from any thread.
class CCharString
{
public:
    // NULL gives the empty string without a buffer; any other text (the empty one included) is copied.
    CCharString(const char* text = nullptr);
    CCharString(const CCharString& other);
    CCharString& operator=(const CCharString& other) { return AssignCopy(other); }
    ~CCharString() = default;

    // Frees the current buffer and takes `text` (made with array new, or NULL) as the buffer:
    // size = capacity = strlen + 1.
    void Attach(char* text);
    // Returns the buffer (possibly null), which the caller frees with array delete; the string is left empty.
    char* Detach();
    // A new array (array new, freed by the caller) holding the text with its terminator.
    char* Duplicate() const;

    const char* GetText() const { return m_chars.GetSize() >= 2 ? m_chars.GetArray() : s_emptyText; }
    const char* GetBuffer() const;
    int GetLength() const { return m_chars.GetSize() >= 2 ? m_chars.GetSize() - 1 : 0; }
    // Bytes of the buffer (0 without one), for callers that plan their reservations.
    int GetCapacity() const { return m_chars.GetCapacity(); }
    // Pointer to the character at index (index = length gives the terminator); NULL outside 0..length.
    const char* GetCharPointer(int index) const;

    // Assignments: NULL frees the buffer, the empty text gives an empty string; a text that points into this
    // string's own buffer is copied first.
    void Assign(const char* text);
    void SetText(const char* text, bool allowShrink);
    void SetString(const CCharString& other, bool allowShrink);
    CCharString& AssignCopy(const CCharString& other);
    // This = the first min(n, source length) characters of the source; n <= 0 frees the buffer.
    void AssignLeft(const CCharString& source, int n, bool allowShrink);
    // This = the source's characters first to last inclusive, last clamped to the source's end; a first at or
    // past the source's end frees the buffer, a negative first counts as 0.
    void AssignMid(const CCharString& source, int first, int last, bool allowShrink);
    void Mid(int first, int last, CCharString& out) const;

    // Appending a text that would take the length past INT_MAX - 1 characters changes nothing.
    void Append(const char* text, bool allowShrink);
    void AppendString(const CCharString& other, bool allowShrink);
    // Appends n raw bytes (zeros included) and a terminator after them.
    void AppendChars(const void* bytes, int n, bool allowShrink);
    // Inserts the text before position (0..length); any other position, or NULL, changes nothing.
    void Insert(const char* text, int position);
    // Replaces every non-overlapping occurrence of the pattern; returns their number. A NULL replacement
    // counts as the empty text.
    int Replace(const char* pattern, const char* replacement);
    void Truncate(int position, bool allowShrink);
    void Empty(bool allowShrink);
    // Makes room for at least n characters without changing the text; never cuts an existing text. A request
    // that cannot be met (n = INT_MAX, or memory runs out) throws std::bad_alloc and leaves the string as it
    // was.
    void Reserve(int n, bool allowShrink);
    void ToLower();
    // printf-style formatting in the classic locale. The result replaces the text; the buffer grows as
    // needed and keeps a larger capacity it already has. Arguments may point into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Index of the first occurrence of the pattern at or after start; -1 when absent or start >= length.
    int Find(const char* pattern, int start) const;
    // First index in start..length (the terminator included) holding c; -1 when none.
    int FindChar(char c, int start) const;
    // Last index at or before start holding c; a start outside 0..length searches from the end.
    int ReverseFindChar(char c, int start) const;
    int CountOccurrences(const char* pattern) const;
    bool Equals(const CCharString& other) const;
    bool EqualsText(const char* text) const;
    bool Differs(const CCharString& other) const { return !Equals(other); }
    bool DiffersText(const char* text) const { return !EqualsText(text); }
    bool IsLess(const CCharString& other) const;
    // Parses the text as a double; true when at least one character was consumed.
    bool ToDouble(double& out) const;

    // Number of characters consumed (0 for NULL, which leaves out untouched).
    static int ParseDouble(const char* text, double& out);
    static int ParseInt(const char* text, int& out, int base);
    static int GetTextLength(const char* text);
    static int FindCharInText(const char* text, char c, int start);
    // As ReverseFindChar, but a start of 0 or less searches from the end.
    static int ReverseFindCharInText(const char* text, char c, int start);
    // Number of characters from start before the first one in `characters`; -1 when start >= strlen.
    static int SpanWithoutCharsInText(const char* text, const char* characters, int start);
    static bool HasWildcard(const char* text);
    // '*' in the pattern matches any run of characters (no other wildcard). Both texts end at their
    // terminator or at the first `stop` character; without caseSensitive, ASCII letters compare
    // case-insensitively.
    static bool MatchWildcard(const char* text, const char* pattern, bool caseSensitive, char stop);

private:
    using CVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
    using CBaseVector = TNCDynamicVector<char, CExpGrowthStrategy>;

    // Resize that leaves the bytes of a new buffer undefined; only for operations that rewrite the whole
    // text.
    void DiscardingResize(int size, bool allowShrink) { m_chars.CBaseVector::SetSize(size, allowShrink); }
    bool PointsIntoBuffer(const void* pointer) const;

    static constexpr char s_emptyText[1] = {0};

    CVector m_chars;
};

// Ordering of ordered sets and maps keyed by strings.
inline bool operator<(const CCharString& left, const CCharString& right)
{
    return left.IsLess(right);
}

} // namespace Orvik::Core
