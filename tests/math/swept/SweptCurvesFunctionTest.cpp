/*
 * Tests a function of a time offset and x that keeps a ring of curve snapshots stamped with times
 * and blends the two snapshots around the target time. Outside that history it answers with a
 * default curve. SetPointsCount must come before AddCurve, because a new object refuses every
 * snapshot, and calling it also drops the history. The tests cover interpolation, ownership of
 * cloned curves counted through CCountedFunction, cloning and XML round trips, the typed layout of
 * stored slots, and the state that a refused or partial stream leaves behind.
 */
#include "math/swept/SweptCurvesFunction.h"
#include "math/composites/FunctionsCombination.h"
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

// f(x) = factor * x.
CFunctionsCombination Scaled(float factor)
{
    // Scaled(2) evaluated at x = 4 gives 8, which is the value the interpolation test reads at its
    // newest snapshot.
    return CFunctionsCombination(new CConstantFunction(factor),
                                 TFunction<&FL::Identity>::GetInstance()->Clone(),
                                 TBinaryFunction<&FL::Product>::GetInstance()->Clone(), true);
}

TEST(SweptCurvesFunctionTest, InterpolatesBetweenSnapshots)
{
    CSweptCurvesFunction curves;
    curves.SetDefaultCurve(CConstantFunction(-1.0f));
    curves.SetPointsCount(4);
    // Capacity is set but there is no snapshot yet, so every offset answers with the default
    // curve, here -1.
    EXPECT_EQ(curves.Evaluate(0.0f, 4.0f), -1.0f);
    EXPECT_TRUE(curves.AddCurve(Scaled(1.0f), 1.0f));
    EXPECT_TRUE(curves.AddCurve(Scaled(2.0f), 2.0f));
    // A snapshot whose time is not later than the newest one is refused, so stored times only
    // increase.
    EXPECT_FALSE(curves.AddCurve(Scaled(3.0f), 2.0f));
    // An offset of -0.5 from the newest time 2 targets 1.5, halfway between Scaled(1)(4) = 4 and
    // Scaled(2)(4) = 8, giving 6.
    EXPECT_EQ(curves.Evaluate(-0.5f, 4.0f), 6.0f);
    EXPECT_EQ(curves.Evaluate(0.0f, 4.0f), 8.0f);
    // Positive offsets clamp to the newest snapshot.
    EXPECT_EQ(curves.Evaluate(3.0f, 4.0f), 8.0f);
    // Offset -1 lands exactly on the oldest snapshot's time, which the history does not answer, so
    // the default gives -1.
    EXPECT_EQ(curves.Evaluate(-1.0f, 4.0f), -1.0f);
    // Time 1.75 weights the snapshots 0.25 and 0.75, so at x = 2 the result is 0.25 * 2 + 0.75 * 4
    // = 3.5.
    EXPECT_EQ(curves.Evaluate(-0.25f, 2.0f), 3.5f);
}

TEST(SweptCurvesFunctionTest, NewObjectAnswersWithTheConstantZero)
{
    CSweptCurvesFunction curves;
    EXPECT_EQ(curves.Evaluate(-1.0f, 3.0f), 0.0f);
    EXPECT_EQ(curves.Evaluate(0.0f, 3.0f), 0.0f);
    // Without SetPointsCount there is no capacity, so even the first snapshot is refused.
    EXPECT_FALSE(curves.AddCurve(Scaled(1.0f), 1.0f));
}

TEST(SweptCurvesFunctionTest, OwnsClonesOfWhatItIsGiven)
{
    // Counts are taken relative to the live objects at entry, so leftovers from other tests do not
    // matter.
    const int alive = CCountedFunction::s_alive;
    {
        CSweptCurvesFunction curves;
        curves.SetPointsCount(2);
        const CCountedFunction curve(1.0f);
        curves.AddCurve(curve, 1.0f);
        curves.AddCurve(curve, 2.0f);
        // Three objects are live: the local curve plus one clone for each stored snapshot.
        EXPECT_EQ(CCountedFunction::s_alive, alive + 3);
        // A full ring deletes the snapshot it replaces.
        curves.AddCurve(curve, 3.0f);
        EXPECT_EQ(CCountedFunction::s_alive, alive + 3);
        curves.SetDefaultCurve(curve);
        // The default is cloned as well, which makes a fourth.
        EXPECT_EQ(CCountedFunction::s_alive, alive + 4);
        // Replacing the default deletes the previous one.
        curves.SetDefaultCurve(CCountedFunction(5.0f));
        // Offset -5 lies before every snapshot, so the default built from 5 answers here.
        EXPECT_EQ(curves.Evaluate(-5.0f, 1.0f), 6.0f);
        std::unique_ptr<IBinaryFunction> clone(curves.Clone());
        // The clone copies both snapshots and the default, so 4 + 3 = 7.
        EXPECT_EQ(CCountedFunction::s_alive, alive + 7);
        clone.reset();
        curves.SetPointsCount(4);
        // Resizing drops both snapshots and leaves the local curve and the default.
        EXPECT_EQ(CCountedFunction::s_alive, alive + 2);
    }
    // Leaving the scope frees the default together with the object and the local curve.
    EXPECT_EQ(CCountedFunction::s_alive, alive);
}

