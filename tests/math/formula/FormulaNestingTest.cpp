/*
 * Checks the two depth limits on formulas: nesting, counted as open parentheses plus runs of
 * prefix operators, and the depth of the parsed tree. For each limit, a formula exactly at the
 * bound parses, builds and evaluates, and one level more is refused. A refusal reports IsTooDeep,
 * leaves a null tree, counts no parser error and writes nothing to stderr. Every builder returns
 * null for such a formula. The test also runs the deepest accepted formulas on a thread with a
 * small stack, feeds token sequences straight into CFormulaNestingGauge, and checks how
 * MeasureTreeDepth caps its count.
 */
#include "math/formula/FormulaNesting.h"
#include "math/formula/BuildFormula.h"
#include "math/formula/ParsedFormula.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Math
{
namespace
{

// Both limits are read from CParsedFormula, so the boundary cases below follow any change to them.
constexpr int kMaxNesting = CParsedFormula::s_maxNestingDepth;
constexpr int kMaxTree = CParsedFormula::s_maxTreeDepth;

// Concatenates count copies of part, reserving the final size first; a count of 3 and part "(1+"
// give "(1+(1+(1+".
std::string Repeat(const std::string& part, int count)
{
    std::string text;
    text.reserve(part.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// Formulas nested `depth` levels deep around x, each shape in its own way, and what they evaluate
// to at x = 2.
struct Shape
{
    // Used only to label failure messages.
    const char* name;
    // Builds the formula nested depth levels around x.
    std::string (*make)(int depth);
    // The expected result at x = 2 for a given depth.
    float (*value)(int depth);
};

// Worked values at depth 3: "-(-(-(x)))" gives -2 and "(1+(1+(1+x)))" gives 5. For "nots", depth 1
// gives 0 and depth 2 gives 1, so the result is a truth value, not x.
const Shape kShapes[] = {
    {"parentheses", [](int d) { return Repeat("(", d) + "x" + Repeat(")", d); }, [](int) { return 2.0f; }},
    {"calls", [](int d) { return Repeat("abs(", d) + "x" + Repeat(")", d); }, [](int) { return 2.0f; }},
    {"negations", [](int d) { return Repeat("-(", d) + "x" + Repeat(")", d); },
     [](int d) { return d % 2 == 0 ? 2.0f : -2.0f; }},
    {"sums", [](int d) { return Repeat("(1+", d) + "x" + Repeat(")", d); },
     [](int d) { return 2.0f + static_cast<float>(d); }},
    {"nots", [](int d) { return Repeat("!(", d) + "x" + Repeat(")", d); },
     [](int d) { return d % 2 == 0 ? 1.0f : 0.0f; }},
};

// Each shape is tried at the bound and at the bound plus one, through both CParsedFormula and
// BuildFunctionFormula.
TEST(FormulaNestingTest, NestingUpToTheBoundBuildsAndOneMoreLevelIsRefused)
{
    for (const Shape& shape : kShapes)
    {
        const std::string deepest = shape.make(kMaxNesting);
        const CParsedFormula accepted(deepest.c_str());
        EXPECT_TRUE(accepted.IsValid()) << shape.name;
        EXPECT_FALSE(accepted.IsTooDeep()) << shape.name;
        const std::unique_ptr<IFunction> curve(BuildFunctionFormula(deepest.c_str(), "x"));
        ASSERT_NE(curve, nullptr) << shape.name;
        EXPECT_EQ(curve->Evaluate(2.0f), shape.value(kMaxNesting)) << shape.name;

        const std::string tooDeep = shape.make(kMaxNesting + 1);
        // Stderr is captured around both refusals so the test can require that refusing prints
        // nothing.
        testing::internal::CaptureStderr();
        const CParsedFormula refused(tooDeep.c_str());
        const std::unique_ptr<IFunction> none(BuildFunctionFormula(tooDeep.c_str(), "x"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << shape.name;
        EXPECT_FALSE(refused.IsValid()) << shape.name;
        EXPECT_TRUE(refused.IsTooDeep()) << shape.name;
        // A null tree and a parser error count of zero show that depth is refused on its own,
        // before any syntax error is recorded.
        EXPECT_TRUE(refused.GetTree().IsNull()) << shape.name;
        EXPECT_EQ(refused.GetParserErrorCount(), 0) << shape.name;
        EXPECT_EQ(none, nullptr) << shape.name;
    }
}

TEST(FormulaNestingTest, HostileNestingIsRefusedBeforeParsing)
{
    // Four times the bound shows the refusal as well as a hundred times would, in a text far below the
    // length limit, so that it is the nesting that is refused.
    const std::string parentheses = Repeat("(", 4 * kMaxNesting) + "x" + Repeat(")", 4 * kMaxNesting);
    ASSERT_LT(parentheses.size(), static_cast<size_t>(CParsedFormula::s_maxLength));
    const char* text = parentheses.c_str();
    // Each of the five builders must refuse the same text.
    EXPECT_EQ(std::unique_ptr<IConstant>(BuildConstantFormula(text)), nullptr);
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFormula(text, "x")), nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IConstant>>(BuildParametrizedConstantFormula(text)),
              nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IFunction>>(BuildParametrizedFunctionFormula(text, "x")),
              nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IBinaryFunction>>(
                  BuildParametrizedBinaryFunctionFormula(text, "x", "y")),
              nullptr);

    // Some of these texts are also malformed: only opening parentheses, or an unclosed "f(" chain.
    // IsTooDeep must still be reported for them, which shows the depth check runs before the
    // parser.
    const int depth = 4 * kMaxNesting;
    const std::string formulas[] = {
        Repeat("(", depth),
        Repeat("sin(", depth) + "x" + Repeat(")", depth),
        Repeat("-(", depth) + "x" + Repeat(")", depth),
        Repeat("!", depth) + "x",
        Repeat("not ", depth) + "x",
        Repeat("- ", depth) + "x",
        "1 + " + Repeat("f(", depth) + "1" + Repeat(",2)", depth),
    };
    for (const std::string& formula : formulas)
    {
        ASSERT_LT(formula.size(), static_cast<size_t>(CParsedFormula::s_maxLength));
        testing::internal::CaptureStderr();
        const CParsedFormula parsed(formula.c_str());
        // Only the first 12 characters are printed, which keeps failure messages short.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << formula.substr(0, 12);
        EXPECT_TRUE(parsed.IsTooDeep()) << formula.substr(0, 12);
        EXPECT_FALSE(parsed.IsValid()) << formula.substr(0, 12);
        EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IFunction>>(
                      BuildParametrizedFunctionFormula(formula.c_str(), "x")),
                  nullptr);
    }
}

TEST(FormulaNestingTest, LongOperatorChainsAreBoundedByTheDepthOfTheirTree)
{
    // n additions in a row make a tree of n + 1 levels over a number.
    const std::string deepest = "1" + Repeat("+1", kMaxTree - 1);
    // With kMaxTree - 1 additions, kMaxTree ones give a tree exactly at the limit; for a limit of
    // 4, "1+1+1+1" gives 4.
    const std::unique_ptr<IConstant> sum(BuildConstantFormula(deepest.c_str()));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetValue(), static_cast<float>(kMaxTree));

    // One more addition makes the tree one level deeper than the limit.
    const std::string tooDeep = deepest + "+1";
    const CParsedFormula refused(tooDeep.c_str());
    EXPECT_TRUE(refused.IsTooDeep());
    EXPECT_FALSE(refused.IsValid());
    EXPECT_TRUE(refused.GetTree().IsNull());
    EXPECT_EQ(std::unique_ptr<IConstant>(BuildConstantFormula(tooDeep.c_str())), nullptr);

    // Binary minus is not a prefix run, so the nesting gauge accepts this text; only the tree
    // depth refuses it.
    const std::string hostile = "x" + Repeat("-x", 4 * kMaxTree);
    ASSERT_LT(hostile.size(), static_cast<size_t>(CParsedFormula::s_maxLength));
    EXPECT_TRUE(CParsedFormula(hostile.c_str()).IsTooDeep());
    EXPECT_EQ(std::unique_ptr<IFunction>(BuildFunctionFormula(hostile.c_str(), "x")), nullptr);
    EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IFunction>>(
                  BuildParametrizedFunctionFormula(("a" + Repeat("*b", 5000)).c_str(), "x")),
              nullptr);
}

TEST(FormulaNestingTest, OnlyPrefixOperatorsAndParenthesesCount)
{
    // A binary minus before a negative operand is not a run of prefix operators.
    const std::string alternating = "x" + Repeat(" - -x", kMaxNesting + 10);
    const std::unique_ptr<IFunction> curve(BuildFunctionFormula(alternating.c_str(), "x"));
    ASSERT_NE(curve, nullptr);
    // Traced at x = 1, each " - -x" adds 1, so x plus kMaxNesting + 10 such terms gives
    // kMaxNesting + 11.
    EXPECT_EQ(curve->Evaluate(1.0f), static_cast<float>(kMaxNesting + 11));

    // Parentheses inside strings and dates are characters, not nesting.
    const std::string quoted = "'" + Repeat("(", kMaxNesting + 1) + "'";
    EXPECT_TRUE(CParsedFormula(quoted.c_str()).IsValid());
    const std::string dated = "#" + Repeat("(", kMaxNesting + 1) + "#";
    EXPECT_TRUE(CParsedFormula(dated.c_str()).IsValid());

    // Siblings do not add up: each level closes before the next opens.
    const std::string siblings =
        Repeat("(" + Repeat("(", kMaxNesting - 1) + "1" + Repeat(")", kMaxNesting) + "+", 3) + "0";
    const std::unique_ptr<IConstant> three(BuildConstantFormula(siblings.c_str()));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetValue(), 3.0f);
}

