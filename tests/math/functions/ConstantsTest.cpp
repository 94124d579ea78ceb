/*
 * Tests the constant value objects: CConstant, CConstantFunction and CConstantBinaryFunction,
 * which return a stored float, and CConstantComposition, which applies an IFunction to an
 * IConstant. Round trips through the test serialization helpers check that values survive writing
 * and reading, and DeSerialize cases check what a failed or partial read leaves behind.
 * Composition cases pass newly allocated parts with true as the third argument, and a shared
 * instance and a stack object with false; they also check defaults for missing parts and that a
 * clone outlives the original.
 */
#include "math/composites/ConstantComposition.h"
#include "math/functions/Constant.h"
#include "math/functions/ConstantFunction.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;
using Testing::NullMemberXml;
using Testing::ReadTypedXml;
using Testing::TypedMemberXml;
using Testing::TypedXml;

using Testing::inf;

TEST(ConstantsTest, ConstantFunctionsIgnoreTheirArguments)
{
    const CConstantFunction function(2.5f);
    const CConstantBinaryFunction surface(2.5f);
    // Zero, a huge negative, both infinities and NaN leave the value at exactly 2.5: 5 cases for
    // the function and all 25 pairs for the surface.
    const float arguments[] = {0.0f, -1.0e30f, inf, -inf, std::nanf("")};
    for (float x : arguments)
    {
        EXPECT_EQ(function.Evaluate(x), 2.5f);
        for (float y : arguments)
            EXPECT_EQ(surface.Evaluate(x, y), 2.5f);
    }
}

TEST(ConstantsTest, ValuesRoundTripAndSetValueReplacesThem)
{
    CConstant constant(-1.25f);
    EXPECT_EQ(Testing::RoundTrip<IConstant>(constant)->GetValue(), -1.25f);
    constant.SetValue(7.0f);
    EXPECT_EQ(Testing::RoundTrip<IConstant>(constant)->GetValue(), 7.0f);

    CConstantFunction function(0.1f);
    EXPECT_EQ(Testing::RoundTrip<IFunction>(function)->Evaluate(9.0f), 0.1f);
    CConstantBinaryFunction surface(-3.0e-7f);
    EXPECT_EQ(Testing::RoundTrip<IBinaryFunction>(surface)->Evaluate(1.0f, 2.0f), -3.0e-7f);

    // The clone keeps 7 after the original changes to 1, so a clone does not share the value.
    std::unique_ptr<IConstant> clone(constant.Clone());
    constant.SetValue(1.0f);
    EXPECT_EQ(clone->GetValue(), 7.0f);
}

TEST(ConstantsTest, MissingValueFailsAndKeepsTheValue)
{
    bool read = true;
    // The content has no value element, so reading fails and no object is returned.
    const auto constant = ReadTypedXml<IConstant>(TypedXml(CConstant::s_classId, "<other>4</other>"), read);
    // The content was read (and failed), so nothing is handed out.
    EXPECT_FALSE(read);
    EXPECT_EQ(constant, nullptr);

    const auto document = Testing::ParseXml("<root><other>4</other></root>");
    CConstantFunction function(3.0f);
    // A failed DeSerialize leaves the previous value: the function keeps 3, and the
    // default-constructed surface keeps 0.
    EXPECT_FALSE(function.DeSerialize(*document));
    EXPECT_EQ(function.Evaluate(0.0f), 3.0f);
    CConstantBinaryFunction surface;
    EXPECT_FALSE(surface.DeSerialize(*document));
    EXPECT_EQ(surface.Evaluate(0.0f, 0.0f), 0.0f);
}

TEST(ConstantCompositionTest, AppliesTheFunctionToTheConstant)
{
    // Square of the constant 3 gives 9; a default-constructed composition gives 0.
    const CConstantComposition composition(new TFunction<&FL::Square>(), new CConstant(3.0f), true);
    EXPECT_EQ(composition.GetValue(), 9.0f);
    EXPECT_EQ(CConstantComposition().GetValue(), 0.0f);

    const auto copy = Testing::RoundTrip<IConstant>(composition);
    EXPECT_EQ(copy->GetValue(), 9.0f);
}

TEST(ConstantCompositionTest, UnreadablePartsGetTheirDefaults)
{
    struct Case
    {
        std::string content;
        bool expectedRead;
        float expectedValue;
    };
    const Case cases[] = {
        // No constant: the function at 0.
        {TypedMemberXml("function", TFunction<&FL::Exp>::s_classId), false, 1.0f},
        // No function: the identity of the constant.
        {TypedMemberXml("constFunction", CConstant::s_classId, "<value>4</value>"), false, 4.0f},
        // An unknown class id counts as unreadable.
        {TypedMemberXml("function", "{00000000-0000-0000-0000-000000000000}") +
             TypedMemberXml("constFunction", CConstant::s_classId, "<value>4</value>"),
         false, 4.0f},
        // A part stored as null reads successfully and takes the default too.
        {NullMemberXml("function") +
             TypedMemberXml("constFunction", CConstant::s_classId, "<value>4</value>"),
         true, 4.0f},
        {TypedMemberXml("function", TFunction<&FL::Exp>::s_classId) + NullMemberXml("constFunction"), true,
         1.0f},
        {"", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Every case starts from Negate(8) = -8; with Exp kept the value would be e^8, and with
        // Negate kept it would be -4, so each expected value shows which old parts were dropped
        // and which defaults took over.
        CConstantComposition composition(new TFunction<&FL::Negate>(), new CConstant(8.0f), true);
        const auto document = Testing::ParseXml("<root>" + c.content + "</root>");
        EXPECT_EQ(composition.DeSerialize(*document), c.expectedRead) << c.content;
        EXPECT_EQ(composition.GetValue(), c.expectedValue) << c.content;
    }
}

TEST(ConstantCompositionTest, CloneOwnsCopiesOfSharedParts)
{
    const CConstant argument(2.0f);
    // False goes with a shared instance and a stack object. Deleting the composition after cloning
    // must leave the clone working and leave both of these parts usable, as the last two checks
    // show.
    auto* composition = new CConstantComposition(TFunction<&FL::Identity>::GetInstance(), &argument, false);
    IConstant* clone = composition->Clone();
    delete composition;
    EXPECT_EQ(clone->GetValue(), 2.0f);
    delete clone;
    EXPECT_EQ(TFunction<&FL::Identity>::GetInstance()->Evaluate(5.0f), 5.0f);
    EXPECT_EQ(argument.GetValue(), 2.0f);
}

TEST(ConstantCompositionTest, NullPartsAreReplacedByDefaults)
{
    // A null function acts as the identity (value 6); a null constant acts as 0, so Exp gives e^0
    // = 1.
    const CConstantComposition noFunction(nullptr, new CConstant(6.0f), true);
    EXPECT_EQ(noFunction.GetValue(), 6.0f);
    const CConstantComposition noConstant(new TFunction<&FL::Exp>(), nullptr, true);
    EXPECT_EQ(noConstant.GetValue(), 1.0f);
}

} // namespace
} // namespace Orvik::Math
