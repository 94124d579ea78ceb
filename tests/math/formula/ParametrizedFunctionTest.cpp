/*
 * Tests formulas built with parameters. In a formula, names that are not the variable or "pi"
 * become number parameters whose placeholders start at 0. Called names become unary or binary
 * function parameters, chosen by argument count. An unset unary parameter passes its argument
 * through, and an unset binary one averages its two arguments. Setting a parameter changes the
 * built tree in place, and each bound function is cloned once per name and owned by the formula.
 * CCountedFunction's live count tracks those clones, so the tests rely on every earlier test
 * leaving it at zero.
 */
#include "math/formula/BuildFormula.h"
#include "tests/math/formula/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Math
{
namespace
{

using Testing::CCountedFunction;
using Testing::DescribeObject;
using Testing::TakeNames;
using Names = std::vector<std::string>;
namespace FL = FunctionsLibrary;

// Owns whatever a builder returns; a failed build gives an empty pointer.
template <class T> using Parametrized = std::unique_ptr<TIParametrizedFunction<T>>;

Parametrized<IConstant> ConstantFormula(const char* formula)
{
    return Parametrized<IConstant>(BuildParametrizedConstantFormula(formula));
}

Parametrized<IFunction> CurveFormula(const char* formula, const char* variable = "x")
{
    return Parametrized<IFunction>(BuildParametrizedFunctionFormula(formula, variable));
}

Parametrized<IBinaryFunction> SurfaceFormula(const char* formula, const char* xName = "x",
                                             const char* yName = "y")
{
    return Parametrized<IBinaryFunction>(BuildParametrizedBinaryFunctionFormula(formula, xName, yName));
}

// Each wraps TakeNames, which sorts the names and destroys the iterator the formula hands out.
template <class T> Names NumberNames(const Parametrized<T>& formula)
{
    return TakeNames(formula->GetParameterNames());
}
template <class T> Names FunctionNames(const Parametrized<T>& formula)
{
    return TakeNames(formula->GetFunctionParameterNames());
}
template <class T> Names BinaryFunctionNames(const Parametrized<T>& formula)
{
    return TakeNames(formula->GetBinaryFunctionParameterNames());
}

// A curve that counts its living instances and tells them apart by an offset: x + offset.
std::unique_ptr<CCountedFunction> Counted(float offset)
{
    return std::make_unique<CCountedFunction>(offset);
}

TEST(ParametrizedFunctionTest, NumberParametersStartAtZeroAndSetEveryPlaceholder)
{
    const auto formula = ConstantFormula("a*a+b");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(NumberNames(formula), (Names{"a", "b"}));
    EXPECT_EQ(FunctionNames(formula), Names{});
    EXPECT_EQ(BinaryFunctionNames(formula), Names{});
    // Every placeholder starts at 0, so a*a+b is 0 before anything is set.
    EXPECT_EQ(formula->GetFunction()->GetValue(), 0.0f);
    EXPECT_EQ(DescribeObject(*formula->GetFunction()),
              "ConstantsCombination ConstantsCombination Constant[0] Constant[0] Product Constant[0] Sum");

    const IConstant* function = formula->GetFunction();
    EXPECT_TRUE(formula->SetParameter("a", 3.0f));
    EXPECT_TRUE(formula->SetParameter("b", 1.0f));
    // Traced: 3 * 3 + 1 gives 10.
    EXPECT_EQ(formula->GetFunction()->GetValue(), 10.0f);
    // Parameters change the placeholders inside the same tree, so the function pointer stays the
    // same.
    EXPECT_EQ(formula->GetFunction(), function);

    // An unknown name, a null name and a name that differs only in case are all rejected, and the
    // value stays 10.
    EXPECT_FALSE(formula->SetParameter("c", 5.0f));
    EXPECT_FALSE(formula->SetParameter(nullptr, 5.0f));
    EXPECT_FALSE(formula->SetParameter("A", 5.0f));
    EXPECT_EQ(formula->GetFunction()->GetValue(), 10.0f);

    const auto twice = ConstantFormula("a + a");
    ASSERT_NE(twice, nullptr);
    // A repeated name is listed once and both uses share it: 2 + 2 gives 4.
    EXPECT_EQ(NumberNames(twice), Names{"a"});
    EXPECT_TRUE(twice->SetParameter("a", 2.0f));
    EXPECT_EQ(twice->GetFunction()->GetValue(), 4.0f);
}

TEST(ParametrizedFunctionTest, CurveParametersAroundTheVariable)
{
    const auto formula = CurveFormula("a*x + b");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(NumberNames(formula), (Names{"a", "b"}));
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f), 0.0f);
    formula->SetParameter("a", 3.0f);
    formula->SetParameter("b", 1.0f);
    // Traced: 3 * 2 + 1 gives 7.
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f), 7.0f);

    // The variable and "pi" are never parameters; a name is only a parameter where it is not the
    // variable.
    const auto known = CurveFormula("2*x + sin(pi)");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(NumberNames(known), Names{});
    EXPECT_EQ(FunctionNames(known), Names{});
    EXPECT_EQ(BinaryFunctionNames(known), Names{});

    // A constant formula has no variable, so x becomes a number parameter.
    const auto constant = ConstantFormula("x + 1");
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(NumberNames(constant), Names{"x"});

    const auto piVariable = CurveFormula("pi * x", "pi");
    ASSERT_NE(piVariable, nullptr);
    EXPECT_EQ(NumberNames(piVariable), Names{"x"});
    piVariable->SetParameter("x", 2.0f);
    // pi keeps its constant value even when it is named as the variable: at 100 the result is
    // still pi times the bound x of 2.
    EXPECT_EQ(piVariable->GetFunction()->Evaluate(100.0f), 3.1415927f * 2.0f);
}