// What the bounds are for: the deepest formulas accepted are parsed, built, evaluated, cloned and
// destroyed on a thread with a stack far smaller than a main thread's 8 MB.
TEST(FormulaNestingTest, DeepestAcceptedFormulasFitInASmallThreadStack)
{
#if defined(__SANITIZE_ADDRESS__)
    const size_t stackSize = 4 << 20; // the sanitizer's frames are several times larger
#else
    // One megabyte without the sanitizer.
    const size_t stackSize = 1 << 20;
#endif
    // Written only by the worker thread and read after the join.
    struct Job
    {
        std::string formula;
        float value = 0.0f;
        bool built = false;
    };
    std::vector<Job> jobs;
    for (const Shape& shape : kShapes)
        jobs.push_back({shape.make(kMaxNesting)});
    // The sum chain has kMaxTree - 3 additions over kMaxTree - 2 copies of x, so at x = 2 it
    // evaluates to 2 * (kMaxTree - 2).
    jobs.push_back({"x" + Repeat("+x", kMaxTree - 3)});

    for (Job& job : jobs)
    {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_attr_init(&attributes), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
        pthread_t thread;
        // A captureless lambda converts to the plain function pointer that pthread_create needs.
        // Building, cloning, evaluating and destroying both the curve and its clone all run on the
        // small stack.
        const auto run = [](void* argument) -> void*
        {
            Job& job = *static_cast<Job*>(argument);
            const std::unique_ptr<IFunction> curve(BuildFunctionFormula(job.formula.c_str(), "x"));
            if (curve)
            {
                const std::unique_ptr<IFunction> clone(curve->Clone());
                job.value = clone->Evaluate(2.0f);
                job.built = true;
            }
            return nullptr;
        };
        ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
        // Joining before reading job makes the thread's writes visible here.
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        EXPECT_TRUE(job.built) << job.formula.substr(0, 12);
    }
    // The first entries of jobs follow kShapes in order, and the last is the sum chain.
    for (size_t i = 0; i < std::size(kShapes); ++i)
        EXPECT_EQ(jobs[i].value, kShapes[i].value(kMaxNesting)) << kShapes[i].name;
    EXPECT_EQ(jobs.back().value, 2.0f * static_cast<float>(kMaxTree - 2));
}

