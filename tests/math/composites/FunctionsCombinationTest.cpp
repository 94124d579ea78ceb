/*
 * Checks the two-part combinations for curves, surfaces and constants, each of which evaluates two
 * parts and merges the results with a binary function. Parts passed as null, left out of a
 * document or stored there as null are replaced by defaults: the identity for a curve part, 0 for
 * a constant part, and the average as the merge. A default object owns none of its parts, so
 * destroying it leaves the shared instances working. Tests build owning objects from cloned
 * library instances, watch the counted curve to see what reading destroys, and round-trip whole
 * trees through XML.
 */
#include "math/composites/FunctionsCombination.h"
#include "math/composites/FunctionsComposition.h"
#include "math/functions/ConstantFunction.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;
using Testing::CCountedFunction;
using Testing::NullMemberXml;
using Testing::TypedMemberXml;

// Clones the shared library instance so an owning combination can delete its copy.
template <UnaryFunctionPointer F> IFunction* Copy()
{
    return TFunction<F>::GetInstance()->Clone();
}
template <BinaryFunctionPointer F> IBinaryFunction* CopyOp()
{
    return TBinaryFunction<F>::GetInstance()->Clone();
}

// Member fragments reused below: the first part as the square and the merge as the sum.
const std::string kSquare = TypedMemberXml("func1", TFunction<&FL::Square>::s_classId);
const std::string kSum = TypedMemberXml("combineFunction", TBinaryFunction<&FL::Sum>::s_classId);