TEST(ParametrizedFunctionTest, UnsetFunctionParameterPassesItsArgumentThrough)
{
    const auto formula = CurveFormula("f(x)");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(FunctionNames(formula), Names{"f"});
    EXPECT_EQ(NumberNames(formula), Names{});
    // A curve's composition stores its operand first, so this reads as the variable x, then the
    // proxy for f wrapping Identity until f is bound.
    EXPECT_EQ(DescribeObject(*formula->GetFunction()),
              "FunctionsComposition Identity FunctionProxy Identity");
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 3.0f);

    EXPECT_TRUE(formula->SetFunctionParameter("f", TFunction<&FL::Square>()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 9.0f);
}

TEST(ParametrizedFunctionTest, UnsetBinaryFunctionParameterAveragesItsArguments)
{
    const auto formula = CurveFormula("g(x, 1)");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(BinaryFunctionNames(formula), Names{"g"});
    // The two arguments, x and 1, are combined by a proxy for g that averages while unset, so at 3
    // the result is (3 + 1) / 2 = 2; after Product it is 3.
    EXPECT_EQ(DescribeObject(*formula->GetFunction()),
              "FunctionsCombination Identity ConstantFunction[1] BinaryFunctionProxy Average");
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 2.0f);

    EXPECT_TRUE(formula->SetBinaryFunctionParameter("g", TBinaryFunction<&FL::Product>()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 3.0f);
    // g is a binary parameter, so binding it as unary fails; a null or unknown name also fails,
    // and the value stays 3.
    EXPECT_FALSE(formula->SetFunctionParameter("g", TFunction<&FL::Square>()));
    EXPECT_FALSE(formula->SetBinaryFunctionParameter(nullptr, TBinaryFunction<&FL::Sum>()));
    EXPECT_FALSE(formula->SetBinaryFunctionParameter("h", TBinaryFunction<&FL::Sum>()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 3.0f);
}

TEST(ParametrizedFunctionTest, OneCloneIsSharedByAllProxiesOfAName)
{
    const auto formula = CurveFormula("g(x)+g(2)");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(FunctionNames(formula), Names{"g"});
    // Unset, g(3) + g(2) is 5.
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 5.0f);

    ASSERT_EQ(CCountedFunction::s_alive, 0);
    {
        const auto first = Counted(10.0f);
        EXPECT_TRUE(formula->SetFunctionParameter("g", *first));
        // Binding makes a single clone that both proxies share, so two instances live: the
        // original and that clone. Traced: (3 + 10) + (2 + 10).
        EXPECT_EQ(CCountedFunction::s_alive, 2);
        EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 13.0f + 12.0f);
    }
    // Only the formula's clone remains once the original leaves scope.
    EXPECT_EQ(CCountedFunction::s_alive, 1);

    // Binding again destroys the first clone, once.
    EXPECT_TRUE(formula->SetFunctionParameter("g", *Counted(1.0f)));
    // The temporary dies at the end of the statement and the old clone is released, so exactly one
    // instance lives.
    EXPECT_EQ(CCountedFunction::s_alive, 1);
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 4.0f + 3.0f);

    EXPECT_TRUE(formula->SetFunctionParameter("g", TFunction<&FL::Square>()));
    EXPECT_EQ(CCountedFunction::s_alive, 0);
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 9.0f + 4.0f);

    // The nested formula owns its own clone, so two are alive in all. Traced: f(f(3)) = (3 + 1) +
    // 1 = 5.
    EXPECT_TRUE(formula->SetFunctionParameter("g", *Counted(0.5f)));
    const auto nested = CurveFormula("f(f(x))");
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->SetFunctionParameter("f", *Counted(1.0f)));
    EXPECT_EQ(CCountedFunction::s_alive, 2);
    EXPECT_EQ(nested->GetFunction()->Evaluate(3.0f), 5.0f);
}

