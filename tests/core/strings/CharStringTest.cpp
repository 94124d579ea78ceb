/*
 * Exercises CCharString, a byte string that keeps a length and a heap capacity and hands out one
 * shared empty text whenever its length is 0. The capacity values traced below fit length + 1
 * rounded up to a multiple of 4 for allocation, reserve and format. Replace and Attach instead
 * size the buffer to exactly length + 1. Most mutators take a flag saying whether a smaller result
 * may give memory back, and results that come out empty drop the buffer whatever the flag.
 * Arguments that point into the string's own buffer are expected to work for every mutator tried.
 */
#include "core/strings/CharString.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using Orvik::Core::CCharString;

TEST(CharStringTest, EmptyStringsShareOneTextAndNeedNoBuffer)
{
    const CCharString fromNull;
    const CCharString fromEmptyText("");
    EXPECT_EQ(fromNull.GetCapacity(), 0);
    EXPECT_EQ(fromEmptyText.GetCapacity(), 4);
    EXPECT_EQ(fromNull.GetLength(), 0);
    EXPECT_EQ(fromEmptyText.GetLength(), 0);
    // Both empty strings return the same text pointer even though only one of them owns a buffer.
    EXPECT_EQ(fromNull.GetText(), fromEmptyText.GetText());
    EXPECT_STREQ(fromNull.GetText(), "");
    EXPECT_EQ(fromNull.GetBuffer(), fromNull.GetText());

    // Copying an empty string allocates a buffer holding the terminator.
    const CCharString copy(fromNull);
    // The copy owns a 4-byte buffer, yet GetText still returns the shared empty text, so the text
    // pointer never shows whether a buffer exists.
    EXPECT_EQ(copy.GetCapacity(), 4);
    EXPECT_EQ(copy.GetText(), fromNull.GetText());

    CCharString emptied("abc");
    // Empty(false) keeps the 4-byte buffer, while GetText and GetCharPointer(0) switch to the
    // shared empty text.
    emptied.Empty(false);
    EXPECT_EQ(emptied.GetCapacity(), 4);
    EXPECT_EQ(emptied.GetText(), fromNull.GetText());
    EXPECT_EQ(emptied.GetCharPointer(0), fromNull.GetText());
}

TEST(CharStringTest, AppendingGrowsExponentiallyAndEmptyShrinksOnlyWhenAllowed)
{
    struct Step
    {
        const char* appended;
        const char* expected;
        int capacity;
    };
    // Capacities trace length + 1 rounded up to a multiple of 4: "a" needs 2 and gets 4, "abcd"
    // needs 5 and gets 8, "abcdefgh" needs 9 and gets 12. Appending "" or a null pointer changes
    // nothing.
    const Step steps[] = {
        {"a", "a", 4}, {"bc", "abc", 4}, {"d", "abcd", 8}, {"efgh", "abcdefgh", 12}, {"", "abcdefgh", 12},
    };
    CCharString text;
    for (const Step& step : steps)
    {
        text.Append(step.appended, false);
        EXPECT_STREQ(text.GetText(), step.expected);
        EXPECT_EQ(text.GetLength(), static_cast<int>(std::strlen(step.expected)));
        EXPECT_EQ(text.GetCapacity(), step.capacity) << "after appending '" << step.appended << "'";
    }
    text.Append(nullptr, false);
    EXPECT_STREQ(text.GetText(), "abcdefgh");

    text.Empty(false);
    EXPECT_EQ(text.GetCapacity(), 12);
    // Only Empty(true) releases the buffer; Empty(false) above left it at 12.
    text.Empty(true);
    EXPECT_EQ(text.GetCapacity(), 0);
}

