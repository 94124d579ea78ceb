/*
 * Tests a vector of IScaling slots that keeps its own clone of each value set, used through both
 * the concrete type and the TIValueVector interface. The fixture resets the function counters and
 * expects none alive after each test, so every clone the vector makes must also be destroyed by
 * it.
 */
#include "core/containers/PointersValueVector.h"

#include "CountedItems.h"

#include <gtest/gtest.h>

using namespace ContainersTest;
using Orvik::Containers::TIValueVector;
using Orvik::Containers::TPointersValueVector;

namespace
{

using CScalings = TPointersValueVector<IScaling>;

class PointersValueVectorTest : public ::testing::Test
{
protected:
    void SetUp() override { FunctionCounters() = Counters(); }
    // The vector destroys its clones, and only those.
    void TearDown() override { EXPECT_EQ(FunctionCounters().Live(), 0); }
};

} // namespace

TEST_F(PointersValueVectorTest, SetValueHoldsADistinctCloneThatEvaluatesAlike)
{
    const CScaling twice(2.0f);
    // Making the three slots creates no CScaling, as the count of 2 below shows.
    CScalings vector(3);
    TIValueVector<const IScaling&>& values = vector;
    EXPECT_EQ(values.GetCount(), 3);

    values.SetValue(1, twice);
    EXPECT_NE(&values.GetValue(1), &twice);
    EXPECT_EQ(values.GetValue(1).Evaluate(3.0f), 6.0f);
    // One object is twice and the other is the vector's clone of it.
    EXPECT_EQ(FunctionCounters().Live(), 2);
}

TEST_F(PointersValueVectorTest, ReplacingAValueDestroysTheOldClone)
{
    CScalings vector(2);
    vector.SetValue(0, CScaling(2.0f));
    vector.SetValue(0, CScaling(5.0f));
    // Both temporaries are gone after their statements, so the single live object is the clone of
    // 5; the clone of 2 was destroyed when it was replaced.
    EXPECT_EQ(FunctionCounters().Live(), 1);
    EXPECT_EQ(vector.GetValue(0).Evaluate(1.0f), 5.0f);

    // The value given may be the very clone being replaced.
    vector.SetValue(0, vector.GetValue(0));
    EXPECT_EQ(vector.GetValue(0).Evaluate(1.0f), 5.0f);
    // Copying slot 0 into slot 1 adds a second clone instead of sharing one.
    vector.SetValue(1, vector.GetValue(0));
    EXPECT_EQ(FunctionCounters().Live(), 2);
}

TEST_F(PointersValueVectorTest, CopiesCloneEveryHeldObject)
{
    CScalings original(3);
    original.SetValue(0, CScaling(2.0f));
    original.SetValue(2, CScaling(4.0f));
    {
        const CScalings copy(original);
        EXPECT_EQ(copy.GetCount(), 3);
        EXPECT_NE(&copy.GetValue(0), &original.GetValue(0));
        EXPECT_EQ(copy.GetValue(2).Evaluate(1.0f), 4.0f);
        // Each vector holds two clones; slot 1 stays empty and nothing is cloned for it.
        EXPECT_EQ(FunctionCounters().Live(), 4);
    }
    EXPECT_EQ(original.GetValue(0).Evaluate(1.0f), 2.0f);

    CScalings assigned(1);
    assigned.SetValue(0, CScaling(9.0f));
    assigned = original;
    EXPECT_EQ(assigned.GetCount(), 3);
    EXPECT_EQ(assigned.GetValue(2).Evaluate(1.0f), 4.0f);
    // The clone of 9 held by assigned was destroyed, which leaves two clones in each vector.
    EXPECT_EQ(FunctionCounters().Live(), 4);

    assigned = assigned;
    EXPECT_EQ(FunctionCounters().Live(), 4);

    const CScalings empty;
    EXPECT_EQ(empty.GetCount(), 0);
}
