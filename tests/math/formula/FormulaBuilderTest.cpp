/*
 * Tests how formula text becomes library objects: constants, curves of one named variable, and
 * surfaces of two. Constant and Curve wrap the raw pointers from BuildConstantFormula and
 * BuildFunctionFormula in unique_ptr, so each case frees what it built. The cases check several
 * things: values; which constructs are refused with a null result and no stderr output; how syntax
 * and lexical errors reach a message log; and the object tree each formula becomes, as
 * DescribeObject renders it. They also check a write-and-read round trip, number parsing under
 * another process locale, and that the builder's per-node operations refuse malformed nodes.
 * Surfaces are built by giving a CParsedFormula tree to CBinaryFunctionFormulaBuilder::BuildNode.
 */
#include "math/formula/FormulaBuilder.h"
#include "math/formula/BuildFormula.h"

#include "core/log/MemMessageLog.h"
#include "math/formula/ParsedFormula.h"
#include "tests/math/formula/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace Orvik::Math
{
namespace
{

using Testing::DescribeObject;

std::unique_ptr<IConstant> Constant(const char* formula)
{
    return std::unique_ptr<IConstant>(BuildConstantFormula(formula));
}

std::unique_ptr<IFunction> Curve(const char* formula, const char* variable = "x")
{
    return std::unique_ptr<IFunction>(BuildFunctionFormula(formula, variable));
}

TEST(FormulaBuilderTest, ConstantFormulasEvaluate)
{
    struct Case
    {
        const char* formula;
        float value;
    };
    // Precedence worked through: '-2^2' is (-2)^2 = 4, so negation binds before '^'. '2^3^2'
    // groups left, (2^3)^2 = 64. '1 < 2 < 3' is (1 < 2) = 1, then 1 < 3 = 1, while '3 > 2 > 1' is
    // 1 > 1 = 0. '16777217' rounds to the nearest float, 16777216. round takes -2.5 to -3, and
    // sqrt of a negative gives 0.
    const Case cases[] = {
        {"2+3*4", 14.0f},       {"-2^2", 4.0f},
        {"2^3^2", 64.0f},       {"2^-2", 0.25f},
        {"10/4", 2.5f},         {"8/4/2", 1.0f},
        {"1 - -1", 2.0f},       {"-(-2)", 2.0f},
        {"(2+3)*4", 20.0f},     {".5 + 1.25", 1.75f},
        {"0.1", 0.1f},          {"16777217", 16777216.0f},
        {"pi", 3.1415927f},     {"true", 1.0f},
        {"false", 0.0f},        {"not 0", 1.0f},
        {"!5", 0.0f},           {"3 > 2 and 1 == 1", 1.0f},
        {"1 < 2 < 3", 1.0f},    {"3 > 2 > 1", 0.0f},
        {"2 <= 2", 1.0f},       {"3 <= 2", 0.0f},
        {"2 >= 3", 0.0f},       {"1 = 1", 1.0f},
        {"1 <> 1", 0.0f},       {"1 != 2", 1.0f},
        {"0 || 0", 0.0f},       {"0 or 2", 1.0f},
        {"1 && 0", 0.0f},       {"max(1, 2)", 2.0f},
        {"min(1, 2)", 1.0f},    {"max(-1, min(5, 3))", 3.0f},
        {"round(-2.5)", -3.0f}, {"round(2.5)", 3.0f},
        {"sqrt(-4)", 0.0f},     {"sqrt(16)", 4.0f},
        {"abs(-3)", 3.0f},      {"floor(-1.5)", -2.0f},
        {"ceil(1.2)", 2.0f},    {"exp(0)", 1.0f},
        {"log(1)", 0.0f},       {"cos(0)", 1.0f},
        {"sin(0)", 0.0f},       {"tan(0)", 0.0f},
        {"cosh(0)", 1.0f},      {"sinh(0)", 0.0f},
        {"tanh(0)", 0.0f},      {"1/0", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        const auto constant = Constant(c.formula);
        ASSERT_NE(constant, nullptr) << c.formula;
        EXPECT_EQ(constant->GetValue(), c.value) << c.formula;
    }
    // 0/0 gives NaN, which never compares equal, so it is checked with isnan apart from the table.
    EXPECT_TRUE(std::isnan(Constant("0/0")->GetValue()));
}

TEST(FormulaBuilderTest, TranscendentalFunctionsKeepTheirMeaning)
{
    struct Case
    {
        const char* formula;
        double value;
    };
    // These results are irrational, so they are compared with the double value within 1e-6 rather
    // than exactly.
    const Case cases[] = {
        {"exp(1)", std::exp(1.0)},
        {"log(pi)", std::log(std::numbers::pi)},
        {"sqrt(2)", std::sqrt(2.0)},
        {"cos(pi)", -1.0},
        {"sin(pi/2)", 1.0},
        {"tan(pi/4)", 1.0},
        {"cosh(1)", std::cosh(1.0)},
        {"sinh(1)", std::sinh(1.0)},
        {"tanh(0.5)", std::tanh(0.5)},
        {"2^0.5", std::sqrt(2.0)},
    };
    for (const Case& c : cases)
    {
        const auto constant = Constant(c.formula);
        ASSERT_NE(constant, nullptr) << c.formula;
        EXPECT_NEAR(constant->GetValue(), c.value, 1e-6) << c.formula;
    }
}

TEST(FormulaBuilderTest, UnsupportedConstructsBuildNothing)
{
    // Refused here are '%', strings, dates, identifiers in a constant, 'e', any spelling of pi but
    // lowercase, wrong argument counts, and functions outside the language such as log10 and atan.
    // With 't' as the variable, 'x' and 'y' are unknown, so each formula fails as a curve too.
    const char* formulas[] = {
        "5 % 2",        "'text'",
        "#2020-01-01#", "x",
        "1 + x",        "e",
        "Pi",           "PI",
        "sin()",        "sin(1, 2)",
        "min(1)",       "max(1, 2, 3)",
        "f(1)",         "log10(100)",
        "atan(1)",      "(1 + 'a') * 2",
        "sqrt(#d#)",    "min(1, 2 % 3)",
        "not x",        "-y",
    };
    for (const char* formula : formulas)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Constant(formula), nullptr) << formula;
        EXPECT_EQ(Curve(formula, "t"), nullptr) << formula;
        // These are refusals, not errors, so nothing may reach stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << formula;
    }
    EXPECT_EQ(Constant(nullptr), nullptr);
    EXPECT_EQ(Curve(nullptr), nullptr);
}

TEST(FormulaBuilderTest, SyntaxAndLexicalErrorsBuildNothingAndAreReported)
{
    struct Case
    {
        const char* formula;
        const char* report;
    };
    // '--1' is a syntax error although '1 - -1' and '-(-2)' build. '5.+1' fails in the lexer
    // because a point needs a digit after it.
    const Case cases[] = {
        {"", ": syntax error"},       {"1 2", ": syntax error"},  {"(1", ": syntax error"},
        {"1)", ": syntax error"},     {"--1", ": syntax error"},  {"f(1,)", ": syntax error"},
        {"1|2", ": lexical error"},   {"2 @", ": lexical error"}, {"5.+1", ": lexical error"},
        {"1 & 2", ": lexical error"},
    };
    for (const Case& c : cases)
    {
        CoreUtilities::CMemMessageLog log;
        testing::internal::CaptureStderr();
        // With a log given, the report goes to the log and stderr stays empty.
        EXPECT_EQ(std::unique_ptr<IConstant>(BuildConstantFormula(c.formula, &log)), nullptr) << c.formula;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.formula;
        ASSERT_GE(log.GetMessages().GetSize(), 1) << c.formula;
        const std::string report = log.GetMessages()[0].text.GetText();
        // rfind at position 0 returning 0 means the first message starts with the formula text
        // followed by the kind of error.
        EXPECT_EQ(report.rfind(std::string(c.formula) + c.report, 0), 0u) << c.formula << "\n" << report;
    }
}

TEST(FormulaBuilderTest, CurvesEvaluateTheirVariable)
{
    struct Case
    {
        const char* formula;
        float x;
        float value;
    };
    // '-x^2' at 3 is (-3)^2 = 9, as in the constant table. '7' ignores its variable.
    const Case cases[] = {
        {"2*x+1", 3.0f, 7.0f},
        {"-x", 3.0f, -3.0f},
        {"!x", 0.0f, 1.0f},
        {"not x", 5.0f, 0.0f},
        {"sqrt(x)", -4.0f, 0.0f},
        {"round(x)", 2.5f, 3.0f},
        {"-x^2", 3.0f, 9.0f},
        {"x^2", -3.0f, 9.0f},
        {"max(x, 1 - x)", 0.25f, 0.75f},
        {"x > 0.5", 0.75f, 1.0f},
        {"abs(x) * pi", -1.0f, 3.1415927f},
        {"x*x - 2*x + 1", 4.0f, 9.0f},
        {"7", 100.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        const auto curve = Curve(c.formula);
        ASSERT_NE(curve, nullptr) << c.formula;
        EXPECT_EQ(curve->Evaluate(c.x), c.value) << c.formula;
    }
}

TEST(FormulaBuilderTest, CurvesKnowOnlyTheirVariableAndPi)
{
    // Only the name given as the variable is known, so 'x' fails when the variable is 't'. Names
    // match case-sensitively, so 'X' fails when it is 'x'.
    EXPECT_EQ(Curve("2*x+1", "t"), nullptr);
    EXPECT_NE(Curve("2*t+1", "t"), nullptr);
    EXPECT_EQ(Curve("x % 2"), nullptr);
    EXPECT_EQ(Curve("sin(x, x)"), nullptr);
    EXPECT_EQ(Curve("min(x)"), nullptr);
    EXPECT_EQ(Curve("f()"), nullptr);
    EXPECT_EQ(Curve("X"), nullptr);

    // "pi" is the constant before any variable is considered.
    const auto pi = Curve("pi", "pi");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->Evaluate(10.0f), 3.1415927f);

    // A null variable name matches no identifier.
    EXPECT_EQ(Curve("x", nullptr), nullptr);
    // With no variable name, a formula without identifiers still builds a constant curve: 1 + 1 =
    // 2 at any x.
    const auto constant = Curve("1 + 1", nullptr);
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->Evaluate(5.0f), 2.0f);
}

