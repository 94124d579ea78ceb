/*
 * Tests the generated formula lexer by itself, below the builder. The token table is checked
 * against the enum and against the parser's token-name table. Lex then runs the lexer over a text
 * and renders every token, hidden whitespace included, as NAME[text] with its channel, capturing
 * stderr to count lexer error reports. FormulaRecognizers owns the runtime objects for one text
 * and frees them in reverse order of creation. The parser is created only when asked for, since
 * the lexing tests never need it.
 */
#include "math/formula/FormulaTokenType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Orvik::Math::FormulaTokenType;

// One row of the token table: the enum value, the token number it must have, and the name the
// parser reports for it.
struct TokenEntry
{
    FormulaTokenType type;
    int number;
    const char* name;
};

// The token table of the language. It comes before the generated headers, which define a macro
// for each of these names.
const TokenEntry kTokenTable[] = {
    {FormulaTokenType::PARAM, 4, "PARAM"},
    {FormulaTokenType::NEGATE, 5, "NEGATE"},
    {FormulaTokenType::STRING, 6, "STRING"},
    {FormulaTokenType::OR, 7, "OR"},
    {FormulaTokenType::AND, 8, "AND"},
    {FormulaTokenType::EQUALS, 9, "EQUALS"},
    {FormulaTokenType::NOTEQUALS, 10, "NOTEQUALS"},
    {FormulaTokenType::LTH, 11, "LTH"},
    {FormulaTokenType::LTEQ, 12, "LTEQ"},
    {FormulaTokenType::GT, 13, "GT"},
    {FormulaTokenType::GTEQ, 14, "GTEQ"},
    {FormulaTokenType::PLUS, 15, "PLUS"},
    {FormulaTokenType::MINUS, 16, "MINUS"},
    {FormulaTokenType::MULT, 17, "MULT"},
    {FormulaTokenType::DIV, 18, "DIV"},
    {FormulaTokenType::MOD, 19, "MOD"},
    {FormulaTokenType::POW, 20, "POW"},
    {FormulaTokenType::NOT, 21, "NOT"},
    {FormulaTokenType::INTEGER, 22, "INTEGER"},
    {FormulaTokenType::FLOAT, 23, "FLOAT"},
    {FormulaTokenType::DATETIME, 24, "DATETIME"},
    {FormulaTokenType::BOOLEAN, 25, "BOOLEAN"},
    {FormulaTokenType::IDENT, 26, "IDENT"},
    {FormulaTokenType::EscapeSequence, 27, "EscapeSequence"},
    {FormulaTokenType::UnicodeEscape, 28, "UnicodeEscape"},
    {FormulaTokenType::HexDigit, 29, "HexDigit"},
    {FormulaTokenType::WS, 30, "WS"},
    {FormulaTokenType::OPEN_PARENTHESIS, 31, "'('"},
    {FormulaTokenType::CLOSE_PARENTHESIS, 32, "')'"},
    {FormulaTokenType::COMMA, 33, "','"},
};

} // namespace

#include "math/formula/FormulaLexer.h"
#include "math/formula/FormulaParser.h"

namespace
{

// Four runtime names (0 to 3) plus the 30 language tokens numbered 4 to 33 give 34.
constexpr int kTokenNameCount = 34;

// The generated lexer, parser and the runtime objects they run on, freed in the order the
// runtime needs.
class FormulaRecognizers
{
public:
    explicit FormulaRecognizers(const char* text)
    {
        // The lexer reads the text's bytes as 8-bit characters, and the length comes from strlen.
        auto* data = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
        mInput =
            antlr3StringStreamNew(data, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(std::strlen(text)), data);
        mLexer = FormulaLexerNew(mInput);
    }
    // Objects are freed in reverse order of creation: parser, token stream, lexer, then input. The
    // parser and stream exist only if Parser() was called.
    ~FormulaRecognizers()
    {
        if (mParser != nullptr)
            mParser->free(mParser);
        if (mTokens != nullptr)
            mTokens->free(mTokens);
        mLexer->free(mLexer);
        mInput->close(mInput);
    }
    // Copying would free the same runtime objects twice.
    FormulaRecognizers(const FormulaRecognizers&) = delete;
    FormulaRecognizers& operator=(const FormulaRecognizers&) = delete;

