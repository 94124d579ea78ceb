/*
 * Tests the resizable array with its two growth strategies and two ways of moving elements. Each
 * strategy's ComputeCapacity maps a requested size and the current capacity to a new capacity.
 * SetSize uses it and honours allowShrink. Depending on the vector type, it then either carries
 * elements into the new array or starts afresh. RunSequence drives one vector through a list of
 * sizes and checks the size, the capacity, and that the array is null exactly when the capacity is
 * 0.
 */
#include "core/containers/DynamicVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvik::Core;

namespace
{

using CCharVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
using CIntVector = TDynamicVector<int, CStepGrowthStrategy, TEqualOperatorCopier>;

// One resize of a sequence and the capacity expected after it.
struct ResizeStep
{
    int size;
    // When false, SetSize must not lower the capacity even where the strategy would.
    bool allowShrink;
    int expectedCapacity;
};

// The steps run in order on the same vector, so each expected capacity depends on every earlier
// step.
template <class Vector> void RunSequence(Vector& vector, const std::vector<ResizeStep>& steps)
{
    for (const ResizeStep& step : steps)
    {
        vector.SetSize(step.size, step.allowShrink);
        EXPECT_EQ(vector.GetSize(), step.size);
        EXPECT_EQ(vector.GetCapacity(), step.expectedCapacity)
            << "after SetSize(" << step.size << ", " << step.allowShrink << ")";
        EXPECT_EQ(vector.GetArray() == nullptr, vector.GetCapacity() == 0);
    }
}

// Element whose default construction is visible, like the audio output descriptions named "Out".
struct Named
{
    // Default construction sets the name to "Out", so an element that was built fresh rather than
    // carried over reads "Out".
    std::string name = "Out";
};

using CNamedVector = TDynamicVector<Named, CStepGrowthStrategy, TEqualOperatorCopier>;
using CNamedNCVector = TNCDynamicVector<Named, CStepGrowthStrategy>;

} // namespace

TEST(GrowthStrategyTest, ExpCandidateCapacities)
{
    struct Case
    {
        int size, capacity, expected;
    };
    // Each case fits this rule. A size above the capacity gives the larger of the size and 3/2 of
    // the capacity, each rounded up to a multiple of 4: for size 53 at capacity 52, 78 rounds to
    // 80. A size below two thirds of the capacity (34 for 52) gives the size rounded up to 4, so
    // 33 gives 36 while 34 and 35 keep 52. Any other size keeps the capacity. In {1, 3, 4} the
    // shrink candidate is above the old capacity.
    const Case cases[] = {
        {1, 0, 4}, {51, 0, 52}, {53, 52, 80}, {35, 52, 52}, {34, 52, 52}, {33, 52, 36},
        {2, 4, 4}, {0, 4, 0},   {0, 1, 1},    {1, 3, 4},    {5, 4, 8},    {0, 0, 0},
    };
    const CExpGrowthStrategy strategy;
    for (const Case& c : cases)
    {
        EXPECT_EQ(strategy.ComputeCapacity(c.size, c.capacity), c.expected)
            << "size " << c.size << ", capacity " << c.capacity;
    }
}

TEST(GrowthStrategyTest, StepCandidateCapacities)
{
    struct Case
    {
        int step, size, capacity, expected;
    };
    // Each case fits this rule. Growing gives the larger of the size and capacity plus step, as 5
    // + 4 = 9 for size 6. A size below capacity minus step gives the size itself, as 5 < 10 - 4.
    // Sizes from capacity minus step up to the capacity keep it, as 6 and 9 do.
    const Case cases[] = {
        {1, 5, 0, 5}, {1, 6, 5, 6},   {1, 10, 6, 10}, {1, 9, 10, 10}, {1, 8, 10, 8},
        {4, 6, 5, 9}, {4, 12, 5, 12}, {4, 6, 10, 10}, {4, 5, 10, 5},  {1, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CStepGrowthStrategy(c.step).ComputeCapacity(c.size, c.capacity), c.expected)
            << "step " << c.step << ", size " << c.size << ", capacity " << c.capacity;
    }
}

