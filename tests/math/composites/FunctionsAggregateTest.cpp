/*
 * Checks the slot-based curve aggregates: the four folding operations, which combine slot values
 * from left to right, and the composition, which feeds each slot's output into the next slot. Make
 * builds the test aggregates by handing each function to an owning aggregate. The counted curve's
 * living-instance counter shows which functions SetCount, SetFunction, cloning, reading and
 * destruction delete. The XML tests write a sum with an empty slot and read it back, and feed
 * hand-built documents whose items cannot all be read.
 */
#include "math/composites/FunctionsCombination.h"
#include "math/composites/FunctionsComposition.h"
#include "math/composites/FunctionsOperation.h"
#include "math/functions/ConstantFunction.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

using SumOperation = TFunctionsOperation<&FL::Sum>;
using DifferenceOperation = TFunctionsOperation<&FL::Difference>;
using ProductOperation = TFunctionsOperation<&FL::Product>;
using DivisionOperation = TFunctionsOperation<&FL::Division>;

// Returns a private copy of the shared identity instance, so an owning aggregate may delete it
// without destroying the instance others use.
IFunction* Identity()
{
    return TFunction<&FL::Identity>::GetInstance()->Clone();
}

// Fills an owning aggregate with the given functions (null: an empty slot).
template <class A> std::unique_ptr<A> Make(std::initializer_list<const IFunction*> functions)
{
    // Built owning, with one slot per listed function, so the aggregate deletes every function it
    // is given; a null entry leaves its slot empty.
    auto aggregate = std::make_unique<A>(static_cast<int>(functions.size()), true);
    int index = 0;
    for (const IFunction* function : functions)
        aggregate->SetFunction(index++, function);
    return aggregate;
}

TEST(FunctionsOperationTest, WithoutSlotsEveryOperationGivesZero)
{
    const std::unique_ptr<IFunction> operations[] = {
        std::make_unique<SumOperation>(), std::make_unique<DifferenceOperation>(),
        std::make_unique<ProductOperation>(), std::make_unique<DivisionOperation>()};
    for (const auto& operation : operations)
    {
        for (float x : {-1.0f, 0.0f, 5.0f})
            EXPECT_EQ(operation->Evaluate(x), 0.0f) << operation->GetClassId();
    }
}

TEST(FunctionsOperationTest, FoldsTheSlotsFromLeftToRight)
{
    // 10 - 1 - 2 = 7: the first slot is the start value and the rest are subtracted in order;
    // below, 1 / x at 0 gives infinity rather than being caught.
    EXPECT_EQ(
        Make<DifferenceOperation>({Identity(), new CConstantFunction(1.0f), new CConstantFunction(2.0f)})
            ->Evaluate(10.0f),
        7.0f);
    EXPECT_EQ(Make<DivisionOperation>({new CConstantFunction(1.0f), Identity()})->Evaluate(0.0f),
              std::numeric_limits<float>::infinity());
    // An empty middle slot adds nothing: 2 + 2 = 4.
    EXPECT_EQ(Make<SumOperation>({Identity(), nullptr, Identity()})->Evaluate(2.0f), 4.0f);
    EXPECT_EQ(Make<ProductOperation>({Identity(), new CConstantFunction(3.0f), Identity()})->Evaluate(2.0f),
              12.0f);
    // An empty first slot counts as 0.
    EXPECT_EQ(Make<ProductOperation>({nullptr, new CConstantFunction(3.0f), Identity()})->Evaluate(2.0f),
              0.0f);
    // 0 - 3 - 2 = -5, with the empty first slot read as 0.
    EXPECT_EQ(Make<DifferenceOperation>({nullptr, new CConstantFunction(3.0f), Identity()})->Evaluate(2.0f),
              -5.0f);
}

TEST(FunctionsCompositionTest, AppliesTheSlotsInTurn)
{
    // With no slots, or with only empty ones, the composition returns x unchanged.
    EXPECT_EQ(CFunctionsComposition().Evaluate(3.5f), 3.5f);
    EXPECT_EQ(CFunctionsComposition(3, true).Evaluate(3.5f), 3.5f);
    auto* plusOne = new CFunctionsCombination(Identity(), new CConstantFunction(1.0f),
                                              TBinaryFunction<&FL::Sum>::GetInstance()->Clone(), true);
    // Slot 0 runs first: 3 squared is 9, the empty slot passes 9 on, and plusOne makes 10.
    const auto composition = Make<CFunctionsComposition>({new TFunction<&FL::Square>(), nullptr, plusOne});
    EXPECT_EQ(composition->Evaluate(3.0f), 10.0f);
}