    pFormulaLexer Lexer() const { return mLexer; }
    // The first call builds a token stream over the lexer and a parser on top of it. Later calls
    // return that same parser.
    pFormulaParser Parser()
    {
        if (mParser == nullptr)
        {
            mTokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(mLexer));
            mParser = FormulaParserNew(mTokens);
        }
        return mParser;
    }

private:
    pANTLR3_INPUT_STREAM mInput = nullptr;
    pFormulaLexer mLexer = nullptr;
    pANTLR3_COMMON_TOKEN_STREAM mTokens = nullptr;
    pFormulaParser mParser = nullptr;
};

// The token-name table that the parser installs in its recognizer: static data of the generated
// parser, so it outlives the parser it is read from.
pANTLR3_UINT8* ParserTokenNames()
{
    // Empty input is enough, since only the parser's name table is wanted.
    FormulaRecognizers recognizers("");
    return recognizers.Parser()->pParser->rec->state->tokenNames;
}

std::string TokenName(ANTLR3_UINT32 type)
{
    // Numbers past the table render as '?' followed by the number rather than indexing past it.
    if (type >= static_cast<ANTLR3_UINT32>(kTokenNameCount))
        return "?" + std::to_string(type);
    // The table is fetched once and kept, which depends on it outliving the parser it came from.
    static pANTLR3_UINT8* const names = ParserTokenNames();
    return reinterpret_cast<const char*>(names[type]);
}

int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search resumes after the previous match, so matches are counted without overlap.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

struct Lexed
{
    // Every token, hidden ones included, as NAME[text].
    std::string tokens;
    // Channel of each token, in order.
    std::vector<ANTLR3_UINT32> channels;
    // Everything written to stderr while lexing.
    std::string report;
    // How many lexer error reports that output holds.
    int reportedErrors = 0;
};

// Runs the lexer alone over text, up to the end of the input.
Lexed Lex(const char* text)
{
    FormulaRecognizers recognizers(text);
    Lexed lexed;
    // stderr is captured around the whole loop, because the lexer writes its reports there and
    // carries on.
    testing::internal::CaptureStderr();
    pANTLR3_TOKEN_SOURCE source = TOKENSOURCE(recognizers.Lexer());
    // Tokens are pulled straight from the token source rather than through a token stream, so
    // hidden tokens appear too. The loop stops at EOF.
    for (pANTLR3_COMMON_TOKEN token = source->nextToken(source); token->getType(token) != ANTLR3_TOKEN_EOF;
         token = source->nextToken(source))
    {
        if (!lexed.tokens.empty())
            lexed.tokens += ' ';
        lexed.tokens += TokenName(token->getType(token)) + "[" +
                        reinterpret_cast<const char*>(token->getText(token)->chars) + "]";
        lexed.channels.push_back(token->getChannel(token));
    }
    lexed.report = testing::internal::GetCapturedStderr();
    lexed.reportedErrors = CountOccurrences(lexed.report, ") : lexer error ");
    return lexed;
}

TEST(FormulaLexerTest, TokenNumbersAndNamesAreTheLanguages)
{
    pANTLR3_UINT8* names = ParserTokenNames();
    const char* runtimeNames[] = {"<invalid>", "<EOR>", "<DOWN>", "<UP>"};
    // Numbers 0 to 3 carry the runtime's own names.
    for (int type = 0; type < 4; ++type)
        EXPECT_STREQ(reinterpret_cast<const char*>(names[type]), runtimeNames[type]);
    int expectedNumber = 4;
    // Numbers must run from 4 without a gap, each enum value must equal its number, and the parser
    // must give it the same name.
    for (const TokenEntry& entry : kTokenTable)
    {
        EXPECT_EQ(entry.number, expectedNumber++) << entry.name;
        EXPECT_EQ(static_cast<int>(entry.type), entry.number) << entry.name;
        EXPECT_STREQ(reinterpret_cast<const char*>(names[entry.number]), entry.name);
    }
    // After the last entry the next number must be 34, the size of the name table.
    EXPECT_EQ(expectedNumber, kTokenNameCount);
}

TEST(FormulaLexerTest, RecognizersReportTheGrammarPath)
{
    FormulaRecognizers recognizers("");
    EXPECT_STREQ(recognizers.Lexer()->getGrammarFileName(), "SkinEngine/Formula");
    EXPECT_STREQ(recognizers.Parser()->getGrammarFileName(), "SkinEngine/Formula");
}