TEST(DynamicVectorTest, ExpVectorGrowsByHalfAndShrinksOnlyWhenAllowed)
{
    CCharVector vector;
    // {53, true, 80} keeps 80 because two thirds of 80 is 53 and 53 is not below it. {33, false,
    // 80} keeps 80 only because shrinking is not allowed, and the next step, with the flag set,
    // drops it to 36.
    RunSequence(vector, {
                            {1, false, 4},
                            {51, false, 52},
                            {53, false, 80},
                            {52, false, 80},
                            {53, true, 80},
                            {60, true, 80},
                            {33, false, 80},
                            {33, true, 36},
                            {2, false, 36},
                            {0, true, 0},
                        });
}

TEST(DynamicVectorTest, ExpVectorSmallCapacityEdges)
{
    CCharVector four;
    // At capacity 4, size 2 is not below two thirds of 4 (2), so even an allowed shrink keeps 4.
    RunSequence(four, {{1, false, 4}, {2, true, 4}, {0, true, 0}});

    // Capacity 1 stays even when shrinking to 0 is allowed: two thirds of 1 is 0.
    CCharVector one(1);
    RunSequence(one, {{0, true, 1}});

    // A candidate above a capacity of 3 grows the array whatever the flag.
    CCharVector three(3);
    RunSequence(three, {{1, false, 4}});
}

TEST(DynamicVectorTest, StepVectorGrowsByStepAndShrinksOnlyWhenAllowed)
{
    CIntVector vector;
    RunSequence(vector, {
                            {5, false, 5},
                            {6, false, 6},
                            {10, false, 10},
                            {9, true, 10},
                            {8, false, 10},
                            {8, true, 8},
                            {0, true, 0},
                        });

    CIntVector stepped(0, 4);
    // Step 4 grows 0 to 4 and then 4 to 8; size 20 exceeds 8 + 4, so the capacity is exactly 20;
    // 15 is below 20 - 4, so the allowed shrink gives 15.
    RunSequence(stepped, {{1, false, 4}, {5, false, 8}, {20, false, 20}, {15, true, 15}});
}

TEST(DynamicVectorTest, ConstructorMakesExactlyTheInitialSize)
{
    // An initial size of 7 allocates exactly 7, with no rounding by the step.
    CIntVector vector(7);
    EXPECT_EQ(vector.GetSize(), 7);
    EXPECT_EQ(vector.GetCapacity(), 7);
    EXPECT_NE(vector.GetArray(), nullptr);

    CIntVector empty;
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetArray(), nullptr);
}

TEST(DynamicVectorTest, KeepingResizePreservesElementsAcrossReallocation)
{
    CIntVector vector;
    vector.SetSize(3, false);
    for (int i = 0; i < 3; ++i)
    {
        vector[i] = 10 + i;
    }
    // Growing from 3 to 20 reallocates, and this copier carries the first three values across.
    vector.SetSize(20, false);
    ASSERT_EQ(vector.GetCapacity(), 20);
    EXPECT_EQ(vector[0], 10);
    EXPECT_EQ(vector[1], 11);
    EXPECT_EQ(vector[2], 12);

    for (int i = 3; i < 20; ++i)
    {
        vector[i] = 10 + i;
    }
    // The allowed shrink to 2 reallocates to capacity 2 and keeps the first two values.
    vector.SetSize(2, true);
    ASSERT_EQ(vector.GetCapacity(), 2);
    EXPECT_EQ(vector[0], 10);
    EXPECT_EQ(vector[1], 11);
}

TEST(DynamicVectorTest, KeepingShrinkCopiesUpToNewCapacityBeyondTheSize)
{
    CCharVector vector;
    // On an empty vector this strategy turns size 52 into capacity 52, already a multiple of 4.
    vector.SetSize(52, false);
    for (int i = 0; i < 52; ++i)
    {
        vector[i] = static_cast<char>('a' + i % 26);
    }
    // Candidate roundup4(33) = 36: all 36 elements of the new array are copied, not just the 33 in use.
    vector.SetSize(33, true);
    ASSERT_EQ(vector.GetCapacity(), 36);
    for (int i = 0; i < 36; ++i)
    {
        // Indices 33 to 35 lie beyond the new size but within the new capacity, and they still
        // hold the old letters.
        EXPECT_EQ(vector[i], 'a' + i % 26) << "index " << i;
    }
}