TEST(CharStringTest, AssignmentsReuseOrShrinkTheBuffer)
{
    CCharString text;
    // 40 characters plus the terminator are 41 bytes, rounded up to 44.
    text.Reserve(40, true);
    ASSERT_EQ(text.GetCapacity(), 44);

    text.SetText("short", false);
    EXPECT_STREQ(text.GetText(), "short");
    EXPECT_EQ(text.GetCapacity(), 44);

    // Assign fits the buffer to "tiny": 5 bytes round to 8. SetText with false kept all 44 bytes.
    text.Assign("tiny");
    EXPECT_STREQ(text.GetText(), "tiny");
    EXPECT_EQ(text.GetCapacity(), 8);

    // A null text releases the buffer whatever the flag.
    text.SetText(nullptr, false);
    EXPECT_EQ(text.GetCapacity(), 0);
    EXPECT_EQ(text.GetLength(), 0);

    const CCharString source("copied");
    // Copy assignment gives the target its own buffer; the two texts end up at different
    // addresses.
    text = source;
    EXPECT_TRUE(text.Equals(source));
    EXPECT_NE(text.GetText(), source.GetText());
}

TEST(CharStringTest, ReserveThenFormatKeepsTheReservedCapacity)
{
    CCharString text;
    text.Reserve(50, true);
    // 50 + 1 = 51 bytes, rounded up to 52.
    EXPECT_EQ(text.GetCapacity(), 52);
    EXPECT_EQ(text.GetLength(), 0);
    EXPECT_STREQ(text.GetText(), "");

    // The formatted 10 bytes fit the reserved 52, so Format keeps the reserved capacity.
    text.Format("line %d: ", 12);
    EXPECT_STREQ(text.GetText(), "line 12: ");
    EXPECT_EQ(text.GetLength(), 9);
    EXPECT_EQ(text.GetCapacity(), 52);
}

TEST(CharStringTest, FormatGrowsAStringThatNeverHadABuffer)
{
    CCharString small;
    small.Format("dsp.input%d", 3);
    EXPECT_STREQ(small.GetText(), "dsp.input3");
    // "dsp.input3" is 10 characters: 11 bytes rounded up to 12.
    EXPECT_EQ(small.GetCapacity(), 12);

    const std::string longText(1000, 'x');
    CCharString large;
    // '<' + 1000 'x' + '>' + "42" gives 1004 characters, far past any buffer Format could start
    // from.
    large.Format("<%s>%d", longText.c_str(), 42);
    EXPECT_EQ(large.GetLength(), 1004);
    EXPECT_EQ(std::string(large.GetText()), "<" + longText + ">42");

    large.Format("%s", "");
    EXPECT_EQ(large.GetLength(), 0);
}

TEST(CharStringTest, ReserveThatCannotBeMetFailsAsAnAllocationAndChangesNothing)
{
    for (const char* start : {"", "kept"})
    {
        CCharString text(start);
        const int capacity = text.GetCapacity();
        // The request fails as std::bad_alloc, for either flag and for an empty or a filled
        // string, and leaves both text and capacity as they were.
        EXPECT_THROW(text.Reserve(INT_MAX, false), std::bad_alloc) << start;
        EXPECT_THROW(text.Reserve(INT_MAX, true), std::bad_alloc) << start;
        EXPECT_STREQ(text.GetText(), start);
        EXPECT_EQ(text.GetCapacity(), capacity);
    }
}

TEST(CharStringTest, ReserveNeverCutsALongerText)
{
    CCharString text("a rather long text");
    // Reserving less than the text needs keeps the whole text even when shrinking is allowed.
    text.Reserve(3, true);
    EXPECT_STREQ(text.GetText(), "a rather long text");

    text.Reserve(100, false);
    EXPECT_GE(text.GetCapacity(), 101);
    EXPECT_STREQ(text.GetText(), "a rather long text");
}

