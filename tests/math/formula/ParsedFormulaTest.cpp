/*
 * Tests that CParsedFormula turns formula text into a tree whose ToStringTree form shows
 * precedence, associativity, unary operators, calls and literals, and that it reports failures
 * through error counts and an optional message log. Most tests parse with a fresh CMemMessageLog
 * while standard error is captured, then check IsValid, the lexer and parser counts, the log
 * joined by Diagnostics, and the tree string. Trees print as nested lists: an operator or call
 * name followed by its children, with PARAM wrapping any identifier used as a value. The invalid
 * inputs cover syntax errors, lexical errors, texts longer than s_maxLength and a null pointer,
 * and each of them leaves IsValid false.
 */
#include "math/formula/ParsedFormula.h"

#include "core/log/MemMessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

using Orvik::Math::CFormulaNode;
using Orvik::Math::CParsedFormula;
using Orvik::Math::FormulaTokenType;

// The diagnostics that parses gave to the log, one per line.
std::string Diagnostics(const Orvik::CoreUtilities::CMemMessageLog& log)
{
    std::string text;
    // Each message's text is followed by a newline, so an empty log yields the empty string that
    // the valid-formula checks compare against.
    for (int i = 0; i < log.GetMessages().GetSize(); ++i)
        text += std::string(log.GetMessages()[i].text.GetText()) + "\n";
    return text;
}

// Counts matches that do not overlap: the search resumes after the end of each match, so "aaaa"
// holds "aa" twice, not three times.
int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// One parse case: the source text and the exact ToStringTree output it must give.
struct TreeCase
{
    const char* formula;
    const char* tree;
};

// Gives every case a fresh log so messages from one formula cannot show up in the next one's
// report; a case passes only with no standard error output, a valid parse, no diagnostics and a
// matching tree.
void ExpectTrees(const TreeCase* begin, const TreeCase* end)
{
    for (const TreeCase* c = begin; c != end; ++c)
    {
        Orvik::CoreUtilities::CMemMessageLog log;
        // Capture starts before the constructor so anything parsing writes to standard error is
        // caught and must be empty.
        testing::internal::CaptureStderr();
        const CParsedFormula parsed(c->formula, &log);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string report = Diagnostics(log);
        // The joined diagnostics are streamed after the formula so a failing case shows why the
        // parser refused it.
        EXPECT_TRUE(parsed.IsValid()) << c->formula << "\n" << report;
        EXPECT_EQ(report, "") << c->formula;
        EXPECT_STREQ(parsed.GetTree().ToStringTree(), c->tree) << c->formula;
    }
}

TEST(ParsedFormulaTest, OperatorsBindByPrecedenceAndFromTheLeft)
{
    // Binary operators are left-associative at every level, ^ included, so 2^3^2 is (2^3)^2 = 64
    // rather than 2^9 = 512, and 1 < 2 < 3 compares the result of 1 < 2 with 3. The two long cases
    // walk the whole ladder from loosest to tightest: or/||, and/&&, equality (=, ==, !=, <>),
    // ordering, + and -, then *, / and %, then ^. Redundant parentheses leave no node, so ((1))
    // prints as 1.
    const TreeCase cases[] = {
        {"2+3*4", "(+ 2 (* 3 4))"},
        {"(2+3)*4", "(* (+ 2 3) 4)"},
        {"a-b-c", "(- (- (PARAM a) (PARAM b)) (PARAM c))"},
        {"8/4/2", "(/ (/ 8 4) 2)"},
        {"2^3^2", "(^ (^ 2 3) 2)"},
        {"1 < 2 < 3", "(< (< 1 2) 3)"},
        {"a or b and c == d < e + f * g ^ h", "(or (PARAM a) (and (PARAM b) (== (PARAM c) (< (PARAM d) (+ "
                                              "(PARAM e) (* (PARAM f) (^ (PARAM g) (PARAM h))))))))"},
        {"a ^ b * c + d <= e != f && g || h", "(|| (&& (!= (<= (+ (* (^ (PARAM a) (PARAM b)) (PARAM c)) "
                                              "(PARAM d)) (PARAM e)) (PARAM f)) (PARAM g)) (PARAM h))"},
        {"a = b <> c", "(<> (= (PARAM a) (PARAM b)) (PARAM c))"},
        {"a > b >= c", "(>= (> (PARAM a) (PARAM b)) (PARAM c))"},
        {"a % b * c / d", "(/ (* (% (PARAM a) (PARAM b)) (PARAM c)) (PARAM d))"},
        {"((1))", "1"},
    };
    ExpectTrees(std::begin(cases), std::end(cases));
}