TEST(FunctionsAggregateTest, SetCountCutsOffAndAddsEmptySlots)
{
    const int alive = CCountedFunction::s_alive;
    const auto sum = Make<SumOperation>(
        {new CCountedFunction(1.0f), new CCountedFunction(2.0f), new CCountedFunction(3.0f)});
    EXPECT_EQ(sum->Evaluate(0.0f), 6.0f);
    // Cutting to one slot destroys the counted functions in the two dropped slots and keeps the
    // first.
    sum->SetCount(1);
    EXPECT_EQ(CCountedFunction::s_alive, alive + 1);
    EXPECT_EQ(sum->GetCount(), 1);
    EXPECT_EQ(sum->Evaluate(0.0f), 1.0f);
    // The added slots are empty, not the functions that were cut off.
    sum->SetCount(3);
    EXPECT_EQ(sum->GetCount(), 3);
    EXPECT_EQ(sum->Evaluate(0.0f), 1.0f);
    sum->SetFunction(2, new CCountedFunction(10.0f));
    EXPECT_EQ(sum->Evaluate(0.0f), 11.0f);
    // Zero slots destroy the last owned function and bring the sum back to 0.
    sum->SetCount(0);
    EXPECT_EQ(CCountedFunction::s_alive, alive);
    EXPECT_EQ(sum->Evaluate(4.0f), 0.0f);
}

TEST(FunctionsAggregateTest, OwnedFlagDecidesWhatLeavingFunctionsDo)
{
    const CCountedFunction kept(1.0f);
    const int alive = CCountedFunction::s_alive;
    {
        // A non-owning sum may hold the same function in several slots and replace it with itself;
        // neither replacing, cutting nor destroying the sum deletes it.
        SumOperation sum(2, false);
        sum.SetFunction(0, &kept);
        sum.SetFunction(0, &kept);
        sum.SetFunction(1, &kept);
        EXPECT_EQ(sum.Evaluate(0.0f), 2.0f);
        sum.SetCount(1);
    }
    EXPECT_EQ(CCountedFunction::s_alive, alive);

    SumOperation owning(1, false);
    // Ownership set after construction applies to later replacements: replacing slot 0 deletes the
    // first new function, leaving one alive until owning is destroyed.
    owning.SetOwned(true);
    owning.SetFunction(0, new CCountedFunction());
    owning.SetFunction(0, new CCountedFunction());
    EXPECT_EQ(CCountedFunction::s_alive, alive + 1);
}

TEST(FunctionsAggregateTest, SetFunctionOutsideTheSlotsChangesNothing)
{
    SumOperation sum(1, true);
    sum.SetFunction(0, Identity());
    CCountedFunction outside(5.0f);
    // Debug builds stop on an assertion with this message; other builds run the call here, and the
    // checks below show it neither grows the count nor replaces slot 0.
    EXPECT_DEBUG_DEATH(sum.SetFunction(1, &outside), "slot index out of range");
    EXPECT_EQ(sum.GetCount(), 1);
    EXPECT_EQ(sum.Evaluate(2.0f), 2.0f);
}

TEST(FunctionsAggregateTest, DuplicateOwnsClonesWhateverTheSourceOwned)
{
    const CCountedFunction shared(2.0f);
    const int alive = CCountedFunction::s_alive;
    auto* product = new ProductOperation(3, false);
    product->SetFunction(0, &shared);
    product->SetFunction(2, &shared);
    // The clone holds its own copies of the two filled slots even though the source did not own
    // them, so two more counted functions exist; the empty slot stays empty.
    IFunction* clone = product->Clone();
    EXPECT_EQ(CCountedFunction::s_alive, alive + 2);
    delete product;
    EXPECT_STREQ(clone->GetClassId(), ProductOperation::s_classId);
    // (1 + 2) * (1 + 2) = 9: the empty middle slot is skipped rather than read as 0, and the
    // copies outlive the deleted source.
    EXPECT_EQ(clone->Evaluate(1.0f), 9.0f);
    delete clone;
    EXPECT_EQ(CCountedFunction::s_alive, alive);

    const auto composition =
        Make<CFunctionsComposition>({new TFunction<&FL::Exp>(), new TFunction<&FL::Log>()});
    // FLOAT_EQ because log(exp(1.5)) need not give back exactly 1.5.
    std::unique_ptr<CFunctionsComposition> duplicate(composition->Duplicate());
    EXPECT_FLOAT_EQ(duplicate->Evaluate(1.5f), 1.5f);
}