struct TokenCase
{
    const char* text;
    const char* tokens;
};

TEST(FormulaLexerTest, MakesEveryTokenKind)
{
    // Each text must give exactly these tokens with no report. Strings keep their quotes and
    // escapes as written, dates keep their '#' marks, and each space shows as WS.
    const TokenCase cases[] = {
        {"+-*/%^", "PLUS[+] MINUS[-] MULT[*] DIV[/] MOD[%] POW[^]"},
        {"(,)", "'('[(] ','[,] ')'[)]"},
        {"< <= > >=", "LTH[<] WS[ ] LTEQ[<=] WS[ ] GT[>] WS[ ] GTEQ[>=]"},
        {"!=<>", "NOTEQUALS[!=] NOTEQUALS[<>]"},
        {"||or&&and", "OR[||] OR[or] AND[&&] AND[and]"},
        {"!not", "NOT[!] NOT[not]"},
        {"true false", "BOOLEAN[true] WS[ ] BOOLEAN[false]"},
        {"0 0042 1234567890", "INTEGER[0] WS[ ] INTEGER[0042] WS[ ] INTEGER[1234567890]"},
        {"3.25 .5 0.0", "FLOAT[3.25] WS[ ] FLOAT[.5] WS[ ] FLOAT[0.0]"},
        {"x Gain_2 a.b.c $gain _1 $",
         "IDENT[x] WS[ ] IDENT[Gain_2] WS[ ] IDENT[a.b.c] WS[ ] IDENT[$gain] WS[ ] "
         "IDENT[_1] WS[ ] IDENT[$]"},
        {"''", "STRING['']"},
        {"'a b(\"#)'", "STRING['a b(\"#)']"},
        {"'\\n\\r\\t\\'\\\\'", "STRING['\\n\\r\\t\\'\\\\']"},
        {"'\\u00aF'", "STRING['\\u00aF']"},
        {"'\xC3\xA9\xFF'", "STRING['\xC3\xA9\xFF']"},
        {"#2024-01-31 12:00#", "DATETIME[#2024-01-31 12:00#]"},
        {"#a\nb'\x01#", "DATETIME[#a\nb'\x01#]"},
        {"##", "DATETIME[##]"},
    };
    for (const TokenCase& c : cases)
    {
        const Lexed lexed = Lex(c.text);
        EXPECT_EQ(lexed.tokens, c.tokens) << c.text;
        EXPECT_EQ(lexed.report, "") << c.text;
    }
}

TEST(FormulaLexerTest, ChoosesBetweenOverlappingRules)
{
    // Where two rules could match, the longer match wins: '<=>' gives LTEQ then GT, and '==='
    // gives EQUALS[==] then EQUALS[=].
    const TokenCase cases[] = {
        // Keywords only when no identifier character follows.
        {"or(x)", "OR[or] '('[(] IDENT[x] ')'[)]"},
        {"x or", "IDENT[x] WS[ ] OR[or]"},
        {"order android nothing true_value false.x or2 and$ not_",
         "IDENT[order] WS[ ] IDENT[android] WS[ ] "
         "IDENT[nothing] WS[ ] IDENT[true_value] WS[ ] "
         "IDENT[false.x] WS[ ] IDENT[or2] WS[ ] "
         "IDENT[and$] WS[ ] IDENT[not_]"},
        {"o an no tru fals", "IDENT[o] WS[ ] IDENT[an] WS[ ] IDENT[no] WS[ ] IDENT[tru] WS[ ] IDENT[fals]"},
        {"OR And NOT True FALSE",
         "IDENT[OR] WS[ ] IDENT[And] WS[ ] IDENT[NOT] WS[ ] IDENT[True] WS[ ] IDENT[FALSE]"},
        {"not(true)", "NOT[not] '('[(] BOOLEAN[true] ')'[)]"},
        {"!x", "NOT[!] IDENT[x]"},
        {"!!x", "NOT[!] NOT[!] IDENT[x]"},
        // Numbers: no sign, no exponent, a point needs a digit after it.
        {"2x", "INTEGER[2] IDENT[x]"},
        {"1e5", "INTEGER[1] IDENT[e5]"},
        {"1.5.3", "FLOAT[1.5] FLOAT[.3]"},
        {"-1", "MINUS[-] INTEGER[1]"},
        {"x.5", "IDENT[x.5]"},
        // Operators made of two characters.
        {"<>", "NOTEQUALS[<>]"},
        {"< >", "LTH[<] WS[ ] GT[>]"},
        {"<=>", "LTEQ[<=] GT[>]"},
        {"!==", "NOTEQUALS[!=] EQUALS[=]"},
        {"a=b", "IDENT[a] EQUALS[=] IDENT[b]"},
        {"a==b", "IDENT[a] EQUALS[==] IDENT[b]"},
        {"===", "EQUALS[==] EQUALS[=]"},
        {"||||", "OR[||] OR[||]"},
    };
    for (const TokenCase& c : cases)
    {
        const Lexed lexed = Lex(c.text);
        EXPECT_EQ(lexed.tokens, c.tokens) << c.text;
        EXPECT_EQ(lexed.report, "") << c.text;
    }
}