TEST(CharStringTest, AssignLeftAndMid)
{
    struct Case
    {
        const char* source;
        bool left;
        int first, last;
        const char* expected;
    };
    // AssignLeft takes the first n characters, clamped to the source length, and a count of 0 or
    // below gives "". AssignMid takes first..last inclusive: last is clamped to the end and a
    // negative first to 0, so -2..1 gives "ab". A first at or past the end, or a last before
    // first, gives "".
    const Case cases[] = {
        {"abc", true, 10, 0, "abc"},    {"abc", true, 2, 0, "ab"},    {"abc", true, 0, 0, ""},
        {"abc", true, -1, 0, ""},       {"", true, 3, 0, ""},         {"abcdef", false, 2, 100, "cdef"},
        {"abcdef", false, 6, 7, ""},    {"abcdef", false, 0, 0, "a"}, {"abcdef", false, 3, 1, ""},
        {"abcdef", false, -2, 1, "ab"}, {"abcdef", false, 5, 5, "f"}, {"", false, 0, 3, ""},
    };
    for (const Case& c : cases)
    {
        const CCharString source(c.source);
        CCharString target("previous");
        if (c.left)
        {
            target.AssignLeft(source, c.first, true);
        }
        else
        {
            target.AssignMid(source, c.first, c.last, true);
        }
        EXPECT_STREQ(target.GetText(), c.expected) << c.source << " " << c.first << " " << c.last;
        EXPECT_EQ(target.GetLength(), static_cast<int>(std::strlen(c.expected)));
    }

    CCharString out;
    // Mid(1, 3) takes indexes 1 to 3 inclusive, so three characters.
    CCharString("abcdef").Mid(1, 3, out);
    EXPECT_STREQ(out.GetText(), "bcd");

    // Cases that must free the buffer whatever the flag.
    CCharString freed("abc");
    // An empty result drops the buffer even with the shrink flag false: a count of 0, or a start
    // at the source's end.
    freed.AssignLeft(CCharString("xyz"), 0, false);
    EXPECT_EQ(freed.GetCapacity(), 0);
    freed.SetText("abc", false);
    freed.AssignMid(CCharString("xyz"), 3, 5, false);
    EXPECT_EQ(freed.GetCapacity(), 0);
}

TEST(CharStringTest, SearchingInStrings)
{
    const CCharString abcabc("abcabc");
    const CCharString abc("abc");
    const CCharString path("a/b/c");
    const CCharString empty;

    // Find returns the index of the first match at or after start. A start at the terminator or a
    // null pattern gives -1.
    EXPECT_EQ(abcabc.Find("bc", 0), 1);
    EXPECT_EQ(abcabc.Find("bc", 2), 4);
    EXPECT_EQ(abcabc.Find("x", 0), -1);
    // An empty pattern matches at the start on "abc" but gives -1 on an empty string.
    EXPECT_EQ(abc.Find("", 1), 1);
    EXPECT_EQ(abc.Find("c", 3), -1);
    EXPECT_EQ(empty.Find("", 0), -1);
    EXPECT_EQ(abc.Find(nullptr, 0), -1);

    // FindChar can find the terminator, at index length. A start past the terminator gives -1.
    EXPECT_EQ(abc.FindChar('\0', 0), 3);
    EXPECT_EQ(abc.FindChar('a', 4), -1);
    EXPECT_EQ(abc.FindChar('b', 0), 1);
    EXPECT_EQ(abc.FindChar('a', 1), -1);
    EXPECT_EQ(empty.FindChar('\0', 0), 0);

    // A start of -1 or past the end searches from the last character, and the search runs
    // backwards including the start index. From 2 in "a/b/c" it meets 'b' and then '/' at 1. From
    // 0 it sees only 'a'.
    EXPECT_EQ(path.ReverseFindChar('/', -1), 3);
    EXPECT_EQ(path.ReverseFindChar('/', 0), -1);
    EXPECT_EQ(path.ReverseFindChar('/', 2), 1);
    EXPECT_EQ(path.ReverseFindChar('/', 100), 3);
    EXPECT_EQ(path.ReverseFindChar('\0', 5), 5);
    EXPECT_EQ(path.ReverseFindChar('x', -1), -1);

    // Matches are counted without overlap, left to right, so "aaaa" holds two "aa" and "aaa" only
    // one. An empty or null pattern counts 0.
    EXPECT_EQ(abcabc.CountOccurrences("bc"), 2);
    EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
    EXPECT_EQ(CCharString("aaa").CountOccurrences("aa"), 1);
    EXPECT_EQ(abc.CountOccurrences(""), 0);
    EXPECT_EQ(abc.CountOccurrences(nullptr), 0);
    EXPECT_EQ(empty.CountOccurrences("a"), 0);
}

