/*
 * Tests a scalar ring of time-stamped values that answers Evaluate(offset) by interpolating
 * between the records around the newest time plus the offset, or with a default value outside that
 * history. SetPointsCount sets a power-of-two capacity and clears the records. AddPoint accepts
 * only strictly later times and overwrites the oldest record when the ring is full. Serialize
 * writes the arrays, write index, mask, count, duration, rate and default. StoredRing builds
 * stored rings by hand to check that DeSerialize accepts a consistent ring and, on each
 * inconsistency tested, leaves an empty ring with default 0.
 */
#include "math/swept/SweptValues.h"
#include "math/swept/SweptRing.h"
#include "serialization/memory/MemDataObject.h"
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

// The capacity that SetPointsCount gave: records are accepted until the ring wraps, which shows in the
// stored count (read back from the stream).
int StoredInt(const CSweptValues& values, const char* name)
{
    // Writes into a fresh XML object and reads one item back; starting at -100 makes a missing
    // item show as a wrong number as well as a failed read.
    Serialization::CXmlDataObject document("root", 0);
    EXPECT_TRUE(values.Serialize(document));
    int number = -100;
    EXPECT_TRUE(document.ReadInt(name, number));
    return number;
}

TEST(SweptValuesTest, NewObjectGivesTheDefaultAndStoresAnEmptyRing)
{
    CSweptValues values;
    EXPECT_EQ(values.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(values.Evaluate(0.0f), 0.0f);
    values.SetDefaultValue(2.5f);
    EXPECT_EQ(values.Evaluate(-1.0f), 2.5f);
    // A new object has no capacity, so it refuses records.
    EXPECT_FALSE(values.AddPoint(1.0f, 10.0f));

    const std::string text = Testing::WriteTypedXml(&values);
    // A new object writes an empty ring: no values or times, write index -1, mask 0 and no
    // records.
    for (const char* item :
         {"<version>1</version>", "<values><valueCount>0</valueCount></values>",
          "<times><timeCount>0</timeCount></times>", "<currentIndex>-1</currentIndex>", "<mask>0</mask>",
          "<pointsCount>0</pointsCount>", "<defaultValue>2.5</defaultValue>"})
        EXPECT_NE(text.find(item), std::string::npos) << item << " in " << text;
}

TEST(SweptValuesTest, CapacityIsTheNextPowerOfTwo)
{
    struct Case
    {
        uint32_t count;
        int mask;
    };
    // The mask is the capacity minus one. Counts from 2 to 1025 get the next power of two at or
    // above them, a count of 1 still gets two slots, and 0 gets a single slot with mask 0.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 7}, {6, 7}, {1024, 1023}, {1025, 2047}};
    for (const Case& c : cases)
    {
        CSweptValues values;
        values.SetPointsCount(c.count);
        EXPECT_EQ(StoredInt(values, "mask"), c.mask) << c.count;
        // Each size leaves the ring empty, with no current record.
        EXPECT_EQ(StoredInt(values, "currentIndex"), -1);
        EXPECT_EQ(StoredInt(values, "pointsCount"), 0);
    }
    // Counts beyond 2^20 take the largest capacity instead of overflowing it.
    EXPECT_EQ(SweptRing::Capacity(1u << 20), 1u << 20);
    EXPECT_EQ(SweptRing::Capacity((1u << 20) + 1), 1u << 20);
    EXPECT_EQ(SweptRing::Capacity(0xFFFFFFFFu), 1u << 20);
}

TEST(SweptValuesTest, RecordsOnlyLaterTimesAndMeasuresTheRate)
{
    CSweptValues values;
    values.SetPointsCount(4);
    EXPECT_TRUE(values.AddPoint(1.0f, 10.0f));
    // Equal and earlier times are both refused, and the newest record stays at 10.
    EXPECT_FALSE(values.AddPoint(1.0f, 11.0f));
    EXPECT_FALSE(values.AddPoint(0.5f, 11.0f));
    EXPECT_EQ(values.Evaluate(0.0f), 10.0f);
    EXPECT_TRUE(values.AddPoint(2.0f, 20.0f));
    EXPECT_EQ(values.Evaluate(0.0f), 20.0f);

    Serialization::CXmlDataObject document("root", 0);
    ASSERT_TRUE(values.Serialize(document));
    float rate = 0.0f;
    EXPECT_TRUE(document.ReadFloat("pointsPerSecond", rate));
    // Two records one second apart give a stored rate of 1 point per second.
    EXPECT_EQ(rate, 1.0f);
}

TEST(SweptValuesTest, InterpolatesAtTimeOffsets)
{
    CSweptValues values;
    values.SetDefaultValue(-1.0f);
    values.SetPointsCount(4);
    // Records at times 1, 2 and 3 hold 10, 20 and 30, so the newest time is 3 and the target time
    // is 3 + t.
    values.AddPoint(1.0f, 10.0f);
    values.AddPoint(2.0f, 20.0f);
    values.AddPoint(3.0f, 30.0f);
    struct Case
    {
        float t;
        float expected;
    };
    // At -2 the target is exactly the oldest record's time: the history has no answer there.
    const Case cases[] = {{0.0f, 30.0f},   {5.0f, 30.0f},  {-0.5f, 25.0f}, {-1.0f, 20.0f},   {-1.5f, 15.0f},
                          {-1.75f, 12.5f}, {-2.0f, -1.0f}, {-3.0f, -1.0f}, {-1.0e30f, -1.0f}};
    // Traced: -1.75 targets 1.25, a quarter of the way from 10 to 20, which gives 12.5. An offset
    // of -1 lands on the record at time 2 and returns 20, and positive offsets clamp to the newest
    // value.
    for (const Case& c : cases)
        EXPECT_EQ(values.Evaluate(c.t), c.expected) << c.t;
}

TEST(SweptValuesTest, AFullRingForgetsItsOldestRecord)
{
    CSweptValues values;
    values.SetDefaultValue(-1.0f);
    values.SetPointsCount(2);
    values.AddPoint(1.0f, 10.0f);
    values.AddPoint(2.0f, 20.0f);
    values.AddPoint(3.0f, 30.0f);
    // Capacity 2 still holds two records after the third add.
    EXPECT_EQ(StoredInt(values, "pointsCount"), 2);
    EXPECT_EQ(values.Evaluate(-0.5f), 25.0f);
    // Time 2 is now the oldest record, and an exact hit on the oldest time gives the default.
    EXPECT_EQ(values.Evaluate(-1.0f), -1.0f);

    // Many laps around a larger ring with an uneven rate still find the right interval.
    CSweptValues laps;
    laps.SetPointsCount(8);
    float time = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        // Steps run 0.5, 0.25, 0.25 in turn. Any seven consecutive steps include at least two of
        // 0.5, so the eight kept records span at least 2.25 seconds, more than the 1.5 probed
        // below.
        time += (i % 3 == 0) ? 0.5f : 0.25f;
        laps.AddPoint(time, time * 4.0f);
    }
    for (float t = -1.5f; t < 0.0f; t += 0.125f)
        EXPECT_FLOAT_EQ(laps.Evaluate(t), (time + t) * 4.0f) << t;
}

