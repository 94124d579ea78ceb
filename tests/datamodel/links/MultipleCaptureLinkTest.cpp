/*
 * Checks the links that combine several capture sources into one value and write it to each
 * target. It covers the parameter link with its aggregate functions, normalisation, reverse mode,
 * trigger minimum and gesture forwarding, then the curve link that combines source functions and
 * the string link that joins texts. Each test adds sources and targets to a link, enables it, and
 * reads the targets. The expectations show the link writing on enable, when a source or target is
 * added, when a source changes and when a setting changes. The parameter fixture owns every
 * parameter, so the references it hands out stay valid for the whole test.
 */
#include "core/iterators/StdIterator.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "datamodel/links/MultipleCaptureCurveLink.h"
#include "datamodel/links/MultipleCaptureParamLink.h"
#include "datamodel/links/MultipleCaptureStringLink.h"
#include "math/composites/FunctionsOperation.h"
#include "math/functions/ConstantFunction.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::SetUpParam;

// Parameters ranged 0..10 that tests hand to a link as sources and targets.
class MultipleCaptureParamLinkTest : public ::testing::Test
{
protected:
    // Keeps each parameter behind a unique_ptr in m_params, so the returned reference stays valid
    // while the vector grows.
    CCaptureParam& MakeParam(float value, float min = 0.0f, float max = 10.0f)
    {
        m_params.push_back(std::make_unique<CCaptureParam>());
        SetUpParam(*m_params.back(), min, max, value);
        return *m_params.back();
    }

    // Declared before link, so the link is destroyed first and never outlives the parameters
    // attached to it.
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
    CMultipleCaptureParamLink link;
};

TEST_F(MultipleCaptureParamLinkTest, AGroupLinkedByMaxFollowsTheLargest)
{
    CCaptureParam& a = MakeParam(1.0f);
    CCaptureParam& b = MakeParam(2.0f);
    CCaptureParam& c = MakeParam(3.0f);
    // Each parameter is both a source and a target. The expectations show the default aggregate is
    // the maximum: enabling writes max(1, 2, 3) = 3 to all three.
    for (CCaptureParam* param : {&a, &b, &c})
    {
        link.AddSource(param);
        link.AddTarget(param);
    }
    link.Enable(true);
    EXPECT_EQ(a.GetValue(), 3.0f);
    EXPECT_EQ(b.GetValue(), 3.0f);

    a.SetValue(8.0f);
    EXPECT_EQ(b.GetValue(), 8.0f);
    EXPECT_EQ(c.GetValue(), 8.0f);

    // The other two now hold the maximum.
    a.SetValue(5.0f);
    // The changed parameter keeps 5 and is not rewritten with 8, the aggregate of 5, 8 and 8. Only
    // the other targets receive the result.
    EXPECT_EQ(a.GetValue(), 5.0f);
    EXPECT_EQ(b.GetValue(), 8.0f);
    EXPECT_EQ(c.GetValue(), 8.0f);
}