TEST(CharStringTest, SearchingInPlainTexts)
{
    EXPECT_EQ(CCharString::FindCharInText("abc", 'c', 0), 2);
    EXPECT_EQ(CCharString::FindCharInText("abc", '\0', 0), 3);
    EXPECT_EQ(CCharString::FindCharInText("abc", 'a', 4), -1);
    EXPECT_EQ(CCharString::FindCharInText(nullptr, 'a', 0), -1);

    // Unlike ReverseFindChar, a start of 0 searches from the end.
    EXPECT_EQ(CCharString::ReverseFindCharInText("a/b/c", '/', 0), 3);
    // The start index itself is included: from 1 the '/' at 1 is found, and in "ab/c" the '/' at 2
    // lies beyond it. A start past the end is clamped.
    EXPECT_EQ(CCharString::ReverseFindCharInText("a/b/c", '/', 1), 1);
    EXPECT_EQ(CCharString::ReverseFindCharInText("ab/c", '/', 1), -1);
    EXPECT_EQ(CCharString::ReverseFindCharInText("a/b/c", '/', 2), 1);
    EXPECT_EQ(CCharString::ReverseFindCharInText("a/b/c", '/', 9), 3);

    // The result counts characters from start up to the first character of the set or the end.
    // From 4 "value" gives 5, and a start at the end gives -1.
    EXPECT_EQ(CCharString::SpanWithoutCharsInText("key=value", "=;", 0), 3);
    EXPECT_EQ(CCharString::SpanWithoutCharsInText("key=value", "=;", 4), 5);
    EXPECT_EQ(CCharString::SpanWithoutCharsInText("abc", "a", 0), 0);
    EXPECT_EQ(CCharString::SpanWithoutCharsInText("abc", "x", 3), -1);

    // Only '*' counts as a wildcard here, and a null text has none.
    EXPECT_TRUE(CCharString::HasWildcard("a*"));
    EXPECT_FALSE(CCharString::HasWildcard("abc"));
    EXPECT_FALSE(CCharString::HasWildcard(nullptr));
    EXPECT_EQ(CCharString::GetTextLength("abcd"), 4);
}

TEST(CharStringTest, ReplaceEveryOccurrence)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
        int count;
    };
    // Replacement runs left to right without overlap and never rescans inserted text, so "abab"
    // with "ab" -> "abab" yields two replacements. An empty or null pattern changes nothing.
    const Case cases[] = {
        {"aaaa", "aa", "b", "bb", 2},
        {"a.b.c", ".", "--", "a--b--c", 2},
        {"xay", "a", "", "xy", 1},
        {"abcab", "ab", "X", "XcX", 2},
        {"abc", "z", "Q", "abc", 0},
        {"", "a", "b", "", 0},
        {"abc", "", "x", "abc", 0},
        {"abc", nullptr, "x", "abc", 0},
        {"abab", "ab", "abab", "abababab", 2},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.text);
        EXPECT_EQ(text.Replace(c.pattern, c.replacement), c.count) << c.text;
        EXPECT_STREQ(text.GetText(), c.expected) << c.text;
        EXPECT_EQ(text.GetLength(), static_cast<int>(std::strlen(c.expected)));
        // After any replacement the buffer is exactly length + 1, not rounded: "a--b--c" has
        // capacity 8.
        if (c.count > 0)
        {
            EXPECT_EQ(text.GetCapacity(), text.GetLength() + 1);
        }
    }

    // A result that is empty gives the buffer up entirely.
    CCharString whole("abc");
    EXPECT_EQ(whole.Replace("abc", ""), 1);
    EXPECT_EQ(whole.GetLength(), 0);
    EXPECT_EQ(whole.GetCapacity(), 0);
}

