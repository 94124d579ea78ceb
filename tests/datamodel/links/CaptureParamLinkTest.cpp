/*
 * Checks CCaptureParamLink, the one-way link from a source parameter to a destination. On transfer
 * it may normalize both ranges, reverse, shape by a value curve, pass through an optional mapping
 * function and clamp. The tests cover that mapping, relative mode and trigger-on-modify. They also
 * cover option setters that transfer while disabled, and ownership of the mapping function. Two
 * cycle tests close the file. In the first, the parameters' events cut a loop of two links, and in
 * the second, events that re-enter are bounded only by the links' own nesting limit.
 */
#include "datamodel/links/CaptureParamLink.h"

#include "datamodel/capture/CaptureParam.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::SetUpParam;

// f(x) = a x + b, as a formula would give.
class CLinearFunction : public Math::IFunction
{
public:
    // A plain linear function used as a link mapping, so the test knows exactly what the mapping
    // adds.
    CLinearFunction(float a, float b) : m_a(a), m_b(b) {}
    bool Serialize(Serialization::IWriteDataStream& /*stream*/) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream& /*stream*/) override { return true; }
    const char* GetClassId() const override { return "test.linear"; }
    float Evaluate(float x) const override { return m_a * x + m_b; }
    IFunction* Clone() const override { return new CLinearFunction(m_a, m_b); }

private:
    float m_a;
    float m_b;
};

TEST(CaptureParamLinkTest, MapsThroughRangesAndReverse)
{
    struct Case
    {
        bool normalized;
        bool reverse;
        float sourceMin, sourceMax, destinationMin, destinationMax;
        float sourceValue;
        float expected;
    };
    // Normalized, 5 of 0..10 is 0.5, which gives 150 in 100..200, either way round. Reversed, 2 is
    // 0.2, which flips to 0.8 and gives 180. Plain reverse reflects within the destination's
    // range, 10 + 20 - 12 = 18. Plain forward copies 12 unchanged.
    const Case cases[] = {
        {true, false, 0, 10, 100, 200, 5, 150}, {true, true, 0, 10, 100, 200, 5, 150},
        {true, true, 0, 10, 100, 200, 2, 180},  {false, true, 0, 1, 0, 1, 0.25f, 0.75f},
        {false, true, 0, 20, 10, 20, 12, 18},   {false, false, 0, 20, 10, 20, 12, 12},
    };
    for (const Case& c : cases)
    {
        CCaptureParam source;
        CCaptureParam destination;
        SetUpParam(source, c.sourceMin, c.sourceMax, c.sourceValue);
        SetUpParam(destination, c.destinationMin, c.destinationMax, c.destinationMin);
        CCaptureParamLink link(&source, &destination);
        link.SetNormalized(c.normalized);
        link.SetReverse(c.reverse);
        link.Enable(true);
        EXPECT_FLOAT_EQ(destination.GetValue(), c.expected)
            << "normalized " << c.normalized << " reverse " << c.reverse << " value " << c.sourceValue;
    }
}

TEST(CaptureParamLinkTest, NormalisedMappingStaysWithinTheDestinationRange)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 8.0f);
    SetUpParam(destination, 0.0f, 1000.0f, 0.0f);
    std::vector<float> written;
    // Every written value is recorded, so the check can look at the first transfer itself.
    CEventCounter counter(destination.GetValueChangedEvent(),
                          [&] { written.push_back(destination.GetValue()); });
    CCaptureParamLink link(&source, &destination);
    link.SetNormalized(true);
    // Passing 1 hands the function to the link; the ownership test below shows a 0 leaves it with
    // the caller.
    link.SetMapping(new CLinearFunction(2.0f, 0.0f), 1);
    link.Enable(true);
    // 0.8 doubled is 1.6, clamped to 1 before it is placed in the destination's range.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 1000.0f);
    source.SetValue(2.0f);
    // 2 of 10 is 0.2, doubled to 0.4, which gives 400 of 1000.
    EXPECT_FLOAT_EQ(destination.GetValue(), 400.0f);
}

TEST(CaptureParamLinkTest, ValueCurveShapesTheNormalisedValue)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 5.0f);
    SetUpParam(destination, 0.0f, 100.0f, 0.0f);
    CCaptureParamLink link(&source, &destination);
    link.SetNormalized(true);
    link.Enable(true);
    // Each curve change on an enabled link retransfers 0.5: squared 0.25 gives 25, square-rooted
    // about 0.7071 gives 70.71, and linear gives 50.
    link.SetValueCurve(kValueCurveSquare);
    EXPECT_FLOAT_EQ(destination.GetValue(), 25.0f);
    link.SetValueCurve(kValueCurveSquareRoot);
    EXPECT_NEAR(destination.GetValue(), 70.710678f, 1e-3f);
    link.SetValueCurve(kValueCurveLinear);
    EXPECT_FLOAT_EQ(destination.GetValue(), 50.0f);
}

