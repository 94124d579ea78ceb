/*
 * Implements CCharString, a zero-terminated byte string kept in an array whose size counts the
 * terminator, so an empty string has size 0 or 1. Writers that copy in text first check whether it
 * points into the string's own buffer and, if so, work from a temporary copy, because resizing may
 * move or overwrite that buffer. Number parsing and Format use the classic C locale, so decimal
 * points never follow the process locale. Searches return byte offsets or -1, and the static
 * helpers apply the same rules to plain texts.
 */
#include "core/strings/CharString.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale.h>
#include <memory>
#include <new>

namespace Orvik::Core
{

namespace
{

// The classic "C" locale, made once; numbers never follow the process locale.
locale_t ClassicLocale()
{
    // Made on the first call and shared by ParseDouble, ParseInt and Format.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int TextLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

char FoldCase(char c, bool caseSensitive)
{
    // Only ASCII A to Z fold, whatever the locale; every other byte compares as it is.
    return !caseSensitive && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

CCharString::CCharString(const char* text)
{
    if (text)
    {
        // The size counts the terminator, so "ab" needs 3 bytes.
        const int size = TextLength(text) + 1;
        DiscardingResize(size, true);
        std::memcpy(m_chars.GetArray(), text, static_cast<size_t>(size));
    }
}

CCharString::CCharString(const CCharString& other) : CCharString(other.GetText()) {}

void CCharString::Attach(char* text)
{
    // A null text gives size 0; otherwise the size is the length plus the terminator.
    m_chars.Attach(text, text ? TextLength(text) + 1 : 0);
}

char* CCharString::Detach()
{
    return m_chars.Detach();
}

char* CCharString::Duplicate() const
{
    // Sizes 0 and 1 both mean the empty text, so a single terminator byte is copied; the caller
    // gets a new array and frees it with delete[].
    const int size = m_chars.GetSize() >= 2 ? m_chars.GetSize() : 1;
    char* copy = new char[size];
    std::memcpy(copy, GetText(), static_cast<size_t>(size));
    return copy;
}

const char* CCharString::GetBuffer() const
{
    return GetText();
}

const char* CCharString::GetCharPointer(int index) const
{
    // The index may equal the length and then points at the terminator: for "abc", index 3 is
    // valid and index 4 gives null.
    if (index < 0 || index > GetLength())
    {
        return nullptr;
    }
    return GetText() + index;
}

bool CCharString::PointsIntoBuffer(const void* pointer) const
{
    const char* begin = m_chars.GetArray();
    if (!begin || !pointer)
    {
        return false;
    }
    // std::less and less_equal give a total order over any pointers, so a pointer into another
    // array is compared without undefined behaviour. The range covers the whole capacity, not only
    // the used size.
    const std::less_equal<const void*> lessEqual;
    const std::less<const void*> less;
    return lessEqual(begin, pointer) && less(pointer, begin + m_chars.GetCapacity());
}

void CCharString::Assign(const char* text)
{
    SetText(text, true);
}

void CCharString::SetText(const char* text, bool allowShrink)
{
    // A null text empties the string to size 0.
    if (!text)
    {
        m_chars.SetSize(0, true);
        return;
    }
    if (PointsIntoBuffer(text))
    {
        const CCharString copy(text);
        SetText(copy.GetText(), allowShrink);
        return;
    }
    const int size = TextLength(text) + 1;
    DiscardingResize(size, allowShrink);
    std::memcpy(m_chars.GetArray(), text, static_cast<size_t>(size));
}

void CCharString::SetString(const CCharString& other, bool allowShrink)
{
    SetText(other.GetText(), allowShrink);
}

CCharString& CCharString::AssignCopy(const CCharString& other)
{
    SetString(other, true);
    return *this;
}

void CCharString::AssignLeft(const CCharString& source, int n, bool allowShrink)
{
    // Reading from itself while resizing would copy from a changing buffer, so the work is done
    // from a copy.
    if (&source == this)
    {
        const CCharString copy(source);
        AssignLeft(copy, n, allowShrink);
        return;
    }
    if (n <= 0)
    {
        m_chars.SetSize(0, true);
        return;
    }
    // An n beyond the length takes the whole source: "hello" with n 3 gives "hel", and with n 9
    // gives "hello".
    const int count = std::min(n, source.GetLength());
    m_chars.SetSize(count + 1, allowShrink);
    std::memcpy(m_chars.GetArray(), source.GetText(), static_cast<size_t>(count));
    m_chars[count] = 0;
}

void CCharString::AssignMid(const CCharString& source, int first, int last, bool allowShrink)
{
    if (&source == this)
    {
        const CCharString copy(source);
        AssignMid(copy, first, last, allowShrink);
        return;
    }
    const int length = source.GetLength();
    if (first >= length)
    {
        m_chars.SetSize(0, true);
        return;
    }
    first = std::max(first, 0);
    // last is inclusive and clamped to the final character. For "hello", first 1 and last 3 give
    // count 3, "ell"; last 10 gives count 4, "ello"; a last below first gives an empty result.
    const int count = std::min(last, length - 1) - first + 1;
    if (count <= 0)
    {
        m_chars.SetSize(0, allowShrink);
        return;
    }
    m_chars.SetSize(count + 1, allowShrink);
    std::memcpy(m_chars.GetArray(), source.GetText() + first, static_cast<size_t>(count));
    m_chars[count] = 0;
}

void CCharString::Mid(int first, int last, CCharString& out) const
{
    out.AssignMid(*this, first, last, true);
}

void CCharString::Append(const char* text, bool allowShrink)
{
    if (!text || !*text)
    {
        return;
    }
    if (PointsIntoBuffer(text))
    {
        const CCharString copy(text);
        Append(copy.GetText(), allowShrink);
        return;
    }
    const int length = GetLength();
    // A text that would take the length past the int range is not appended: the string stays as it was.
    const size_t added = std::strlen(text);
    if (added >= static_cast<size_t>(INT_MAX - length))
        return;
    m_chars.SetSize(length + static_cast<int>(added) + 1, allowShrink);
    // added + 1 bytes are copied so the terminator comes along.
    std::memcpy(m_chars.GetArray() + length, text, added + 1);
}

void CCharString::AppendString(const CCharString& other, bool allowShrink)
{
    if (&other == this)
    {
        const CCharString copy(other);
        AppendString(copy, allowShrink);
        return;
    }
    // An empty string of size 0 still counts one byte for the terminator, so the new text starts
    // at base - 1. Appending "xy" to "a" (size 2) gives size 4, with "xy" written from index 1
    // over the old terminator.
    const int base = std::max(m_chars.GetSize(), 1);
    const int added = other.GetLength();
    if (added > INT_MAX - base)
        return;
    m_chars.SetSize(base + added, allowShrink);
    std::memcpy(m_chars.GetArray() + base - 1, other.GetText(), static_cast<size_t>(added) + 1);
}

void CCharString::AppendChars(const void* bytes, int n, bool allowShrink)
{
    // A negative count appends nothing but still leaves a terminator, so an empty string of size 0
    // ends with size 1.
    n = std::max(n, 0);
    if (n > 0 && PointsIntoBuffer(bytes))
    {
        // The n bytes go into a separate string first, embedded zeros included, because the resize
        // below may move them.
        CCharString copy;
        copy.AppendChars(bytes, n, true);
        AppendChars(copy.GetText(), n, allowShrink);
        return;
    }
    const int length = GetLength();
    m_chars.SetSize(length + n + 1, allowShrink);
    if (n > 0)
    {
        std::memcpy(m_chars.GetArray() + length, bytes, static_cast<size_t>(n));
    }
    // The bytes need not end in a zero, so one is written after them.
    m_chars[length + n] = 0;
}

void CCharString::Insert(const char* text, int position)
{
    const int length = GetLength();
    if (!text || position < 0 || position > length)
    {
        return;
    }
    if (PointsIntoBuffer(text))
    {
        const CCharString copy(text);
        Insert(copy.GetText(), position);
        return;
    }
    // The tail is saved before the resize, which may move the buffer, and written back after the
    // inserted text. Inserting "XY" at 1 into "abc" saves "bc", grows to size 6 and gives "aXYbc".
    CCharString tail;
    tail.AppendChars(GetText() + position, length - position, true);
    const int added = TextLength(text);
    m_chars.SetSize(length + added + 1, false);
    char* buffer = m_chars.GetArray();
    std::memcpy(buffer + position, text, static_cast<size_t>(added));
    std::memcpy(buffer + position + added, tail.GetText(), static_cast<size_t>(length - position) + 1);
}

int CCharString::Replace(const char* pattern, const char* replacement)
{
    if (!pattern || !*pattern)
    {
        return 0;
    }
    if (!replacement)
    {
        replacement = "";
    }
    // Occurrences are counted without overlap, the same way the loop below replaces them, so
    // newLength is exact. Replacing "aa" with "b" in "aaaa" counts 2 and gives 4 + 2 * (1 - 2) =
    // 2.
    const int count = CountOccurrences(pattern);
    if (count == 0)
    {
        return 0;
    }
    const int length = GetLength();
    const int patternLength = TextLength(pattern);
    const int replacementLength = TextLength(replacement);
    const int newLength = length + count * (replacementLength - patternLength);
    // When everything is replaced by the empty text, the string becomes size 0 instead of holding
    // a one-byte buffer.
    if (newLength == 0)
    {
        m_chars.SetSize(0, true);
        return count;
    }
    // The new text is built in a fresh buffer, so pattern and replacement may point into the old one.
    char* result = new char[newLength + 1];
    char* out = result;
    const char* text = GetText();
    int position = 0;
    while (position < length)
    {
        const char* hit = std::strstr(text + position, pattern);
        if (!hit)
        {
            break;
        }
        const int index = static_cast<int>(hit - text);
        std::memcpy(out, text + position, static_cast<size_t>(index - position));
        out += index - position;
        std::memcpy(out, replacement, static_cast<size_t>(replacementLength));
        out += replacementLength;
        position = index + patternLength;
    }
    std::memcpy(out, text + position, static_cast<size_t>(length - position) + 1);
    // The string takes the new buffer of newLength + 1 bytes, terminator included.
    m_chars.Attach(result, newLength + 1);
    return count;
}

void CCharString::Truncate(int position, bool allowShrink)
{
    position = std::max(position, 0);
    // Only a position before the end changes anything. Truncating "hello" at 2 leaves "he" with
    // size 3, and a negative position leaves size 1.
    if (position < GetLength())
    {
        m_chars[position] = 0;
        m_chars.SetSize(position + 1, allowShrink);
    }
}

void CCharString::Empty(bool allowShrink)
{
    m_chars.SetSize(0, allowShrink);
}

void CCharString::Reserve(int n, bool allowShrink)
{
    const int previous = m_chars.GetSize();
    // n characters need n + 1 bytes, which an int cannot count for n = INT_MAX: no buffer can hold them,
    // and the request fails as an allocation of that size would, before anything changes.
    const std::int64_t needed = std::int64_t{n} + 1;
    if (needed > INT_MAX)
        throw std::bad_alloc();
    // The first SetSize grows the buffer to hold n + 1 bytes. The second restores the old size
    // without shrinking, so only the room changes. A string of size 0 comes back with size 1.
    m_chars.SetSize(std::max(static_cast<int>(needed), previous), allowShrink);
    m_chars.SetSize(previous == 0 ? 1 : previous, false);
}

void CCharString::ToLower()
{
    const int length = GetLength();
    char* buffer = m_chars.GetArray();
    for (int i = 0; i < length; ++i)
    {
        // Unlike FoldCase, tolower follows the current C locale. The cast to unsigned char keeps
        // bytes above 127 within tolower's domain.
        buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(buffer[i])));
    }
}

void CCharString::Format(const char* format, ...)
{
    if (!format)
    {
        format = "";
    }
    // Formatted aside first, so that arguments pointing into this string stay valid, then copied in.
    char local[256];
    std::unique_ptr<char[]> large;
    const char* result = local;

    va_list arguments;
    va_start(arguments, format);
    va_list retry;
    // vsnprintf consumes the argument list, so a copy is kept for a second pass at the exact size.
    va_copy(retry, arguments);
    // uselocale switches only this thread to the C locale, and the previous locale is restored
    // right after formatting.
    const locale_t previousLocale = uselocale(ClassicLocale());
    const int written = std::vsnprintf(local, sizeof local, format, arguments);
    // written is the full length needed, without the terminator. A 300-character result overflows
    // the 256-byte buffer and is formatted again into 301 bytes.
    if (written >= static_cast<int>(sizeof local))
    {
        large.reset(new char[static_cast<size_t>(written) + 1]);
        std::vsnprintf(large.get(), static_cast<size_t>(written) + 1, format, retry);
        result = large.get();
    }
    uselocale(previousLocale);
    va_end(retry);
    va_end(arguments);

    // A formatting error leaves the string empty.
    if (written < 0)
    {
        Empty(false);
        return;
    }
    const int size = TextLength(result) + 1;
    DiscardingResize(size, false);
    std::memcpy(m_chars.GetArray(), result, static_cast<size_t>(size));
}

int CCharString::Find(const char* pattern, int start) const
{
    start = std::max(start, 0);
    // A start at or past the end gives -1, so an empty pattern finds start only inside the text.
    if (!pattern || start >= GetLength())
    {
        return -1;
    }
    const char* text = GetText();
    const char* hit = std::strstr(text + start, pattern);
    return hit ? static_cast<int>(hit - text) : -1;
}

int CCharString::FindChar(char c, int start) const
{
    start = std::max(start, 0);
    const int length = GetLength();
    if (start > length)
    {
        return -1;
    }
    const char* text = GetText();
    // The search includes the terminator, so looking for 0 returns the length.
    const void* hit = std::memchr(text + start, c, static_cast<size_t>(length - start) + 1);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
}

int CCharString::ReverseFindChar(char c, int start) const
{
    const int length = GetLength();
    const char* text = GetText();
    // A start outside 0 to length searches from the end; the terminator position is included.
    for (int i = start >= 0 && start <= length ? start : length; i >= 0; --i)
    {
        if (text[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int CCharString::CountOccurrences(const char* pattern) const
{
    if (!pattern || !*pattern)
    {
        return 0;
    }
    const int patternLength = TextLength(pattern);
    int count = 0;
    // Each search resumes after the previous match, so matches never overlap: "aaa" holds "aa"
    // once.
    for (const char* hit = std::strstr(GetText(), pattern); hit;
         hit = std::strstr(hit + patternLength, pattern))
    {
        ++count;
    }
    return count;
}

bool CCharString::Equals(const CCharString& other) const
{
    // The comparison is byte-wise and case-sensitive; EqualsText below treats a null text as the
    // empty text.
    return std::strcmp(GetText(), other.GetText()) == 0;
}

bool CCharString::EqualsText(const char* text) const
{
    return std::strcmp(GetText(), text ? text : "") == 0;
}

bool CCharString::IsLess(const CCharString& other) const
{
    return std::strcmp(GetText(), other.GetText()) < 0;
}

bool CCharString::ToDouble(double& out) const
{
    // True when at least one character was parsed; any text after the number is ignored.
    return ParseDouble(GetText(), out) > 0;
}

int CCharString::ParseDouble(const char* text, double& out)
{
    if (!text)
    {
        return 0;
    }
    char* end = const_cast<char*>(text);
    out = strtod_l(text, &end, ClassicLocale());
    // Returns the number of characters consumed, which is 0 when no number could be read.
    return static_cast<int>(end - text);
}

int CCharString::ParseInt(const char* text, int& out, int base)
{
    if (!text)
    {
        return 0;
    }
    char* end = const_cast<char*>(text);
    out = static_cast<int>(strtol_l(text, &end, base, ClassicLocale()));
    return static_cast<int>(end - text);
}

int CCharString::GetTextLength(const char* text)
{
    return text ? TextLength(text) : 0;
}

int CCharString::FindCharInText(const char* text, char c, int start)
{
    if (!text)
    {
        return -1;
    }
    start = std::max(start, 0);
    const int length = TextLength(text);
    if (start > length)
    {
        return -1;
    }
    const void* hit = std::memchr(text + start, c, static_cast<size_t>(length - start) + 1);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - text) : -1;
}

int CCharString::ReverseFindCharInText(const char* text, char c, int start)
{
    if (!text)
    {
        return -1;
    }
    const int length = TextLength(text);
    // A start below 1 or past the length searches from the length, terminator included.
    for (int i = start >= 1 && start <= length ? start : length; i >= 0; --i)
    {
        if (text[i] == c)
        {
            return i;
        }
    }
    return -1;
}

int CCharString::SpanWithoutCharsInText(const char* text, const char* characters, int start)
{
    if (!text)
    {
        return -1;
    }
    start = std::max(start, 0);
    if (start >= TextLength(text))
    {
        return -1;
    }
    // The count is relative to start. For "a,b" with "," from 0 it returns 1, and with no match it
    // returns the rest of the length.
    return static_cast<int>(std::strcspn(text + start, characters ? characters : ""));
}

bool CCharString::HasWildcard(const char* text)
{
    return text && std::strchr(text, '*');
}

bool CCharString::MatchWildcard(const char* text, const char* pattern, bool caseSensitive, char stop)
{
    text = text ? text : "";
    pattern = pattern ? pattern : "";
    // stop ends text and pattern just as the terminator does.
    const auto ended = [stop](const char* p) { return *p == 0 || *p == stop; };

    // Greedy scan: only the most recent star needs backtracking, by letting it swallow one more character.
    const char* star = nullptr;
    const char* mark = nullptr;
    while (!ended(text))
    {
        if (!ended(pattern) && *pattern == '*')
        {
            // The position after the star and the text position where it began are remembered; at
            // first the star matches nothing.
            star = ++pattern;
            mark = text;
        }
        else if (!ended(pattern) && FoldCase(*pattern, caseSensitive) == FoldCase(*text, caseSensitive))
        {
            ++pattern;
            ++text;
        }
        else if (star)
        {
            // On a mismatch, go back to just after the star and let it cover one more text
            // character. With "*c" against "abc", matching is retried from b and then from c.
            pattern = star;
            text = ++mark;
        }
        else
        {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (!ended(pattern) && *pattern == '*')
    {
        ++pattern;
    }
    return ended(pattern);
}

} // namespace Orvik::Core