TEST(CharStringTest, InsertTruncateAndAppendVariants)
{
    struct InsertCase
    {
        const char* text;
        int position;
        const char* expected;
    };
    // Positions 0 to length insert there. A negative position, one past the length, an empty text
    // or a null text leaves "ab" unchanged.
    const InsertCase inserts[] = {
        {"xy", 0, "xyab"}, {"xy", 1, "axyb"}, {"xy", 2, "abxy"},  {"xy", 3, "ab"},
        {"xy", -1, "ab"},  {"", 1, "ab"},     {nullptr, 0, "ab"},
    };
    for (const InsertCase& c : inserts)
    {
        CCharString text("ab");
        text.Insert(c.text, c.position);
        EXPECT_STREQ(text.GetText(), c.expected) << c.position;
    }
    CCharString empty;
    empty.Insert("xy", 0);
    EXPECT_STREQ(empty.GetText(), "xy");

    struct TruncateCase
    {
        int position;
        const char* expected;
    };
    // The position is clamped: 0 or below empties, past the length keeps everything, and with
    // false the 4-byte buffer always stays.
    const TruncateCase truncates[] = {{-5, ""}, {0, ""}, {1, "a"}, {3, "abc"}, {10, "abc"}};
    for (const TruncateCase& c : truncates)
    {
        CCharString text("abc");
        text.Truncate(c.position, false);
        EXPECT_STREQ(text.GetText(), c.expected) << c.position;
        EXPECT_EQ(text.GetCapacity(), 4);
    }

    CCharString joined("ab");
    joined.AppendString(CCharString("cd"), false);
    EXPECT_STREQ(joined.GetText(), "abcd");
    CCharString fromNothing;
    // Appending an empty string still allocates 4 bytes for the terminator.
    fromNothing.AppendString(CCharString(), false);
    EXPECT_EQ(fromNothing.GetCapacity(), 4);
    EXPECT_EQ(fromNothing.GetLength(), 0);

    // Raw bytes may hold zeros: the length counts them, the text stops at the first one.
    CCharString bytes("ab");
    // Exactly 3 bytes are copied, embedded zero included, so the length is 5 and index 4 holds
    // 'y'.
    bytes.AppendChars("x\0y", 3, false);
    EXPECT_EQ(bytes.GetLength(), 5);
    EXPECT_STREQ(bytes.GetText(), "abx");
    EXPECT_EQ(*bytes.GetCharPointer(4), 'y');
    EXPECT_EQ(*bytes.GetCharPointer(5), '\0');
    CCharString terminatorOnly;
    // Even a null pointer with count 0 leaves a real 4-byte buffer behind.
    terminatorOnly.AppendChars(nullptr, 0, false);
    EXPECT_EQ(terminatorOnly.GetCapacity(), 4);
    EXPECT_STREQ(terminatorOnly.GetText(), "");
}

TEST(CharStringTest, ArgumentsPointingIntoTheOwnBufferAreSafe)
{
    CCharString text("abcdef");
    // The source lies inside the buffer being overwritten, so the copy must read it before the
    // buffer changes.
    text.SetText(text.GetText() + 2, true);
    EXPECT_STREQ(text.GetText(), "cdef");

    text.Append(text.GetText(), false);
    EXPECT_STREQ(text.GetText(), "cdefcdef");

    // text + 4 is the second "cdef". Inserting it at 1 of "cdefcdef" gives "c" + "cdef" +
    // "defcdef".
    text.Insert(text.GetText() + 4, 1);
    EXPECT_STREQ(text.GetText(), "ccdefdefcdef");

    CCharString self("self");
    self = self;
    EXPECT_STREQ(self.GetText(), "self");
    self.AppendString(self, false);
    EXPECT_STREQ(self.GetText(), "selfself");
    // From "selfself", indexes 2 to 5 are "lfse".
    self.AssignMid(self, 2, 5, true);
    EXPECT_STREQ(self.GetText(), "lfse");
    self.AssignLeft(self, 2, true);
    EXPECT_STREQ(self.GetText(), "lf");
    self.AppendChars(self.GetText(), 2, false);
    EXPECT_STREQ(self.GetText(), "lflf");
    // Each 'l' in "lflf" becomes "lflf", which gives "lflf" + "f" + "lflf" + "f". The count is 2
    // because inserted text is not searched again.
    EXPECT_EQ(self.Replace("l", self.GetText()), 2);
    EXPECT_STREQ(self.GetText(), "lflfflflff");

    CCharString formatted("abc");
    // Both %s arguments read the string being formatted.
    formatted.Format("%s-%s", formatted.GetText(), formatted.GetText());
    EXPECT_STREQ(formatted.GetText(), "abc-abc");
}