TEST(FormulaBuilderTest, SurfacesEvaluateBothVariables)
{
    // The parametrized builder wraps the surface, which at (2, 3) gives 2 * 3 + 1 = 7.
    const auto surface = std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
        BuildParametrizedBinaryFunctionFormula("x*y + 1", "x", "y"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetFunction()->Evaluate(2.0f, 3.0f), 7.0f);

    // The plain surface builder, walked over a parsed tree.
    struct Case
    {
        const char* formula;
        const char* xName;
        const char* yName;
        float value; // at (5, 2); NaN: builds nothing
    };
    // NaN marks the cases that must build nothing. It is tested with isnan because NaN never
    // equals itself.
    const float none = std::numeric_limits<float>::quiet_NaN();
    // With both variables named 'x', 'x' resolves to the first argument (5) and 'y' is unknown.
    // 'pi' wins over a variable named 'pi'. A null x name still lets 'y' give 2.
    const Case cases[] = {
        {"x - y", "x", "y", 3.0f}, {"-y", "x", "y", -2.0f},   {"max(x, y)", "x", "y", 5.0f},
        {"v", "u", "v", 2.0f},     {"u / v", "u", "v", 2.5f}, {"x", "u", "v", none},
        {"x", "x", "x", 5.0f},     {"x + y", "x", "x", none}, {"pi", "pi", "y", 3.1415927f},
        {"1", "x", "y", 1.0f},     {"x % y", "x", "y", none}, {"y", nullptr, "y", 2.0f},
    };
    for (const Case& c : cases)
    {
        const CParsedFormula parsed(c.formula);
        ASSERT_TRUE(parsed.IsValid()) << c.formula;
        CBinaryFunctionFormulaBuilder builder(c.xName, c.yName);
        const auto built = builder.BuildNode(parsed.GetTree());
        if (std::isnan(c.value))
        {
            EXPECT_EQ(built, nullptr) << c.formula;
            continue;
        }
        ASSERT_NE(built, nullptr) << c.formula;
        EXPECT_EQ(built->Evaluate(5.0f, 2.0f), c.value) << c.formula;
    }
}