TEST(SweptCurvesFunctionTest, CloneAndRoundTripEvaluateLikeTheOriginal)
{
    CSweptCurvesFunction curves;
    curves.SetDuration(2.0f);
    curves.SetDefaultCurve(TFunction<&FL::Cos>());
    curves.SetPointsCount(4);
    // Six snapshots at times 0.5 to 3 go into capacity 4 and wrap the ring, so the copies must
    // also reproduce the wrapped write position.
    for (int i = 1; i <= 6; ++i)
        curves.AddCurve(Scaled(static_cast<float>(i)), 0.5f * static_cast<float>(i));

    std::unique_ptr<IBinaryFunction> clone(curves.Clone());
    const auto copy = Testing::RoundTrip<IBinaryFunction>(curves);
    ASSERT_NE(copy, nullptr);
    // Matching XML shows that the object read back writes every stored field just as the source
    // does.
    EXPECT_EQ(Testing::WriteTypedXml(copy.get()), Testing::WriteTypedXml(&curves));
    // The 0.125 step is exact in float, so the loop reaches 0.5. Offsets down to -2 reach time 1,
    // which is before the oldest kept snapshot at 1.5.
    for (float t = -2.0f; t <= 0.5f; t += 0.125f)
    {
        for (float x : {-1.0f, 0.0f, 2.5f})
        {
            EXPECT_EQ(clone->Evaluate(t, x), curves.Evaluate(t, x)) << t << ", " << x;
            EXPECT_EQ(copy->Evaluate(t, x), curves.Evaluate(t, x)) << t << ", " << x;
        }
    }
}

TEST(SweptCurvesFunctionTest, StoresEmptySlotsAsNullAndTheDefaultAsATypedObject)
{
    CSweptCurvesFunction curves;
    curves.SetPointsCount(2);
    // With capacity 2 and one snapshot, slot 0 holds the Abs curve and slot 1 stays empty.
    curves.AddCurve(TFunction<&FL::Abs>(), 1.0f);
    const std::string text = Testing::WriteTypedXml(&curves);
    EXPECT_NE(text.find(std::string("<value0><isNull>0</isNull><type>") + TFunction<&FL::Abs>::s_classId),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<value1><isNull>1</isNull></value1>"), std::string::npos) << text;
    // Nothing set the default, so what is written is the default of a new object, stored as a
    // CConstantFunction.
    EXPECT_NE(text.find(std::string("<defaultValue><isNull>0</isNull><type>") + CConstantFunction::s_classId),
              std::string::npos)
        << text;
}

TEST(SweptCurvesFunctionTest, RefusedOrIncompleteStreamsLeaveAUsableDefault)
{
    CSweptCurvesFunction source;
    source.SetDefaultCurve(CConstantFunction(2.0f));
    source.SetPointsCount(2);
    source.AddCurve(Scaled(1.0f), 1.0f);
    source.AddCurve(Scaled(3.0f), 2.0f);
    // text is the full typed document, and each case below edits a copy of it.
    std::string text = Testing::WriteTypedXml(&source);

    // Without its default the history still reads; the default becomes the constant 0.
    std::string withoutDefault = text;
    const auto begin = withoutDefault.find("<defaultValue>");
    const auto end = withoutDefault.find("</defaultValue>") + std::string("</defaultValue>").size();
    // The whole default element is removed, closing tag included.
    withoutDefault.erase(begin, end - begin);
    const auto document = Testing::ParseXml(withoutDefault);
    Serialization::TRuntimeDeSerializer<IBinaryFunction> typed;
    // The typed reader reports failure and hands back no object, even though the history itself
    // reads.
    EXPECT_FALSE(document->ReadObject("object", typed));
    EXPECT_EQ(typed.GetObject(), nullptr);

    // A ring whose mask does not fit its arrays is refused.
    std::string badMask = text;
    badMask.replace(badMask.find("<mask>1</mask>"), 14, "<mask>3</mask>");
    bool read = true;
    EXPECT_EQ(Testing::ReadTypedXml<IBinaryFunction>(badMask, read), nullptr);
    EXPECT_FALSE(read);

    // Read directly, the refused object answers 0 everywhere and the partly read one keeps its history.
    const auto content = [](const std::string& whole)
    {
        // Cuts between the first <content> and the last </content> to get the object's own items,
        // then wraps them in a root so DeSerialize can read them directly.
        const auto from = whole.find("<content>") + std::string("<content>").size();
        const auto to = whole.rfind("</content>");
        return "<root>" + whole.substr(from, to - from) + "</root>";
    };
    CSweptCurvesFunction refused;
    refused.SetDefaultCurve(CConstantFunction(9.0f));
    EXPECT_FALSE(refused.DeSerialize(*Testing::ParseXml(content(badMask))));
    // The refused read discards the default of 9 set before it and answers with the constant 0.
    EXPECT_EQ(refused.Evaluate(-0.5f, 2.0f), 0.0f);
    EXPECT_EQ(refused.Evaluate(0.0f, 2.0f), 0.0f);

    CSweptCurvesFunction partial;
    EXPECT_FALSE(partial.DeSerialize(*Testing::ParseXml(content(withoutDefault))));
    // The partial read keeps both snapshots: at x = 2 the newest one, Scaled(3), gives 6, and time
    // 1.5 blends 2 and 6 into 4.
    EXPECT_EQ(partial.Evaluate(0.0f, 2.0f), 6.0f);
    EXPECT_EQ(partial.Evaluate(-0.5f, 2.0f), 4.0f);
    // Offset -1 hits the oldest time, so the default answers; because its item was missing, that
    // default is the constant 0.
    EXPECT_EQ(partial.Evaluate(-1.0f, 2.0f), 0.0f);
}

} // namespace
} // namespace Orvik::Math