TEST(CaptureParamLinkTest, RelativeModeAddsChanges)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 1.0f);
    SetUpParam(destination, 0.0f, 100.0f, 40.0f);
    CCaptureParamLink link(&source, &destination);
    link.SetRelative(true);
    link.Enable(true);
    // Enabling in relative mode writes nothing. The source's step from 1 to 3 then adds 2, giving
    // 42.
    EXPECT_EQ(destination.GetValue(), 40.0f);
    source.SetValue(3.0f);
    EXPECT_EQ(destination.GetValue(), 42.0f);

    // Changes made while disabled are not added later.
    link.Enable(false);
    source.SetValue(9.0f);
    link.Enable(true);
    // Re-enabling neither transfers nor adds the 3-to-9 step made while disabled. The 9-to-8 step
    // then subtracts 1, giving 41.
    EXPECT_EQ(destination.GetValue(), 42.0f);
    source.SetValue(8.0f);
    EXPECT_EQ(destination.GetValue(), 41.0f);

    link.SetRelative(false);
    // Leaving relative mode copies the source's absolute 8.
    EXPECT_EQ(destination.GetValue(), 8.0f);
}

TEST(CaptureParamLinkTest, OptionSettersTransferUnlessTriggeredOnModify)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 4.0f);
    SetUpParam(destination, 0.0f, 10.0f, 0.0f);
    CCaptureParamLink link(&source, &destination);
    // Disabled, yet the option setters write.
    link.SetReverse(true);
    // Even disabled, SetReverse transfers 10 - 4 = 6.
    EXPECT_EQ(destination.GetValue(), 6.0f);

    CCaptureParamLink modifyOnly(&source, &destination);
    modifyOnly.SetTriggerOnModify(true);
    modifyOnly.Enable(true);
    destination.SetValue(0.0f);
    modifyOnly.SetReverse(true);
    modifyOnly.SetNormalized(true);
    modifyOnly.SetValueCurve(kValueCurveSquare);
    // With trigger-on-modify, neither enabling nor the three setters write, so the destination
    // keeps the 0 set just before.
    EXPECT_EQ(destination.GetValue(), 0.0f);
}

TEST(CaptureParamLinkTest, ModifyTriggerIgnoresANotificationOfTheLastSeenValue)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 4.0f);
    SetUpParam(destination, 0.0f, 10.0f, 0.0f);
    CCaptureParamLink link(&source, &destination);
    link.SetTriggerOnModify(true);
    link.Enable(true);
    source.SetValue(5.0f);
    EXPECT_EQ(destination.GetValue(), 5.0f);

    destination.SetValue(1.0f);
    // The source clamps 12 to its maximum and notifies again; its value is still 10 afterwards.
    source.SetValue(10.0f);
    // 10 differs from the last seen 5, so it is copied.
    EXPECT_EQ(destination.GetValue(), 10.0f);
    destination.SetValue(1.0f);
    source.SetValue(12.0f);
    // The source clamps 12 to 10, which equals the last value the link saw, so the link ignores
    // the notification and the destination keeps 1.
    EXPECT_EQ(destination.GetValue(), 1.0f);
}

TEST(CaptureParamLinkTest, OwnedMappingIsReleasedAndSharedOneIsKept)
{
    CCaptureParam source;
    CCaptureParam destination;
    SetUpParam(source, 0.0f, 10.0f, 2.0f);
    SetUpParam(destination, 0.0f, 100.0f, 0.0f);
    CLinearFunction borrowed(3.0f, 0.0f);
    {
        CCaptureParamLink link(&source, &destination);
        link.Enable(true);
        link.SetMapping(new CLinearFunction(10.0f, 1.0f), 1);
        // The owned 10x + 1 maps 2 to 21, and the borrowed 3x maps it to 6.
        EXPECT_EQ(destination.GetValue(), 21.0f);
        link.SetMapping(&borrowed, 0);
        EXPECT_EQ(destination.GetValue(), 6.0f);
        // Replacing the mapping releases the previous one only if the link owned it. This last
        // owned one goes with the link.
        link.SetMapping(new CLinearFunction(1.0f, 1.0f), 1);
    }
    // The borrowed function is still usable after the link is gone.
    EXPECT_EQ(borrowed.Evaluate(1.0f), 3.0f);
}