// What each example becomes, part by part.
TEST(FormulaBuilderTest, FormulasBecomeTheLibraryObjectsOfTheirKind)
{
    struct Case
    {
        const char* formula;
        const char* constant;
        const char* curve;
        const char* surface;
    };
    // In the expected descriptions each node comes before its operands, and a combination lists
    // its two operands before the merge function. A curve composition names the inner function
    // before the outer one, while constant and surface compositions name the outer one first. The
    // variable shows as Identity in a curve and as X or Y in a surface. A nullptr entry skips that
    // kind.
    const Case cases[] = {
        {"2", "Constant[2]", "ConstantFunction[2]", "ConstantBinaryFunction[2]"},
        {"pi", "Constant[3.141592741]", "ConstantFunction[3.141592741]",
         "ConstantBinaryFunction[3.141592741]"},
        {"true", "Constant[1]", "ConstantFunction[1]", "ConstantBinaryFunction[1]"},
        {"-2^2", "ConstantsCombination ConstantComposition Negate Constant[2] Constant[2] Power",
         "FunctionsCombination FunctionsComposition ConstantFunction[2] Negate ConstantFunction[2] Power",
         "BinaryFunctionsCombination BinaryFunctionComposition Negate ConstantBinaryFunction[2] "
         "ConstantBinaryFunction[2] Power"},
        {"2*x+1", nullptr,
         "FunctionsCombination FunctionsCombination ConstantFunction[2] Identity Product "
         "ConstantFunction[1] Sum",
         "BinaryFunctionsCombination BinaryFunctionsCombination ConstantBinaryFunction[2] X Product "
         "ConstantBinaryFunction[1] Sum"},
        {"!x", nullptr, "FunctionsComposition Identity Not", "BinaryFunctionComposition Not X"},
        {"sqrt(y)", nullptr, nullptr, "BinaryFunctionComposition SquareRoot Y"},
        {"min(x, y)", nullptr, nullptr, "BinaryFunctionsCombination X Y Min"},
        {"max(1, 2)", "ConstantsCombination Constant[1] Constant[2] Max", nullptr, nullptr},
        {"exp(log(cosh(sinh(tanh(1)))))",
         "ConstantComposition Exp ConstantComposition Log ConstantComposition Cosh ConstantComposition Sinh "
         "ConstantComposition Tanh Constant[1]",
         nullptr, nullptr},
        {"cos(sin(tan(floor(ceil(round(abs(x)))))))", nullptr,
         "FunctionsComposition FunctionsComposition FunctionsComposition FunctionsComposition "
         "FunctionsComposition FunctionsComposition FunctionsComposition Identity Abs Round Ceil Floor Tan "
         "Sin Cos",
         nullptr},
    };
    for (const Case& c : cases)
    {
        if (c.constant)
        {
            const auto built = Constant(c.formula);
            ASSERT_NE(built, nullptr) << c.formula;
            EXPECT_EQ(DescribeObject(*built), c.constant) << c.formula;
        }
        if (c.curve)
        {
            const auto built = Curve(c.formula);
            ASSERT_NE(built, nullptr) << c.formula;
            EXPECT_EQ(DescribeObject(*built), c.curve) << c.formula;
        }
        if (c.surface)
        {
            const CParsedFormula parsed(c.formula);
            CBinaryFunctionFormulaBuilder builder("x", "y");
            const auto built = builder.BuildNode(parsed.GetTree());
            ASSERT_NE(built, nullptr) << c.formula;
            EXPECT_EQ(DescribeObject(*built), c.surface) << c.formula;
        }
    }
}