TEST(ParametrizedFunctionTest, DestroyingTheFormulaDestroysTheBoundClones)
{
    ASSERT_EQ(CCountedFunction::s_alive, 0);
    {
        const auto formula = SurfaceFormula("f(x) * f(y) + k(x + y)");
        ASSERT_NE(formula, nullptr);
        EXPECT_TRUE(formula->SetFunctionParameter("f", *Counted(1.0f)));
        EXPECT_TRUE(formula->SetFunctionParameter("k", *Counted(0.0f)));
        EXPECT_EQ(CCountedFunction::s_alive, 2);
        // Traced at (2, 3): (2 + 1) * (3 + 1) + (5 + 0) gives 17.
        EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f, 3.0f), 3.0f * 4.0f + 5.0f);
    }
    EXPECT_EQ(CCountedFunction::s_alive, 0);
}

TEST(ParametrizedFunctionTest, TheTreeItselfMayBeBoundToOneOfItsNames)
{
    const auto formula = CurveFormula("f(x) + 1");
    ASSERT_NE(formula, nullptr);
    // The bound clone is x + 1, the tree as it was, so the whole is (3 + 1) + 1 = 5.
    EXPECT_TRUE(formula->SetFunctionParameter("f", *formula->GetFunction()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 5.0f);
    // A result of 6 means the new clone was made from the tree while it still held the previous
    // clone.
    EXPECT_TRUE(formula->SetFunctionParameter("f", *formula->GetFunction()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 6.0f);
}

TEST(ParametrizedFunctionTest, BuiltInNamesWithTheWrongArgumentCountAreParameters)
{
    const auto formula = CurveFormula("sin(x, x) + min(x)");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(BinaryFunctionNames(formula), Names{"sin"});
    EXPECT_EQ(FunctionNames(formula), Names{"min"});
    // Unset, sin(3, 3) averages to 3 and min(3) passes 3 through, giving 6.
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 6.0f);

    const auto unknown = CurveFormula("log10(x) + atan(x)");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(FunctionNames(unknown), (Names{"atan", "log10"}));

    // Without parameters, the same wrong argument counts make the plain builder fail.
    std::unique_ptr<IFunction> plain(BuildFunctionFormula("sin(x, x)", "x"));
    EXPECT_EQ(plain, nullptr);
    plain.reset(BuildFunctionFormula("min(x)", "x"));
    EXPECT_EQ(plain, nullptr);
}

TEST(ParametrizedFunctionTest, ANameUsedAsNumberAndAsFunctionHasSeparatePlaceholders)
{
    const auto formula = CurveFormula("f + f(x)");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(NumberNames(formula), Names{"f"});
    EXPECT_EQ(FunctionNames(formula), Names{"f"});
    EXPECT_TRUE(formula->SetParameter("f", 2.0f));
    // Traced: the number f = 2 plus the unset function f(3) = 3 gives 5; binding Square gives 2 +
    // 9 = 11.
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 5.0f);
    EXPECT_TRUE(formula->SetFunctionParameter("f", TFunction<&FL::Square>()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0f), 11.0f);
    EXPECT_FALSE(formula->SetBinaryFunctionParameter("f", TBinaryFunction<&FL::Sum>()));
}