TEST_F(MultipleCaptureParamLinkTest, AggregatesCombineTheSourcesInOrder)
{
    struct Case
    {
        const char* name;
        AggregateFunction aggregate;
        std::vector<float> values;
        float expected;
    };
    // Comparison aggregates give 1 or 0. {1, 3, 2} is not increasing, so it gives 0. {1, 1, 2}
    // fails strict increase but passes non-decreasing. A single value counts as increasing. The
    // mean of 1, 2 and 6 is 9 / 3 = 3.
    const Case cases[] = {
        {"mean", &AggregateMean, {1, 2, 6}, 3},        {"-mean", &AggregateNegMean, {1, 2, 6}, -3},
        {"max", &AggregateMax, {4, 9, 2}, 9},          {"-max", &AggregateNegMax, {4, 9, 2}, -9},
        {"min", &AggregateMin, {4, 9, 2}, 2},          {"-min", &AggregateNegMin, {2, 5}, -2},
        {"<", &AggregateIncreasing, {1, 2, 3}, 1},     {"<", &AggregateIncreasing, {1, 3, 2}, 0},
        {"<", &AggregateIncreasing, {1, 1, 2}, 0},     {"<=", &AggregateNonDecreasing, {1, 1, 2}, 1},
        {">", &AggregateDecreasing, {3, 2, 1}, 1},     {">", &AggregateDecreasing, {3, 3, 1}, 0},
        {">=", &AggregateNonIncreasing, {3, 3, 1}, 1}, {">=", &AggregateNonIncreasing, {3, 1, 2}, 0},
        {"=", &AggregateEqual, {4, 4, 4}, 1},          {"=", &AggregateEqual, {4, 4, 5}, 0},
        {"<", &AggregateIncreasing, {7}, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh link per case, so sources from earlier cases do not join the aggregate. The
        // parameters themselves stay in m_params until the fixture ends.
        CMultipleCaptureParamLink muxed;
        // The -100..100 range lets results such as -9 stand unclamped. Presetting 50 makes a
        // written 0 distinguishable from an untouched target.
        CCaptureParam& target = MakeParam(0.0f, -100.0f, 100.0f);
        target.SetValue(50.0f);
        for (float value : c.values)
            muxed.AddSource(&MakeParam(value));
        muxed.AddTarget(&target);
        muxed.SetAggregateFunction(c.aggregate);
        muxed.Enable(true);
        EXPECT_EQ(target.GetValue(), c.expected) << c.name;
    }
}

// With no values, the numeric aggregates give 0 and every ordering or equality aggregate gives 1.
TEST(MultipleCaptureParamAggregateTest, EmptySequences)
{
    using Values = std::list<Core::TValue<float, Core::CEventProvider>>;
    const Values none;
    // Builds, over the empty list, the iterator type the aggregate functions accept.
    Containers::TStdConstIterator<Core::TIConstValue<float>, Values,
                                  Containers::TPointerToRefConverter<Core::TIConstValue<float>>>
        values(&none);
    EXPECT_EQ(AggregateMax(values), 0.0f);
    EXPECT_EQ(AggregateMin(values), 0.0f);
    EXPECT_EQ(AggregateMean(values), 0.0f);
    EXPECT_EQ(AggregateIncreasing(values), 1.0f);
    EXPECT_EQ(AggregateNonDecreasing(values), 1.0f);
    EXPECT_EQ(AggregateDecreasing(values), 1.0f);
    EXPECT_EQ(AggregateNonIncreasing(values), 1.0f);
    EXPECT_EQ(AggregateEqual(values), 1.0f);
}

TEST_F(MultipleCaptureParamLinkTest, NormalisedValuesMeetInEachTargetsRange)
{
    // The sources normalise to 5/10 = 0.5 and 20/100 = 0.2. The max of these, 0.5, lands as 500 in
    // 0..1000 and as 1 in 0..2.
    link.SetNormalized(true);
    link.AddSource(&MakeParam(5.0f, 0.0f, 10.0f));
    link.AddSource(&MakeParam(20.0f, 0.0f, 100.0f));
    CCaptureParam& target = MakeParam(0.0f, 0.0f, 1000.0f);
    CCaptureParam& small = MakeParam(0.0f, 0.0f, 2.0f);
    link.AddTarget(&target);
    link.AddTarget(&small);
    link.Enable(true);
    EXPECT_EQ(target.GetValue(), 500.0f);
    EXPECT_EQ(small.GetValue(), 1.0f);

    // The numbers show reverse maps the aggregate r to 1 - r before scaling. Under max, 0.5 stays
    // 0.5, giving 500. After switching to min, 0.2 becomes 0.8, giving 800. Each setting change
    // rewrites the targets at once.
    link.SetReverse(true);
    EXPECT_EQ(target.GetValue(), 500.0f);
    link.SetAggregateFunction(&AggregateMin);
    EXPECT_EQ(target.GetValue(), 800.0f);
}

TEST_F(MultipleCaptureParamLinkTest, TriggerWindowFiltersSourcesAndTargets)
{
    CCaptureParam& source = MakeParam(0.7f, 0.0f, 1.0f);
    link.SetTriggerMin(0.5f);
    link.EnableTriggerMin(true);
    link.AddSource(&source);
    link.Enable(true);

    CCaptureParam& high = MakeParam(0.5f, 0.0f, 1.0f);
    CCaptureParam& low = MakeParam(0.2f, 0.0f, 1.0f);
    // When added, high at 0.5 keeps its value, while low at 0.2 receives the source's 0.7.
    link.AddTarget(&high);
    link.AddTarget(&low);
    EXPECT_EQ(high.GetValue(), 0.5f);
    EXPECT_EQ(low.GetValue(), 0.7f);

    // 0.3 lies below the trigger minimum of 0.5, so neither target changes. 0.9 lies above it and
    // reaches both.
    source.SetValue(0.3f);
    EXPECT_EQ(high.GetValue(), 0.5f);
    EXPECT_EQ(low.GetValue(), 0.7f);
    source.SetValue(0.9f);
    EXPECT_EQ(high.GetValue(), 0.9f);
    EXPECT_EQ(low.GetValue(), 0.9f);
}

TEST_F(MultipleCaptureParamLinkTest, AddingATargetWritesAtOnceUnlessTriggeredOnModify)
{
    link.AddSource(&MakeParam(4.0f));
    link.Enable(true);
    CCaptureParam& target = MakeParam(0.0f);
    // Adding a target to an enabled link writes the current aggregate, 4, into it straight away.
    link.AddTarget(&target);
    EXPECT_EQ(target.GetValue(), 4.0f);

    CMultipleCaptureParamLink modifyOnly;
    CCaptureParam& source = MakeParam(6.0f);
    CCaptureParam& later = MakeParam(0.0f);
    // With trigger-on-modify set, a newly added target waits for the next source change instead.
    modifyOnly.SetTriggerOnModify(true);
    modifyOnly.AddSource(&source);
    modifyOnly.Enable(true);
    modifyOnly.AddTarget(&later);
    EXPECT_EQ(later.GetValue(), 0.0f);
    source.SetValue(7.0f);
    EXPECT_EQ(later.GetValue(), 7.0f);
}

// Counts CountingMax calls so a test can see how often the link aggregates. It is reset just
// before the step being measured.
int g_aggregateCalls = 0;

float CountingMax(AggregateValueIterator& values)
{
    ++g_aggregateCalls;
    return AggregateMax(values);
}

TEST_F(MultipleCaptureParamLinkTest, ASourceAddedTwiceTransfersTwice)
{
    CCaptureParam& source = MakeParam(1.0f);
    CCaptureParam& target = MakeParam(0.0f);
    link.SetAggregateFunction(&CountingMax);
    link.AddSource(&source);
    // The same source is added twice. One SetValue runs the aggregate twice, yet one begin from it
    // gives the target only one begin.
    link.AddSource(&source);
    link.AddTarget(&target);
    link.Enable(true);
    // Attached after enabling, so only the begin below is counted.
    CEventCounter begins(target.GetBeginCaptureEvent());
    g_aggregateCalls = 0;
    source.SetValue(2.0f);
    EXPECT_EQ(g_aggregateCalls, 2);
    source.BeginCapture();
    EXPECT_EQ(begins.Count(), 1);
}

TEST_F(MultipleCaptureParamLinkTest, GestureRules)
{
    CCaptureParam& first = MakeParam(1.0f);
    CCaptureParam& second = MakeParam(1.0f);
    CCaptureParam& target = MakeParam(0.0f);
    link.AddSource(&first);
    link.AddSource(&second);
    link.AddTarget(&target);
    link.Enable(true);

    // Any source's end ends the targets, although another gesture is still under way.
    first.BeginCapture();
    second.BeginCapture();
    EXPECT_TRUE(target.IsCapturing());
    first.EndCapture();
    EXPECT_FALSE(target.IsCapturing());
    second.EndCapture();

    // Disabling leaves the targets' gestures open; the next end while enabled closes them.
    first.BeginCapture();
    link.Enable(false);
    EXPECT_TRUE(target.IsCapturing());
    link.Enable(true);
    first.EndCapture();
    EXPECT_FALSE(target.IsCapturing());

    // A paused link ignores gestures completely.
    first.BeginCapture();
    link.Pause(true);
    first.EndCapture();
    EXPECT_TRUE(target.IsCapturing());
    // Ended by hand, so the gesture left open by the paused link does not carry into the next
    // step.
    target.EndCapture();
    link.Pause(false);

    // A source added in the middle of its gesture is not forwarded until its next begin.
    CCaptureParam& late = MakeParam(0.0f);
    late.BeginCapture();
    link.AddSource(&late);
    EXPECT_FALSE(target.IsCapturing());
    late.EndCapture();
    late.BeginCapture();
    // Only this fresh begin, not the gesture that was running when the source was added, reaches
    // the target.
    EXPECT_TRUE(target.IsCapturing());
}

TEST_F(MultipleCaptureParamLinkTest, EnablingForwardsARunningGestureThenTransfers)
{
    CCaptureParam& source = MakeParam(3.0f);
    CCaptureParam& target = MakeParam(0.0f);
    link.AddSource(&source);
    link.AddTarget(&target);
    source.BeginCapture();
    bool capturingAtWrite = false;
    // The callback records whether the target was capturing at the moment of its single write.
    // This shows that enabling forwards the running begin before transferring 3.
    CEventCounter written(target.GetValueChangedEvent(), [&] { capturingAtWrite = target.IsCapturing(); });
    link.Enable(true);
    EXPECT_EQ(written.Count(), 1);
    EXPECT_TRUE(capturingAtWrite);
}

TEST_F(MultipleCaptureParamLinkTest, DisconnectDropsEverythingButKeepsTheEnabledState)
{
    CCaptureParam& source = MakeParam(3.0f);
    CCaptureParam& target = MakeParam(0.0f);
    link.AddSource(&source);
    link.AddTarget(&target);
    link.Enable(true);
    link.Disconnect();
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_TRUE(link.GetSources().empty());
    EXPECT_TRUE(link.GetTargets().empty());
    source.SetValue(9.0f);
    // The target keeps the 3 written on enable, because the disconnected link no longer hears the
    // source.
    EXPECT_EQ(target.GetValue(), 3.0f);
}

TEST(MultipleCaptureCurveLinkTest, TargetsReceiveTheSumOfTheSources)
{
    CCaptureCurve first;
    CCaptureCurve second;
    CCaptureCurve target;
    first.SetValue(Math::CConstantFunction(2.0f));
    second.SetValue(Math::CConstantFunction(3.0f));
    CMultipleCaptureCurveLink link;
    link.AddTarget(&target);
    link.Enable(true);
    // With no sources, the sum evaluates to 0.
    EXPECT_EQ(target.GetValue().Evaluate(1.0f), 0.0f);

    link.AddSource(&first);
    link.AddSource(&second);
    // 2 + 3 gives 5. After the switch to product, 2 × 3 gives 6. Once first becomes 4, 4 × 3 gives
    // 12.
    EXPECT_EQ(target.GetValue().Evaluate(1.0f), 5.0f);

    // The target keeps its own copy: changing a source afterwards reaches it only through the link.
    Math::TFunctionsOperation<&Math::FunctionsLibrary::Product> product;
    link.SetMuxFunction(product);
    EXPECT_EQ(target.GetValue().Evaluate(1.0f), 6.0f);
    first.SetValue(Math::CConstantFunction(4.0f));
    EXPECT_EQ(target.GetValue().Evaluate(1.0f), 12.0f);
}

TEST(MultipleCaptureStringLinkTest, JoinsTheSourceTextsWithTheSeparator)
{
    CCaptureString a;
    CCaptureString b;
    CCaptureString target;
    a.SetValue("a");
    b.SetValue("b");
    CMultipleCaptureStringLink link;
    link.SetSeparator(", ");
    link.AddSource(&a);
    link.AddTarget(&target);
    link.Enable(true);
    // With a single source the separator does not appear. Adding b rewrites the target to "a, b",
    // and a new separator rewrites it at once.
    EXPECT_STREQ(target.GetValue(), "a");
    link.AddSource(&b);
    EXPECT_STREQ(target.GetValue(), "a, b");
    link.SetSeparator("+");
    EXPECT_STREQ(target.GetValue(), "a+b");
}

// A source that is also a target receives the joined text too, without echoing back.
TEST(MultipleCaptureStringLinkTest, ASourceThatIsATargetReceivesTheJoinedText)
{
    CCaptureString a;
    CCaptureString b;
    a.SetValue("x");
    b.SetValue("y");
    CMultipleCaptureStringLink link;
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddTarget(&a);
    link.Enable(true);
    // Enabling joins x and y into a. When b becomes z, the link joins a's current "xy" with "z" to
    // give "xyz", and that write into a does not trigger another join.
    EXPECT_STREQ(a.GetValue(), "xy");
    b.SetValue("z");
    EXPECT_STREQ(a.GetValue(), "xyz");
}

} // namespace
} // namespace Orvik::DataModel::Objects