TEST(FormulaBuilderTest, EachOperatorMergesWithItsLibraryFunction)
{
    struct Case
    {
        const char* formula;
        const char* merge;
    };
    // Both spellings of each operator must give the same merge function.
    const Case cases[] = {
        {"1 or 2", "Or"},         {"1 || 2", "Or"},
        {"1 and 2", "And"},       {"1 && 2", "And"},
        {"1 = 2", "Equality"},    {"1 == 2", "Equality"},
        {"1 != 2", "NotEqual"},   {"1 <> 2", "NotEqual"},
        {"1 < 2", "LowerThan"},   {"1 <= 2", "LowerThanEqual"},
        {"1 > 2", "GreaterThan"}, {"1 >= 2", "GreaterThanEqual"},
        {"1 + 2", "Sum"},         {"1 - 2", "Difference"},
        {"1 * 2", "Product"},     {"1 / 2", "Division"},
        {"1 ^ 2", "Power"},
    };
    for (const Case& c : cases)
    {
        const auto built = Constant(c.formula);
        ASSERT_NE(built, nullptr) << c.formula;
        EXPECT_EQ(DescribeObject(*built),
                  std::string("ConstantsCombination Constant[1] Constant[2] ") + c.merge)
            << c.formula;
    }
}

TEST(FormulaBuilderTest, BuiltCurveReadsBackFromItsStoredForm)
{
    // The formula mixes a call, a composition, constants, a comparison and a sum, so the
    // round-tripped copy has to rebuild each kind of node.
    const auto curve = Curve("max(sin(x) * 2, -1) + (x >= 0.5)");
    ASSERT_NE(curve, nullptr);
    const auto copy = Testing::RoundTrip<IFunction>(*curve);
    ASSERT_NE(copy, nullptr);
    // At -2, sin(-2) * 2 is below -1, so max clamps it. 0.5 sits on the comparison's edge.
    for (float x : {-2.0f, 0.0f, 0.25f, 0.5f, 3.0f})
        EXPECT_EQ(copy->Evaluate(x), curve->Evaluate(x)) << x;
    const auto clone = std::unique_ptr<IFunction>(curve->Clone());
    EXPECT_EQ(clone->Evaluate(0.5f), curve->Evaluate(0.5f));
}