TEST(DynamicVectorTest, NonKeepingResizeLeavesFreshElements)
{
    CNamedNCVector vector(2);
    vector[0].name = "first";
    vector[1].name = "second";
    // The non-copying vector drops "first" and "second" when it reallocates, and every slot of the
    // new array is built fresh.
    vector.SetSize(10, false);
    ASSERT_EQ(vector.GetCapacity(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(vector[i].name, "Out") << "index " << i;
    }
}

TEST(DynamicVectorTest, KeepingResizeOfClassElementsAssignsAndDefaultsTheRest)
{
    CNamedVector vector(2);
    vector[0].name = "first";
    vector[1].name = "second";
    // Elements 0 and 1 are assigned across, and 2 and 3 are fresh default elements.
    vector.SetSize(4, false);
    ASSERT_EQ(vector.GetCapacity(), 4);
    EXPECT_EQ(vector[0].name, "first");
    EXPECT_EQ(vector[1].name, "second");
    EXPECT_EQ(vector[2].name, "Out");
    EXPECT_EQ(vector[3].name, "Out");
}

TEST(DynamicVectorTest, ResizeWithinCapacityNeitherConstructsNorResets)
{
    CNamedVector vector(5);
    for (int i = 0; i < 5; ++i)
    {
        vector[i].name = "kept" + std::to_string(i);
    }
    // All three resizes stay within capacity 5, so no element is rebuilt or reset, even those past
    // the temporary size of 1.
    vector.SetSize(4, false);
    vector.SetSize(1, false);
    vector.SetSize(5, false);
    ASSERT_EQ(vector.GetCapacity(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(vector[i].name, "kept" + std::to_string(i));
    }

    CNamedNCVector nonKeeping(5);
    nonKeeping[4].name = "kept";
    // Even the non-copying type keeps an element beyond a shrunken size when nothing is
    // reallocated.
    nonKeeping.SetSize(2, false);
    nonKeeping.SetSize(5, false);
    EXPECT_EQ(nonKeeping[4].name, "kept");
}

TEST(DynamicVectorTest, CopyHasExactCapacityAndOwnElements)
{
    // Step 4 makes size 3 land on capacity 4, which the copy then trims to 3.
    CIntVector source(0, 4);
    source.SetSize(3, false);
    ASSERT_EQ(source.GetCapacity(), 4);
    source[0] = 1;
    source[1] = 2;
    source[2] = 3;

    CIntVector copy(source);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetCapacity(), 3);
    // The copy gets the default step of 1, not the source's 4.
    EXPECT_EQ(copy.GetGrowthStrategy().GetStep(), 1);
    EXPECT_NE(copy.GetArray(), source.GetArray());
    EXPECT_EQ(copy[2], 3);
    copy[0] = 9;
    EXPECT_EQ(source[0], 1);

    CIntVector assigned(10);
    assigned = source;
    EXPECT_EQ(assigned.GetSize(), 3);
    EXPECT_EQ(assigned[0], 1);
    EXPECT_EQ(assigned[2], 3);
    // Self-assignment must keep the values intact.
    assigned = assigned;
    EXPECT_EQ(assigned[1], 2);

    const CIntVector empty;
    const CIntVector emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCapacity(), 0);
    EXPECT_EQ(emptyCopy.GetArray(), nullptr);
}

TEST(DynamicVectorTest, DetachHandsOverTheArrayAndAttachTakesOne)
{
    CCharVector vector;
    vector.SetSize(3, false);
    // After Detach the vector holds no array, so the test passes the same pointer back through
    // Attach.
    char* array = vector.Detach();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(vector.GetSize(), 0);
    EXPECT_EQ(vector.GetCapacity(), 0);
    EXPECT_EQ(vector.GetArray(), nullptr);

    // Attach takes the given length as both the size and the capacity; 4 matches this array, since
    // size 3 under this strategy rounded up to capacity 4.
    vector.Attach(array, 4);
    EXPECT_EQ(vector.GetArray(), array);
    EXPECT_EQ(vector.GetSize(), 4);
    EXPECT_EQ(vector.GetCapacity(), 4);

    // Attaching a null array with length 0 returns the vector to its empty state.
    vector.Attach(nullptr, 0);
    EXPECT_EQ(vector.GetArray(), nullptr);
    EXPECT_EQ(vector.GetCapacity(), 0);
}