TEST(CharStringTest, DetachAttachAndDuplicateHandOverBuffers)
{
    CCharString text("hello");
    // Detach gives the heap buffer to the caller and leaves the string bufferless.
    char* buffer = text.Detach();
    EXPECT_EQ(text.GetCapacity(), 0);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_STREQ(buffer, "hello");

    // Attach takes ownership and sets the capacity from the text: "hello" gives 5 + 1 = 6.
    text.Attach(buffer);
    EXPECT_EQ(text.GetText(), buffer);
    EXPECT_EQ(text.GetCapacity(), 6);
    text.Attach(nullptr);
    EXPECT_EQ(text.GetCapacity(), 0);

    // The pattern used to let an outside function write a text of at most n characters.
    CCharString written;
    written.Reserve(20, true);
    char* room = written.Detach();
    // Reserve(20) left at least 21 bytes, so 21 is a safe size for snprintf.
    std::snprintf(room, 21, "%s", "outside");
    written.Attach(room);
    EXPECT_STREQ(written.GetText(), "outside");
    // Attach measures the text, so the capacity becomes 7 + 1 = 8 rather than the reserved size.
    EXPECT_EQ(written.GetCapacity(), 8);

    CCharString emptied("abc");
    emptied.Empty(false);
    // Even for an empty string with a buffer, Duplicate returns a new[] array holding the
    // terminator, which the caller frees with delete[].
    char* duplicate = emptied.Duplicate();
    EXPECT_EQ(duplicate[0], '\0');
    delete[] duplicate;

    duplicate = CCharString("dup").Duplicate();
    EXPECT_STREQ(duplicate, "dup");
    delete[] duplicate;
}

TEST(CharStringTest, CharPointerStaysWithinTheText)
{
    const CCharString text("abc");
    // Indexes 0 to length give pointers, the terminator included. Anything outside, and index 1 of
    // an empty string, gives nullptr.
    EXPECT_EQ(text.GetCharPointer(0), text.GetText());
    EXPECT_EQ(*text.GetCharPointer(3), '\0');
    EXPECT_EQ(text.GetCharPointer(4), nullptr);
    EXPECT_EQ(text.GetCharPointer(-1), nullptr);
    EXPECT_EQ(CCharString().GetCharPointer(1), nullptr);
}

TEST(CharStringTest, ComparisonsAndOrdering)
{
    const CCharString none;
    const CCharString empty("");
    // A bufferless string equals "" and a null text alike.
    EXPECT_TRUE(none.Equals(empty));
    EXPECT_TRUE(none.EqualsText(nullptr));
    EXPECT_TRUE(none.EqualsText(""));
    EXPECT_TRUE(CCharString("abc").EqualsText("abc"));
    EXPECT_TRUE(CCharString("abc").DiffersText("abd"));
    EXPECT_TRUE(CCharString("abc").Differs(CCharString("ab")));
    EXPECT_TRUE(CCharString("abc").IsLess(CCharString("abd")));
    EXPECT_FALSE(CCharString("abd").IsLess(CCharString("abc")));
    EXPECT_TRUE(none.IsLess(CCharString("a")));

    // The set orders by byte value, so "apple" < "fig" < "pear".
    const std::set<CCharString> ordered{CCharString("pear"), CCharString("apple"), CCharString("fig")};
    std::vector<std::string> names;
    for (const CCharString& name : ordered)
    {
        names.emplace_back(name.GetText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "fig", "pear"}));
}

TEST(CharStringTest, ToLowerMapsBytesAsUnsigned)
{
    // Only ASCII letters change; the bytes 0xC4 and 0xFF stay as they were.
    CCharString text("AbC-Z\xC4\xFF");
    text.ToLower();
    EXPECT_STREQ(text.GetText(), "abc-z\xC4\xFF");

    CCharString empty;
    // Lowering a bufferless string allocates nothing.
    empty.ToLower();
    EXPECT_EQ(empty.GetCapacity(), 0);
}