TEST(FormulaBuilderTest, NumbersParseInTheClassicLocaleWhateverTheProcessLocale)
{
    // The locale is saved so it can be put back. A system without this decimal-comma locale skips
    // the test, and the failed setlocale leaves the locale unchanged.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    const auto constant = Constant("1.5 + .25");
    const auto curve = Curve("x * 0.5");
    // The locale is restored before the assertions, because a failing ASSERT returns at once and
    // would leave the process in the decimal-comma locale.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_NE(constant, nullptr);
    // 1.5 + 0.25 = 1.75 shows the points were read as decimal points.
    EXPECT_EQ(constant->GetValue(), 1.75f);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->Evaluate(3.0f), 1.5f);
}

// Nodes that the parser never makes, handed to the builder's operations directly.
TEST(FormulaBuilderTest, MalformedNodesBuildNothingAndDestroyWhatTheyWereGiven)
{
    const CParsedFormula sum("1 + 2");
    const CParsedFormula negation("-x");
    const CParsedFormula number("1");
    const CParsedFormula call("f(1, 2)");
    ASSERT_TRUE(sum.IsValid() && negation.IsValid() && number.IsValid() && call.IsValid());
    CFunctionFormulaBuilder builder("x");

    {
        // A composition needs exactly one operand; the function handed over is destroyed.
        auto counted = std::make_unique<Testing::CCountedFunction>();
        // s_alive is global, so this expects no CCountedFunction left alive by earlier tests.
        EXPECT_EQ(Testing::CCountedFunction::s_alive, 1);
        // A sum node has two operands, so the composition fails, and the function moved into it
        // must be destroyed: the counter drops to 0.
        EXPECT_EQ(builder.BuildComposition(sum.GetTree(), std::move(counted)), nullptr);
        EXPECT_EQ(Testing::CCountedFunction::s_alive, 0);
    }
    // Each operation takes ownership of its merge, so every call gets a fresh clone of Sum.
    const auto merge = [] {
        return std::unique_ptr<IBinaryFunction>(
            TBinaryFunction<&FunctionsLibrary::Sum>::GetInstance()->Clone());
    };
    // Each operation is given a tree of a shape it does not take and must return null.
    EXPECT_EQ(builder.BuildCombination(negation.GetTree(), merge()), nullptr);
    EXPECT_EQ(builder.BuildCombination(number.GetTree(), merge()), nullptr);
    EXPECT_EQ(builder.BuildLeaf(number.GetTree()), nullptr);
    EXPECT_EQ(builder.BuildLeaf(negation.GetTree()), nullptr);
    EXPECT_EQ(builder.BuildUnaryCall(call.GetTree()), nullptr);
    EXPECT_EQ(builder.BuildBinaryCall(negation.GetTree()), nullptr);
    EXPECT_EQ(builder.BuildNode(CFormulaNode()), nullptr);

    // The same nodes in their proper places build.
    const auto built = builder.BuildCombination(sum.GetTree(), merge());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Evaluate(0.0f), 3.0f);
}

} // namespace
} // namespace Orvik::Math