// The cases show which tokens count toward depth.
TEST(FormulaNestingTest, GaugeCountsOpenParenthesesAndPrefixRuns)
{
    using T = FormulaTokenType;
    struct Case
    {
        std::vector<T> tokens;
        int depth;
    };
    // A minus is prefix at the start, after an opening parenthesis, after a comma or after a
    // binary operator, as in "2^-3", giving depth 1. After an operand or a closing parenthesis it
    // is binary and adds nothing, as in ")-3", giving 0. Two closing parentheses before an opening
    // one still give 1, so stray closes do not push the count below zero. "(!!x)" gives 3: one
    // parenthesis plus a run of two.
    const Case cases[] = {
        {{T::IDENT}, 0},
        {{T::OPEN_PARENTHESIS, T::OPEN_PARENTHESIS, T::INTEGER, T::CLOSE_PARENTHESIS, T::CLOSE_PARENTHESIS},
         2},
        {{T::MINUS, T::MINUS, T::NOT, T::IDENT}, 3},
        {{T::IDENT, T::MINUS, T::MINUS, T::IDENT}, 1},
        {{T::OPEN_PARENTHESIS, T::NOT, T::NOT, T::IDENT, T::CLOSE_PARENTHESIS}, 3},
        {{T::IDENT, T::COMMA, T::MINUS, T::IDENT}, 1},
        {{T::CLOSE_PARENTHESIS, T::CLOSE_PARENTHESIS, T::OPEN_PARENTHESIS}, 1},
        {{T::INTEGER, T::POW, T::MINUS, T::INTEGER}, 1},
        {{T::CLOSE_PARENTHESIS, T::MINUS, T::INTEGER}, 0},
    };
    for (const Case& c : cases)
    {
        CFormulaNestingGauge gauge;
        for (T type : c.tokens)
            gauge.Feed(type);
        EXPECT_EQ(gauge.GetMaxDepth(), c.depth);
    }
}

TEST(FormulaNestingTest, TreeDepthIsMeasuredUpToTheLimit)
{
    // Per the comment below, the tree has five levels.
    const CParsedFormula parsed("max(-x, 1) + 2");
    ASSERT_TRUE(parsed.IsValid());
    // + over max over NEGATE over PARAM over IDENT.
    EXPECT_EQ(MeasureTreeDepth(parsed.GetTree(), 100), 5);
    // With a limit of 3 the measure stops at 4, one past the limit, so callers only learn that the
    // limit is exceeded. An empty node measures 0.
    EXPECT_EQ(MeasureTreeDepth(parsed.GetTree(), 3), 4);
    EXPECT_EQ(MeasureTreeDepth(CFormulaNode(), 3), 0);
}

} // namespace
} // namespace Orvik::Math