TEST(CharStringTest, MatchWildcard)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        char stop;
        bool expected;
    };
    // '*' matches any run, even an empty one, and an empty pattern matches only empty text. A stop
    // character ends both text and pattern. Ignoring case applies to ASCII only, so 0xC4 and 0xE4
    // differ. "abcbc" against "a*bc" needs the star to grow past the first "bc". A null text acts
    // as empty, and a null pattern matched "".
    const Case cases[] = {
        {"abc", "a*", true, 0, true},
        {"abc", "*c", true, 0, true},
        {"abc", "*b*", true, 0, true},
        {"abc", "abc", true, 0, true},
        {"abc", "*d", true, 0, false},
        {"abc", "", true, 0, false},
        {"abc", "ab", true, 0, false},
        {"", "*", true, 0, true},
        {"", "", true, 0, true},
        {"", "**", true, 0, true},
        {"", "a*", true, 0, false},
        {"ABC", "abc", true, 0, false},
        {"ABC", "abc", false, 0, true},
        {"ABC", "a*C", false, 0, true},
        {"\xC4", "\xE4", false, 0, false},
        {"abc;def", "abc", true, ';', true},
        {"abc;def", "abc", true, 0, false},
        {"abc", "a*;zzz", true, ';', true},
        {"*x", "*", true, 0, true},
        {"*", "*", true, 0, true},
        {"a*c", "a*c", true, 0, true},
        {"abcbc", "a*bc", true, 0, true},
        {"abcbd", "a*bc", true, 0, false},
        {"mississippi", "m*iss*ppi", true, 0, true},
        {"mississippi", "m*is*sip", true, 0, false},
        {"abc", "a**c", true, 0, true},
        {"ab", "a*b*", true, 0, true},
        {nullptr, "*", true, 0, true},
        {"", nullptr, true, 0, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CCharString::MatchWildcard(c.text, c.pattern, c.caseSensitive, c.stop), c.expected)
            << "'" << (c.text ? c.text : "NULL") << "' against '" << (c.pattern ? c.pattern : "NULL") << "'";
    }
}

TEST(CharStringTest, NumberParsing)
{
    struct DoubleCase
    {
        const char* text;
        int consumed;
        double value;
    };
    // The returned count includes leading spaces and stops at the first character that is not part
    // of the number, so "1,5" consumes only "1". With no number the value becomes 0.0.
    const DoubleCase doubles[] = {
        {"1.5", 3, 1.5}, {"  -2.25e1x", 9, -22.5}, {"abc", 0, 0.0}, {"", 0, 0.0}, {"1,5", 1, 1.0},
    };
    for (const DoubleCase& c : doubles)
    {
        double value = 99.0;
        EXPECT_EQ(CCharString::ParseDouble(c.text, value), c.consumed) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // A null text returns 0 and leaves the value untouched.
    double untouched = 7.0;
    EXPECT_EQ(CCharString::ParseDouble(nullptr, untouched), 0);
    EXPECT_EQ(untouched, 7.0);

    struct IntCase
    {
        const char* text;
        int base;
        int consumed;
        int value;
    };
    // Base 0 detects the "0x" prefix. 4294967297 is 2^32 + 1 and comes back as 1, so out-of-range
    // input wraps instead of clamping.
    const IntCase ints[] = {
        {"42", 10, 2, 42}, {"ff", 16, 2, 255},        {"0x1A", 0, 4, 26}, {"-7z", 10, 2, -7},
        {"z", 10, 0, 0},   {"4294967297", 10, 10, 1}, {" 12", 10, 3, 12},
    };
    for (const IntCase& c : ints)
    {
        int value = 99;
        EXPECT_EQ(CCharString::ParseInt(c.text, value, c.base), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int untouchedInt = 7;
    EXPECT_EQ(CCharString::ParseInt(nullptr, untouchedInt, 10), 0);
    EXPECT_EQ(untouchedInt, 7);

    double out = 99.0;
    EXPECT_TRUE(CCharString("3.25").ToDouble(out));
    EXPECT_EQ(out, 3.25);
    EXPECT_FALSE(CCharString("x").ToDouble(out));
    EXPECT_EQ(out, 0.0);
    EXPECT_FALSE(CCharString().ToDouble(out));
}