TEST(ParsedFormulaTest, UnaryOperatorsApplyToOnePrimary)
{
    // A unary operator takes one primary and binds tighter than ^, so -2^2 is (-2)^2 = 4, not
    // -(2^2) = -4. Stacking needs parentheses: -(-a) parses, while "--a" and "!!a" are syntax
    // errors in the error test. After a binary operator a unary one may follow, as in 1 - -1.
    const TreeCase cases[] = {
        {"-2^2", "(^ (NEGATE 2) 2)"},
        {"-x^2", "(^ (NEGATE (PARAM x)) 2)"},
        {"2^-2", "(^ 2 (NEGATE 2))"},
        {"-(-a)", "(NEGATE (NEGATE (PARAM a)))"},
        {"!a && b", "(&& (! (PARAM a)) (PARAM b))"},
        {"not a", "(not (PARAM a))"},
        {"!(a or b)", "(! (or (PARAM a) (PARAM b)))"},
        {"1 - -1", "(- 1 (NEGATE 1))"},
        {"-sin(x)", "(NEGATE (sin (PARAM x)))"},
    };
    ExpectTrees(std::begin(cases), std::end(cases));
}

TEST(ParsedFormulaTest, CallsReferencesAndLiteralsMakeTheirNodes)
{
    // A call with no arguments prints as its bare name ("f"), unlike a parameter, which is wrapped
    // in PARAM. Dotted names and a leading $ form one parameter, "pi" is a parameter too, and a
    // single = is equality. Literals keep their source text, so .5 stays ".5". Tab, carriage
    // return, line feed and form feed are all skipped as whitespace.
    const TreeCase cases[] = {
        {"max(a, b)", "(max (PARAM a) (PARAM b))"},
        {"f()", "f"},
        {"f(1, 2, 3, 4)", "(f 1 2 3 4)"},
        {"sin(-x)", "(sin (NEGATE (PARAM x)))"},
        {"g(f(x), (y))", "(g (f (PARAM x)) (PARAM y))"},
        {"x = 1", "(= (PARAM x) 1)"},
        {"x == 1", "(== (PARAM x) 1)"},
        {"a.b.c + $gain", "(+ (PARAM a.b.c) (PARAM $gain))"},
        {"'s' + #d# + true + 1.5 + .5", "(+ (+ (+ (+ 's' #d#) true) 1.5) .5)"},
        {"pi", "(PARAM pi)"},
        {" \t1\r\n+\f2 ", "(+ 1 2)"},
    };
    ExpectTrees(std::begin(cases), std::end(cases));
}

TEST(ParsedFormulaTest, NodesGiveTypeTextAndChildren)
{
    CParsedFormula parsed("max(-a, 2.5) or x");
    ASSERT_TRUE(parsed.IsValid());

    // The root of "... or x" is the or node; its first child is the max call.
    const CFormulaNode root = parsed.GetTree();
    EXPECT_EQ(root.GetType(), FormulaTokenType::OR);
    EXPECT_STREQ(root.GetText(), "or");
    ASSERT_EQ(root.GetChildCount(), 2);

    const CFormulaNode call = root.GetChild(0);
    EXPECT_EQ(call.GetType(), FormulaTokenType::IDENT);
    EXPECT_STREQ(call.GetText(), "max");
    ASSERT_EQ(call.GetChildCount(), 2);

    const CFormulaNode negate = call.GetChild(0);
    EXPECT_EQ(negate.GetType(), FormulaTokenType::NEGATE);
    // NEGATE and PARAM are synthetic nodes whose text is their type name; the parameter's own name
    // sits in a childless IDENT child.
    EXPECT_STREQ(negate.GetText(), "NEGATE");
    ASSERT_EQ(negate.GetChildCount(), 1);
    const CFormulaNode param = negate.GetChild(0);
    EXPECT_EQ(param.GetType(), FormulaTokenType::PARAM);
    EXPECT_STREQ(param.GetText(), "PARAM");
    ASSERT_EQ(param.GetChildCount(), 1);
    EXPECT_EQ(param.GetChild(0).GetType(), FormulaTokenType::IDENT);
    EXPECT_STREQ(param.GetChild(0).GetText(), "a");
    EXPECT_EQ(param.GetChild(0).GetChildCount(), 0);

    const CFormulaNode number = call.GetChild(1);
    EXPECT_EQ(number.GetType(), FormulaTokenType::FLOAT);
    EXPECT_STREQ(number.GetText(), "2.5");

    // Indices outside 0 to GetChildCount() - 1, negative ones included, give a null node instead
    // of failing.
    EXPECT_TRUE(root.GetChild(2).IsNull());
    EXPECT_TRUE(root.GetChild(-1).IsNull());
    // A default-constructed node acts as the null node: default token type, empty text, no
    // children and an empty tree string.
    const CFormulaNode none;
    EXPECT_EQ(none.GetType(), FormulaTokenType{});
    EXPECT_STREQ(none.GetText(), "");
    EXPECT_EQ(none.GetChildCount(), 0);
    EXPECT_TRUE(none.GetChild(0).IsNull());
    EXPECT_STREQ(none.ToStringTree(), "");
}