TEST(FormulaLexerTest, WhitespaceIsOneHiddenTokenPerCharacter)
{
    const Lexed lexed = Lex("a \t\n\f\rb");
    EXPECT_EQ(lexed.tokens, "IDENT[a] WS[ ] WS[\t] WS[\n] WS[\f] WS[\r] IDENT[b]");
    // The five whitespace tokens are on channel 99 and the two identifiers on channel 0.
    const std::vector<ANTLR3_UINT32> channels = {0, 99, 99, 99, 99, 99, 0};
    EXPECT_EQ(lexed.channels, channels);
    // The runtime's HIDDEN channel is 99.
    EXPECT_EQ(HIDDEN, 99);
}

struct ErrorCase
{
    const char* text;
    const char* tokens;
    int errors;
};

TEST(FormulaLexerTest, ReportsAndSkipsWhatStartsOrEndsNoToken)
{
    // A vertical tab is not whitespace here, so it is reported and skipped. 'x.' lexes as one
    // identifier with no report, unlike '5.'.
    const ErrorCase cases[] = {
        {"x@", "IDENT[x]", 1},
        {"x\vy", "IDENT[x] IDENT[y]", 1},
        {"\"", "", 1},
        {":", "", 1},
        {";", "", 1},
        {"?", "", 1},
        {"[", "", 1},
        {"\\", "", 1},
        {"]", "", 1},
        {"`", "", 1},
        {"{", "", 1},
        {"}", "", 1},
        {"~", "", 1},
        {"\x7F", "", 1},
        {"\x80", "", 1},
        {"\xFF", "", 1},
        {"\x01", "", 1},
        {"1 @@ 2", "INTEGER[1] WS[ ] WS[ ] INTEGER[2]", 2},
        // A lone "|" or "&": the character after it is skipped by the failed match and the next
        // one by the recovery.
        {"a|b+c", "IDENT[a] IDENT[c]", 1},
        {"a&", "IDENT[a]", 1},
        // A point with no digit after it: the character after the point is skipped.
        {"5.", "", 1},
        {"5.+1", "INTEGER[1]", 1},
        {"x.", "IDENT[x.]", 0},
        // Strings and dates. An unknown escape skips its letter, and the rest of the text then
        // opens a string that is never closed.
        {"'\\q'", "", 2},
        {"'\\u12G4' 1", "", 2},
        // A control character ends the string's items; the failed match of the closing quote
        // skips it and the recovery skips the quote.
        {"'a\x01' 1", "WS[ ] INTEGER[1]", 1},
        {"'abc", "", 1},
        {"#2024", "", 1},
    };
    for (const ErrorCase& c : cases)
    {
        const Lexed lexed = Lex(c.text);
        EXPECT_EQ(lexed.tokens, c.tokens) << c.text;
        EXPECT_EQ(lexed.reportedErrors, c.errors) << c.text << "\n" << lexed.report;
    }
}

TEST(FormulaLexerTest, ReportNamesTheFormulaAndTheCharacter)
{
    const Lexed lexed = Lex("x@");
    // The report starts with the input text followed by '(1) : lexer error'. It names the
    // offending character after 'near' and again on its own line.
    EXPECT_EQ(lexed.report.rfind("x@(1) : lexer error 3 :\n", 0), 0u) << lexed.report;
    EXPECT_NE(lexed.report.find(" near '@' :\n\t@\n"), std::string::npos) << lexed.report;
}

} // namespace