// Two links that feed each other through x + 1. The parameters' events skip a listener that is already
// running, which cuts the cycle after one round.
TEST(CaptureParamLinkTest, LinksFormingACycleStopAtTheRunningListener)
{
    CCaptureParam first;
    CCaptureParam second;
    SetUpParam(first, 0.0f, 10.0f, 0.0f);
    SetUpParam(second, 0.0f, 10.0f, 0.0f);
    CCaptureParamLink forward(&first, &second);
    CCaptureParamLink backward(&second, &first);
    forward.SetMapping(new CLinearFunction(1.0f, 1.0f), 1);
    backward.SetMapping(new CLinearFunction(1.0f, 1.0f), 1);
    forward.Enable(true);
    backward.Enable(true);

    // forward writes 3 into second, and backward writes 4 into first. forward's listener is still
    // running, so first's event skips it and second stays at 3.
    first.SetValue(2.0f);
    EXPECT_EQ(second.GetValue(), 3.0f);
    EXPECT_EQ(first.GetValue(), 4.0f);
}

// An event that calls every listener on every notification, nested or not.
class CEchoingEvent : public Core::IEventProvider
{
public:
    // Records listeners with no check for duplicates, so a listener added twice is called twice.
    void AddListener(Core::ICommand* listener) override { m_listeners.push_back(listener); }
    void AddListenerRef(Core::ICommand* listener) override { AddListener(listener); }
    // With destroy set, the listener is deleted and the caller's pointer is nulled.
    void RemoveListenerRef(Core::ICommand*& listener, bool destroy) override
    {
        RemoveListener(listener);
        if (destroy)
        {
            delete listener;
            listener = nullptr;
        }
    }
    void RemoveListener(Core::ICommand* listener) override { std::erase(m_listeners, listener); }
    void Notify() const
    {
        // Iterates a copy, so listeners added or removed during a notification cannot invalidate
        // the loop. No running listener is ever skipped.
        const std::vector<Core::ICommand*> listeners = m_listeners;
        for (Core::ICommand* listener : listeners)
            listener->Execute();
    }

private:
    std::vector<Core::ICommand*> m_listeners;
};

// A parameter like the model's (clamping, and notifying again when a value beyond the range is clamped)
// whose value event re-enters running listeners.
class CEchoingParam : public CParamInfo, public virtual TICaptureObject<float, IConstParamInfo>
{
public:
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_value; }
    // The parameter is its own description, so GetMin and GetMax in SetValue read this object.
    CParamInfo& GetInfo() override { return *this; }
    const CParamInfo& GetInfo() const override { return *this; }
    void SetValue(float value) override
    {
        // The value is compared before clamping, so 11 against a stored 10 passes the check, is
        // clamped back to 10 and notifies again.
        if (value == m_value)
            return;
        m_value = std::clamp(value, GetMin(), GetMax());
        m_valueChanged.Notify();
    }
    // Gesture calls do nothing, so only value notifications drive the cycle.
    void BeginCapture() override {}
    void EndCapture() override {}
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return false; }

private:
    float m_value = 0.0f;
    CEchoingEvent m_valueChanged;
    CEchoingEvent m_beginCapture;
    CEchoingEvent m_endCapture;
};

// Without the nesting bound of the links this cycle would recurse until the stack ran out: every write
// lands beyond the range, and each clamped write notifies again.
TEST(CaptureParamLinkTest, LinksFormingACycleSettleEvenOnEventsThatReenter)
{
    CEchoingParam first;
    CEchoingParam second;
    first.SetMax(10.0f);
    second.SetMax(10.0f);
    CCaptureParamLink forward(&first, &second);
    CCaptureParamLink backward(&second, &first);
    forward.SetMapping(new CLinearFunction(1.0f, 1.0f), 1);
    backward.SetMapping(new CLinearFunction(1.0f, 1.0f), 1);
    forward.Enable(true);
    backward.Enable(true);

    // Each round adds 1 until both parameters reach 10. From then on every write of 11 is clamped
    // and notifies again, and only the links' nesting bound stops the recursion, leaving both at
    // 10.
    first.SetValue(2.0f);
    EXPECT_EQ(first.GetValue(), 10.0f);
    EXPECT_EQ(second.GetValue(), 10.0f);

    // The bound counts only nested transfers: the links still work afterwards.
    backward.Enable(false);
    first.SetValue(3.0f);
    // With only forward left, 3 maps to 4, so the bound did not leave the links stuck.
    EXPECT_EQ(second.GetValue(), 4.0f);
}

TEST(CaptureParamLinkTest, ReverseChangeNotifiesOnce)
{
    // A default link has no ends, which is enough to test the reverse flag's event.
    CCaptureParamLink link;
    CEventCounter reverseChanged(link.GetReverseChangedEvent());
    link.SetReverse(true);
    link.SetReverse(true);
    EXPECT_TRUE(link.IsReverse());
    link.SetReverse(false);
    // Setting true twice notified once, and setting false notified again, for a total of two.
    EXPECT_EQ(reverseChanged.Count(), 2);
}

} // namespace
} // namespace Orvik::DataModel::Objects