TEST(ParsedFormulaTest, OperatorNodesHaveTheirTokenTypes)
{
    struct Case
    {
        const char* formula;
        FormulaTokenType type;
    };
    // Different spellings share one token type: "and" and "&&" both give AND, "=" and "==" give
    // EQUALS, "!=" and "<>" give NOTEQUALS. A call's root is IDENT, and each literal kind has its
    // own type. These parses pass no log.
    const Case cases[] = {
        {"a || b", FormulaTokenType::OR},        {"a && b", FormulaTokenType::AND},
        {"a and b", FormulaTokenType::AND},      {"a = b", FormulaTokenType::EQUALS},
        {"a == b", FormulaTokenType::EQUALS},    {"a != b", FormulaTokenType::NOTEQUALS},
        {"a <> b", FormulaTokenType::NOTEQUALS}, {"a < b", FormulaTokenType::LTH},
        {"a <= b", FormulaTokenType::LTEQ},      {"a > b", FormulaTokenType::GT},
        {"a >= b", FormulaTokenType::GTEQ},      {"a + b", FormulaTokenType::PLUS},
        {"a - b", FormulaTokenType::MINUS},      {"a * b", FormulaTokenType::MULT},
        {"a / b", FormulaTokenType::DIV},        {"a % b", FormulaTokenType::MOD},
        {"a ^ b", FormulaTokenType::POW},        {"!a", FormulaTokenType::NOT},
        {"1", FormulaTokenType::INTEGER},        {"1.0", FormulaTokenType::FLOAT},
        {"#d#", FormulaTokenType::DATETIME},     {"false", FormulaTokenType::BOOLEAN},
        {"'s'", FormulaTokenType::STRING},       {"f(1)", FormulaTokenType::IDENT},
    };
    for (const Case& c : cases)
    {
        const CParsedFormula parsed(c.formula);
        EXPECT_TRUE(parsed.IsValid()) << c.formula;
        EXPECT_EQ(parsed.GetTree().GetType(), c.type) << c.formula;
    }
}

TEST(ParsedFormulaTest, SyntaxErrorsAreCountedAndReported)
{
    struct Case
    {
        const char* formula;
        int errors;
    };
    // Empty or whitespace-only text counts as one error. Unary plus is not accepted ("+1"), so "1
    // ++ 2 ** 3" gives one error per doubled operator, two in all; a lone "or" counts two.
    const Case cases[] = {
        {"", 1},    {" \t ", 1},   {"1 2", 1},      {"x y", 1},   {"(1", 1},  {"1)", 1},          {"!!a", 1},
        {"--a", 1}, {"+1", 1},     {"f(1,)", 1},    {"f(,1)", 1}, {"x 1", 1}, {"x not", 1},       {"2 *", 1},
        {"or", 2},  {"a +* b", 1}, {"sin(x y)", 1}, {"(", 1},     {")(", 1},  {"1 ++ 2 ** 3", 2},
    };
    for (const Case& c : cases)
    {
        Orvik::CoreUtilities::CMemMessageLog log;
        testing::internal::CaptureStderr();
        const CParsedFormula parsed(c.formula, &log);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string report = Diagnostics(log);
        EXPECT_FALSE(parsed.IsValid()) << c.formula;
        // The report is appended so a wrong count shows which messages were produced.
        EXPECT_EQ(parsed.GetParserErrorCount(), c.errors) << c.formula << "\n" << report;
        EXPECT_EQ(parsed.GetLexerErrorCount(), 0) << c.formula;
        // Each counted parser error must produce exactly one ": syntax error" message, and a
        // syntax error never raises the lexer count.
        EXPECT_EQ(CountOccurrences(report, ": syntax error"), c.errors) << c.formula << "\n" << report;
    }
}