TEST(SweptValuesTest, ASingleRecordAnswersOnlyTheNewestTime)
{
    CSweptValues values;
    values.SetDefaultValue(7.0f);
    values.SetPointsCount(4);
    values.AddPoint(1.0f, 10.0f);
    EXPECT_EQ(values.Evaluate(0.0f), 10.0f);
    // A single record has no interval to interpolate in, so offset 0 answers with it and -0.1
    // falls to the default.
    EXPECT_EQ(values.Evaluate(-0.1f), 7.0f);

    // Setting the capacity again clears the history but keeps the default.
    values.SetPointsCount(4);
    EXPECT_EQ(values.Evaluate(0.0f), 7.0f);
    // Time 0.5 is earlier than the discarded record at time 1, so this accepted add shows that the
    // newest-time check was reset too.
    EXPECT_TRUE(values.AddPoint(0.5f, 3.0f));
}

TEST(SweptValuesTest, CloneAndRoundTripEvaluateLikeTheOriginal)
{
    CSweptValues values;
    values.SetDefaultValue(-2.0f);
    values.SetDuration(3.0f);
    values.SetPointsCount(8);
    // Eleven records at times 0.1 to 1.1 wrap a capacity of 8, leaving times 0.4 to 1.1. Offsets
    // of about -0.7 and below therefore exercise the default as well.
    for (int i = 0; i < 11; ++i)
        values.AddPoint(0.1f * static_cast<float>(i + 1), std::sin(static_cast<float>(i)));

    std::unique_ptr<IFunction> clone(values.Clone());
    const auto copy = Testing::RoundTrip<IFunction>(values);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Testing::WriteTypedXml(copy.get()), Testing::WriteTypedXml(&values));
    for (float t = -1.0f; t <= 0.1f; t += 0.01f)
    {
        EXPECT_EQ(clone->Evaluate(t), values.Evaluate(t)) << t;
        EXPECT_EQ(copy->Evaluate(t), values.Evaluate(t)) << t;
    }
}

// Stored fields of a ring of capacity 2 holding (1, 10) and (2, 20); tests replace single items.
struct StoredRing
{
    std::string values = "<values><valueCount>2</valueCount><value0>10</value0><value1>20</value1></values>";
    std::string times = "<times><timeCount>2</timeCount><time0>1</time0><time1>2</time1></times>";
    std::string currentIndex = "<currentIndex>1</currentIndex>";
    std::string mask = "<mask>1</mask>";
    std::string pointsCount = "<pointsCount>2</pointsCount>";
    std::string duration = "<duration>1</duration>";
    std::string rate = "<pointsPerSecond>1</pointsPerSecond>";
    std::string defaultValue = "<defaultValue>5</defaultValue>";
    std::string version = "<version>1</version>";