TEST(FunctionsAggregateTest, EmptySlotsAreStoredAsNullAndReadBack)
{
    const auto sum = Make<SumOperation>({new TFunction<&FL::Square>(), nullptr, new CConstantFunction(0.5f)});
    const std::string text = Testing::WriteTypedXml(sum.get());
    // Every slot is written as a numbered item under the stored count, and an empty slot as a null
    // item with no type or content.
    EXPECT_NE(text.find("<functions><itemCount>3</itemCount><item0><isNull>0</isNull>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<item1><isNull>1</isNull></item1>"), std::string::npos) << text;

    const auto copy = Testing::RoundTrip<IFunction>(*sum);
    auto* operation = dynamic_cast<SumOperation*>(copy.get());
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetCount(), 3);
    EXPECT_EQ(operation->Evaluate(3.0f), 9.5f);
    // The middle slot came back empty: filling it changes the sum.
    operation->SetFunction(1, new CConstantFunction(100.0f));
    EXPECT_EQ(operation->Evaluate(3.0f), 109.5f);
}

TEST(FunctionsAggregateTest, UnreadableItemLeavesNoSlot)
{
    // Each document below fails to read: an item of an unknown class, fewer items than the count,
    // no count, and no functions element at all.
    const std::string items[] = {
        // Slot 1 names a class that the registry does not know.
        "<functions><itemCount>3</itemCount>" + TypedMemberXml("item0", TFunction<&FL::Abs>::s_classId) +
            TypedMemberXml("item1", "{01234567-89AB-CDEF-0123-456789ABCDEF}") +
            TypedMemberXml("item2", TFunction<&FL::Abs>::s_classId) + "</functions>",
        // Slot 2 is missing.
        "<functions><itemCount>3</itemCount>" + TypedMemberXml("item0", TFunction<&FL::Abs>::s_classId) +
            NullMemberXml("item1") + "</functions>",
        // No count.
        "<functions>" + TypedMemberXml("item0", TFunction<&FL::Abs>::s_classId) + "</functions>",
        "",
    };
    for (const std::string& item : items)
    {
        const int alive = CCountedFunction::s_alive;
        const auto sum = Make<SumOperation>({new CCountedFunction(1.0f), new CCountedFunction(2.0f)});
        const auto document = Testing::ParseXml("<root>" + item + "</root>");
        // A failed read leaves the sum with no slots, having destroyed the two functions it owned,
        // so it evaluates to 0.
        EXPECT_FALSE(sum->DeSerialize(*document)) << item;
        EXPECT_EQ(sum->GetCount(), 0) << item;
        EXPECT_EQ(CCountedFunction::s_alive, alive);
        EXPECT_EQ(sum->Evaluate(3.0f), 0.0f);

        // The non-owning composition also ends up without slots after the failed read, so it
        // returns x.
        CFunctionsComposition composition(1, false);
        EXPECT_FALSE(composition.DeSerialize(*document));
        EXPECT_EQ(composition.Evaluate(3.0f), 3.0f);
    }
}

TEST(FunctionsAggregateTest, ReadingMakesTheAggregateOwning)
{
    const CCountedFunction kept(1.0f);
    // Non-owning, pointing at a function that lives on the stack.
    auto* composition = new CFunctionsComposition(1, false);
    composition->SetFunction(0, &kept);
    const auto document =
        Testing::ParseXml("<root><functions><itemCount>2</itemCount>" +
                          TypedMemberXml("item0", TFunction<&FL::Square>::s_classId) +
                          TypedMemberXml("item1", TFunction<&FL::Negate>::s_classId) + "</functions></root>");
    // Items are applied in the order read: 3 squared is 9, then negated to -9.
    EXPECT_TRUE(composition->DeSerialize(*document));
    EXPECT_EQ(composition->Evaluate(3.0f), -9.0f);
    // Deleting it destroys what it read (the sanitizer build checks that nothing leaks).
    delete composition;
    // The function held before the read was not owned, so neither the read nor the delete
    // destroyed it.
    EXPECT_EQ(kept.Evaluate(0.0f), 1.0f);
}

} // namespace
} // namespace Orvik::Math