// Diagnostics go to the caller's log as information, or nowhere; never to standard error (inside a host).
TEST(ParsedFormulaTest, ErrorReportsGoToTheGivenLogNamingTheFormulaAndTheTokens)
{
    // The three logged parses share one log, so their messages arrive in construction order; the
    // unlogged fourth parse must add nothing to this log and nothing to standard error.
    Orvik::CoreUtilities::CMemMessageLog log;
    testing::internal::CaptureStderr();
    const CParsedFormula trailing("1 2", &log);
    const CParsedFormula unclosed("(1", &log);
    const CParsedFormula lexical("1 @", &log);
    const CParsedFormula unlogged("1 2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(log.GetMessages().GetSize(), 3) << Diagnostics(log);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(log.GetMessages()[i].type, 2);
    // Each message starts with the whole formula text. The lexical position counts from zero: in
    // "1 @" the characters are '1', ' ', '@', so '@' is character 2.
    EXPECT_EQ(Diagnostics(log), "1 2: syntax error: extraneous input '2', expected <EOF>\n"
                                "(1: syntax error: missing input, expected ')'\n"
                                "1 @: lexical error at character 2: unexpected '@'\n");
}

TEST(ParsedFormulaTest, LexicalErrorMakesTheFormulaInvalid)
{
    struct Case
    {
        const char* formula;
        const char* tree;
        int errors;
    };
    // A lexical error stops the parse with no parser error counted, and the tree holds what was
    // parsed before it: a single | or & is not an operator (only || and && are), so "a|b" keeps
    // just (PARAM a), and "1 + 2 ?" keeps (+ 1 2). "x 5." gives a lexical rather than a syntax
    // error, unlike "x 1".
    const Case cases[] = {
        {"a|b", "(PARAM a)", 1},  {"x@", "(PARAM x)", 1},        {"1 + 2 ?", "(+ 1 2)", 1},
        {"x 5.", "(PARAM x)", 1}, {"a & b & c", "(PARAM a)", 1},
    };
    for (const Case& c : cases)
    {
        Orvik::CoreUtilities::CMemMessageLog log;
        testing::internal::CaptureStderr();
        const CParsedFormula parsed(c.formula, &log);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string report = Diagnostics(log);
        EXPECT_FALSE(parsed.IsValid()) << c.formula;
        EXPECT_EQ(parsed.GetLexerErrorCount(), c.errors) << c.formula << "\n" << report;
        EXPECT_EQ(parsed.GetParserErrorCount(), 0) << c.formula << "\n" << report;
        EXPECT_STREQ(parsed.GetTree().ToStringTree(), c.tree) << c.formula;
        EXPECT_NE(report.find(": lexical error at character "), std::string::npos) << c.formula;
    }
}

TEST(ParsedFormulaTest, TheLexerReportsOnlyItsFirstError)
{
    // Ten thousand bad characters: one report, which quotes the text once, instead of one per character.
    const std::string formula = "x + " + std::string(10000, '@');
    Orvik::CoreUtilities::CMemMessageLog log;
    testing::internal::CaptureStderr();
    const CParsedFormula parsed(formula.c_str(), &log);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string report = Diagnostics(log);
    EXPECT_FALSE(parsed.IsValid());
    EXPECT_EQ(parsed.GetLexerErrorCount(), 1);
    // The formula is 4 + 10000 = 10004 characters, so the bound is 2 * 10004 + 1000 = 21008 bytes;
    // one message per bad character, each quoting the text, would exceed it many times over.
    EXPECT_LT(report.size(), 2 * formula.size() + 1000);
}

TEST(ParsedFormulaTest, TextsLongerThanTheLimitAreRefusedBeforeLexing)
{
    // A valid sum of the longest length parses; one byte more is refused without a report.
    const std::string longest = "1" + std::string(CParsedFormula::s_maxLength - 1, ' ');
    // longest holds exactly s_maxLength bytes and tooLong one more, so the limit is inclusive: a
    // text of s_maxLength bytes is still parsed.
    const std::string tooLong = longest + " ";
    // Each pair holds a pointer to the text and whether that text must parse.
    for (const auto& [text, valid] : {std::pair{&longest, true}, std::pair{&tooLong, false}})
    {
        Orvik::CoreUtilities::CMemMessageLog log;
        testing::internal::CaptureStderr();
        const CParsedFormula parsed(text->c_str(), &log);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::string report = Diagnostics(log);
        EXPECT_EQ(parsed.IsValid(), valid) << text->size();
        if (!valid)
        {
            // Refusal is silent: no message and no tree, unlike a lexical or syntax error.
            EXPECT_EQ(report, "");
            EXPECT_TRUE(parsed.GetTree().IsNull());
        }
    }
    // A megabyte of one valid number is not even lexed: lexed, it would leave a tree.
    const std::string huge(1 << 20, '1');
    const CParsedFormula refused(huge.c_str());
    EXPECT_FALSE(refused.IsValid());
    EXPECT_TRUE(refused.GetTree().IsNull());
    // Both counts stay zero, which shows neither the lexer nor the parser ran.
    EXPECT_EQ(refused.GetLexerErrorCount(), 0);
    EXPECT_EQ(refused.GetParserErrorCount(), 0);
}

TEST(ParsedFormulaTest, NullTextParsesNothing)
{
    testing::internal::CaptureStderr();
    // A null text gives the same observable state as an over-long one: invalid, a null tree, zero
    // counts, and nothing written.
    const CParsedFormula parsed(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(parsed.IsValid());
    EXPECT_TRUE(parsed.GetTree().IsNull());
    EXPECT_EQ(parsed.GetLexerErrorCount(), 0);
    EXPECT_EQ(parsed.GetParserErrorCount(), 0);
}

} // namespace