    // A field cleared to an empty string drops that item from the document.
    std::string Text() const
    {
        return "<root>" + version + values + times + currentIndex + mask + pointsCount + duration + rate +
               defaultValue + "</root>";
    }
};

TEST(SweptValuesTest, ReadsAConsistentRing)
{
    CSweptValues values;
    EXPECT_TRUE(values.DeSerialize(*Testing::ParseXml(StoredRing().Text())));
    EXPECT_EQ(values.Evaluate(-0.5f), 15.0f);
    // Offset -0.5 targets 1.5, between 10 and 20; -1 hits the oldest time, so the stored default 5
    // answers.
    EXPECT_EQ(values.Evaluate(-1.0f), 5.0f);

    // Missing plain items keep their fields and make the result false.
    StoredRing withoutVersion;
    withoutVersion.version.clear();
    EXPECT_FALSE(values.DeSerialize(*Testing::ParseXml(withoutVersion.Text())));
    EXPECT_EQ(values.Evaluate(-0.5f), 15.0f);
    StoredRing withoutDefault;
    withoutDefault.defaultValue.clear();
    // Set after the earlier reads, so the check below shows that the read left this field alone.
    values.SetDefaultValue(9.0f);
    EXPECT_FALSE(values.DeSerialize(*Testing::ParseXml(withoutDefault.Text())));
    EXPECT_EQ(values.Evaluate(-1.0f), 9.0f);
}

TEST(SweptValuesTest, RefusesAnInconsistentRing)
{
    std::vector<StoredRing> rings(9);
    // Case 0: a mask of 2 is not one less than a power of two, even though the arrays here hold
    // three items.
    rings[0].mask = "<mask>2</mask>";
    rings[0].values =
        "<values><valueCount>3</valueCount><value0>1</value0><value1>2</value1><value2>3</value2>"
        "</values>";
    rings[0].times =
        "<times><timeCount>3</timeCount><time0>1</time0><time1>2</time1><time2>3</time2></times>";
    // Case 1: a mask of 3 needs four slots, but the arrays hold two.
    rings[1].mask = "<mask>3</mask>";
    // Case 2: the times array is shorter than the values array.
    rings[2].times = "<times><timeCount>1</timeCount><time0>1</time0></times>";
    // Cases 3 and 4 put the write index outside 0..mask.
    rings[3].currentIndex = "<currentIndex>2</currentIndex>";
    rings[4].currentIndex = "<currentIndex>-2</currentIndex>";
    // Cases 5 and 6 give a record count above the capacity or below zero; cases 7 and 8 give a
    // negative rate or duration.
    rings[5].pointsCount = "<pointsCount>3</pointsCount>";
    rings[6].pointsCount = "<pointsCount>-1</pointsCount>";
    rings[7].rate = "<pointsPerSecond>-1</pointsPerSecond>";
    rings[8].duration = "<duration>-1</duration>";
    for (const StoredRing& ring : rings)
    {
        CSweptValues values;
        // Each target holds a record beforehand, so the checks show that the refused read cleared
        // it, removed the capacity and set the default back to 0.
        values.SetPointsCount(4);
        values.AddPoint(1.0f, 1.0f);
        EXPECT_FALSE(values.DeSerialize(*Testing::ParseXml(ring.Text()))) << ring.Text();
        for (float t : {-1.0f, -0.5f, 0.0f, 1.0f})
            EXPECT_EQ(values.Evaluate(t), 0.0f) << ring.Text();
        EXPECT_FALSE(values.AddPoint(5.0f, 5.0f));
    }

    // A duration that is not finite cannot come through XML text, but can through memory.
    CSweptValues infinite;
    infinite.SetPointsCount(2);
    infinite.SetDuration(std::numeric_limits<float>::infinity());
    Serialization::CMemDataObject memory;
    ASSERT_TRUE(infinite.Serialize(memory));
    CSweptValues target;
    // The stored infinity is refused on read, as a negative duration is.
    EXPECT_FALSE(target.DeSerialize(memory));
}

TEST(SweptValuesTest, ACapacityOfOneIsWrittenButNotReadBack)
{
    CSweptValues values;
    // A count of 0 still gives a one-slot ring that accepts a record.
    values.SetPointsCount(0);
    values.SetDefaultValue(3.0f);
    EXPECT_TRUE(values.AddPoint(1.0f, 10.0f));
    EXPECT_EQ(values.Evaluate(0.0f), 10.0f);

    bool read = true;
    const auto copy = Testing::ReadTypedXml<IFunction>(Testing::WriteTypedXml(&values), read);
    // The one-slot ring writes without error, but reading it back fails, so no object is made.
    EXPECT_FALSE(read);
    EXPECT_EQ(copy, nullptr);

    CSweptValues target;
    Serialization::CXmlDataObject document("root", 0);
    ASSERT_TRUE(values.Serialize(document));
    EXPECT_FALSE(target.DeSerialize(document));
    // The failed direct read leaves the target answering 0, not the source's 10 or 3.
    EXPECT_EQ(target.Evaluate(0.0f), 0.0f);
}

} // namespace
} // namespace Orvik::Math