TEST(ParametrizedFunctionTest, SurfaceParametersOfEveryKind)
{
    const auto formula = SurfaceFormula("a*x + y + h(x, y) + u(v)", "x", "y");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(NumberNames(formula), (Names{"a", "v"}));
    EXPECT_EQ(FunctionNames(formula), Names{"u"});
    EXPECT_EQ(BinaryFunctionNames(formula), Names{"h"});
    // Traced at (2, 4): a*x is 0, y is 4, h averages to 3, and u(0) passes through 0.
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f, 4.0f), 0.0f + 4.0f + 3.0f + 0.0f);
    formula->SetParameter("a", 10.0f);
    formula->SetParameter("v", 5.0f);
    formula->SetFunctionParameter("u", TFunction<&FL::Square>());
    formula->SetBinaryFunctionParameter("h", TBinaryFunction<&FL::Max>());
    // Traced: 10 * 2 + 4 + max(2, 4) + 5 squared.
    EXPECT_EQ(formula->GetFunction()->Evaluate(2.0f, 4.0f), 20.0f + 4.0f + 4.0f + 25.0f);

    const auto renamed = SurfaceFormula("u - v", "u", "v");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(NumberNames(renamed), Names{});
    // Once u and v are the variables, no parameters remain; 5 - 2 gives 3.
    EXPECT_EQ(renamed->GetFunction()->Evaluate(5.0f, 2.0f), 3.0f);
}

TEST(ParametrizedFunctionTest, NameIteratorsStartDoneAndCanRestart)
{
    const auto formula = ConstantFormula("p + q");
    ASSERT_NE(formula, nullptr);
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(formula->GetParameterNames());
    ASSERT_NE(names, nullptr);
    // A new iterator reports done until First is called.
    EXPECT_TRUE(names->IsDone());
    int count = 0;
    for (names->First(); !names->IsDone(); names->Next())
        ++count;
    EXPECT_EQ(count, 2);
    // Stepping past the end leaves it done; First restarts it, and Reset returns it to the done
    // state.
    names->Next();
    EXPECT_TRUE(names->IsDone());
    names->First();
    EXPECT_FALSE(names->IsDone());
    names->Reset();
    EXPECT_TRUE(names->IsDone());

    std::unique_ptr<Containers::TIConstValueIterator<const char*>> none(formula->GetFunctionParameterNames());
    ASSERT_NE(none, nullptr);
    // A formula without function parameters still returns an iterator, which is empty.
    none->First();
    EXPECT_TRUE(none->IsDone());
}

// Failed builds leave nothing behind: the leak checker of the sanitizer build sees every
// placeholder, proxy and partial tree made before the failure.
TEST(ParametrizedFunctionTest, FormulasThatCannotBeBuiltGiveNull)
{
    const char* formulas[] = {
        "f()",      "h(1, 2, 3)", "a % 2",          "a + f(b) + g(c, d) + 'text'",
        "f(a) % 2", "h(a, #d#)",  "g(f(x), 1 % 2)", "k(-a, !b) + 1 2",
        "a + @",    "",           "f(a|b)",         "max(f(a), g())",
    };
    for (const char* formula : formulas)
    {
        // Stderr is captured and discarded so that messages from failed builds do not clutter the
        // output; their text is not checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ConstantFormula(formula), nullptr) << formula;
        EXPECT_EQ(CurveFormula(formula), nullptr) << formula;
        EXPECT_EQ(SurfaceFormula(formula), nullptr) << formula;
        testing::internal::GetCapturedStderr();
    }
    // Null text gives null from each builder.
    EXPECT_EQ(ConstantFormula(nullptr), nullptr);
    EXPECT_EQ(CurveFormula(nullptr), nullptr);
    EXPECT_EQ(SurfaceFormula(nullptr), nullptr);
}

TEST(ParametrizedFunctionTest, DirectlyMadeParametrizedFunctionHoldsWhatItIsGiven)
{
    TParametrizedFunction<IFunction> parametrized;
    // An empty instance holds no function and has no names, and setting a parameter fails.
    EXPECT_EQ(parametrized.GetFunction(), nullptr);
    EXPECT_FALSE(parametrized.SetParameter("a", 1.0f));
    EXPECT_EQ(TakeNames(parametrized.GetParameterNames()), Names{});

    auto* placeholder = new CConstantFunction(0.0f);
    parametrized.AddParameter("a", placeholder);
    parametrized.SetFunction(placeholder);
    // Setting the same pointer again keeps it usable: the placeholder still answers 4 afterwards.
    parametrized.SetFunction(placeholder);
    EXPECT_TRUE(parametrized.SetParameter("a", 4.0f));
    EXPECT_EQ(parametrized.GetFunction()->Evaluate(0.0f), 4.0f);

    parametrized.SetFunction(new CCountedFunction(1.0f));
    EXPECT_EQ(CCountedFunction::s_alive, 1);
    // Replacing the function destroys the previous one, including when the new one is null, as the
    // live count falling to zero shows.
    parametrized.SetFunction(nullptr);
    EXPECT_EQ(CCountedFunction::s_alive, 0);
}

} // namespace
} // namespace Orvik::Math