TEST(FunctionsCombinationTest, MergesTheTwoValues)
{
    // 3 + 3 = 6; below, 3 squared minus 3 is also 6.
    const CFunctionsCombination sum(Copy<&FL::Identity>(), Copy<&FL::Identity>(), CopyOp<&FL::Sum>(), true);
    EXPECT_EQ(sum.Evaluate(3.0f), 6.0f);
    const CFunctionsCombination power(Copy<&FL::Square>(), Copy<&FL::Identity>(), CopyOp<&FL::Difference>(),
                                      true);
    EXPECT_EQ(power.Evaluate(3.0f), 6.0f);

    // The merge gives 1 when x is lower than y and 0 otherwise, including at equal values.
    const CBinaryFunctionsCombination lower(CopyOp<&FL::X>(), CopyOp<&FL::Y>(), CopyOp<&FL::LowerThan>(),
                                            true);
    EXPECT_EQ(lower.Evaluate(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(lower.Evaluate(2.0f, 2.0f), 0.0f);

    const CConstantsCombination product(new CConstant(2.0f), new CConstant(3.0f), CopyOp<&FL::Product>(),
                                        true);
    EXPECT_EQ(product.GetValue(), 6.0f);
}

TEST(FunctionsCombinationTest, DefaultObjectsHoldSharedPartsAndOwnNothing)
{
    {
        const CFunctionsCombination curve;
        EXPECT_EQ(curve.Evaluate(7.0f), 7.0f);
        const CBinaryFunctionsCombination surface;
        // The default surface gives (1 + 2) / 2 = 1.5 at (1, 2).
        EXPECT_EQ(surface.Evaluate(1.0f, 2.0f), 1.5f);
        const CConstantsCombination constant;
        EXPECT_EQ(constant.GetValue(), 0.0f);
    }
    // Destroying them left the shared parts alive.
    EXPECT_EQ(TFunction<&FL::Identity>::GetInstance()->Evaluate(2.0f), 2.0f);
    EXPECT_EQ(TBinaryFunction<&FL::Average>::GetInstance()->Evaluate(2.0f, 4.0f), 3.0f);
    EXPECT_EQ(CConstantsCombination().GetValue(), 0.0f);
}

TEST(FunctionsCombinationTest, ClonesOwnCopiesOfSharedParts)
{
    auto* combination = new CFunctionsCombination();
    // The clone must own copies of the shared parts: it still evaluates after the source is gone
    // and is deleted on its own.
    IFunction* clone = combination->Clone();
    delete combination;
    EXPECT_EQ(clone->Evaluate(4.0f), 4.0f);
    delete clone;

    auto* constants = new CConstantsCombination();
    IConstant* constantsClone = constants->Clone();
    delete constants;
    delete constantsClone;
    // A new default object still works, so deleting the constant clone destroyed none of the
    // shared parts.
    EXPECT_EQ(CConstantsCombination().GetValue(), 0.0f);
}

TEST(FunctionsCombinationTest, UnreadablePartsGetTheirDefaults)
{
    struct Case
    {
        std::string content;
        bool expectedRead;
        float expectedAt3;
    };
    // Expected values at x = 3 follow from the parts: square 9, negate -3, identity 3; the sum
    // gives 9 + 3 = 12, and the average (9 - 3) / 2 = 3, or (3 + 3) / 2 = 3 for the empty
    // document.
    const Case cases[] = {
        {kSquare + TypedMemberXml("func2", TFunction<&FL::Negate>::s_classId) + kSum, true, 6.0f},
        // Without func2 the identity takes its place, and the read fails though the merge was read.
        {kSquare + kSum, false, 12.0f},
        // Without the merge, the average.
        {kSquare + TypedMemberXml("func2", TFunction<&FL::Negate>::s_classId), false, 3.0f},
        {kSquare + TypedMemberXml("func2", "{11111111-2222-3333-4444-555555555555}") + kSum, false, 12.0f},
        // A part stored as null reads successfully and takes the default.
        {kSquare + NullMemberXml("func2") + kSum, true, 12.0f},
        {kSquare + TypedMemberXml("func2", TFunction<&FL::Identity>::s_classId) +
             NullMemberXml("combineFunction"),
         true, 6.0f},
        {"", false, 3.0f},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an owning combination of two counted curves and a max merge, so
        // the read must replace all three.
        CFunctionsCombination combination(new CCountedFunction(), new CCountedFunction(), CopyOp<&FL::Max>(),
                                          true);
        const int alive = CCountedFunction::s_alive;
        const auto document = Testing::ParseXml("<root>" + c.content + "</root>");
        EXPECT_EQ(combination.DeSerialize(*document), c.expectedRead) << c.content;
        // DeSerialize destroys both owned parts whatever it finds in the document.
        EXPECT_EQ(CCountedFunction::s_alive, alive - 2) << "owned parts are destroyed first";
        EXPECT_EQ(combination.Evaluate(3.0f), c.expectedAt3) << c.content;
    }
}

TEST(FunctionsCombinationTest, ReadingIntoADefaultObjectDeletesNothingSharedAndOwnsWhatItRead)
{
    const auto nothing = Testing::ParseXml("<root/>");
    {
        CBinaryFunctionsCombination surface;
        EXPECT_FALSE(surface.DeSerialize(*nothing));
        EXPECT_EQ(surface.Evaluate(1.0f, 2.0f), 1.5f);
        CConstantsCombination constant;
        EXPECT_FALSE(constant.DeSerialize(*nothing));
        EXPECT_EQ(constant.GetValue(), 0.0f);
    }
    EXPECT_EQ(TBinaryFunction<&FL::Average>::GetInstance()->Evaluate(1.0f, 2.0f), 1.5f);

    CFunctionsCombination curve;
    const auto square = Testing::ParseXml("<root>" + kSquare + "</root>");
    // Only the first part is read, so the default second part and average give (9 + 3) / 2 = 6,
    // and the read is reported as failed.
    EXPECT_FALSE(curve.DeSerialize(*square));
    EXPECT_EQ(curve.Evaluate(3.0f), 6.0f);
}

TEST(FunctionsCombinationTest, NullPartsAreReplacedByDefaults)
{
    // Null parts fall back to the identity and the average: (3 + 9) / 2 = 6.
    const CFunctionsCombination owned(nullptr, Copy<&FL::Square>(), nullptr, true);
    EXPECT_EQ(owned.Evaluate(3.0f), 6.0f);
    const CFunctionsCombination shared(nullptr, nullptr, nullptr, false);
    EXPECT_EQ(shared.Evaluate(3.0f), 3.0f);
    // The null constant part counts as 0: (0 + 4) / 2 = 2.
    const CConstantsCombination constants(nullptr, new CConstant(4.0f), nullptr, true);
    EXPECT_EQ(constants.GetValue(), 2.0f);
}

TEST(FunctionsCombinationTest, TreesRoundTripThroughXml)
{
    // sin(x)^2 + (x * 0.5), built from nested combinations and a composition.
    auto* sine = new CFunctionsComposition(2, true);
    sine->SetFunction(0, Copy<&FL::Sin>());
    sine->SetFunction(1, Copy<&FL::Square>());
    auto* half = new CFunctionsCombination(Copy<&FL::Identity>(), new CConstantFunction(0.5f),
                                           CopyOp<&FL::Product>(), true);
    // Owning, so the tree deletes the nested composition and combination along with itself.
    const CFunctionsCombination tree(sine, half, CopyOp<&FL::Sum>(), true);
    const auto copy = Testing::RoundTrip<IFunction>(tree);
    for (float x : {-2.0f, -0.25f, 0.0f, 1.0f, 3.5f})
        EXPECT_EQ(copy->Evaluate(x), tree.Evaluate(x)) << x;

    const CBinaryFunctionsCombination surface(CopyOp<&FL::Power>(), new CConstantBinaryFunction(2.0f),
                                              CopyOp<&FL::Min>(), true);
    const auto surfaceCopy = Testing::RoundTrip<IBinaryFunction>(surface);
    EXPECT_EQ(surfaceCopy->Evaluate(3.0f, 0.5f), surface.Evaluate(3.0f, 0.5f));
    // min(1 to the power 1, 2) = 1.
    EXPECT_EQ(surfaceCopy->Evaluate(1.0f, 1.0f), 1.0f);

    const CConstantsCombination constant(new CConstant(9.0f), new CConstant(2.0f), CopyOp<&FL::Division>(),
                                         true);
    // 9 / 2 = 4.5 after the round trip.
    EXPECT_EQ(Testing::RoundTrip<IConstant>(constant)->GetValue(), 4.5f);
}

} // namespace
} // namespace Orvik::Math
