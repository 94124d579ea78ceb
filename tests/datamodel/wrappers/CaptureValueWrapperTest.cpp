/*
 * Tests TCaptureValueWrapper and its read-only form against COwner, an object with plain getters
 * and setters and three optional event providers. A wrapper reads and writes the owner's typed
 * values as floats and converts them with truncation and saturation. When the owner's events are
 * given, it relays them; when they are not, it notifies its own writes and keeps its own capture
 * gesture. After Disconnect it reads its info's default and reaches the owner no more, so the
 * owner may then be destroyed first.
 */
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "core/events/MTEventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "tests/datamodel/support/CountingEventProvider.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace Orvik::DataModel
{
namespace
{

using Objects::CParamInfo;
using Objects::CStringInfo;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using Testing::CEventCounter;

enum class EShape
{
    kSine,
    kTriangle,
    kSquare
};

// An owner with properties of every kind; its events are optional per test.
class COwner
{
public:
    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }
    int GetCount() const { return count; }
    // Notifies on every write, even an equal one, unlike SetLevel.
    void SetCount(int value)
    {
        count = value;
        valueChanged.Notify();
    }
    EShape GetShape() const { return shape; }
    // Casts without a check, so a number outside the enumeration, such as -1, is stored as it is.
    void SetShape(int value) { shape = static_cast<EShape>(value); }
    float GetLevel() const { return level; }
    // Notifies real changes only, which lets the tests tell a relayed owner notification from the
    // wrapper's own.
    void SetLevel(float value)
    {
        if (value == level)
            return;
        level = value;
        valueChanged.Notify();
    }
    const char* GetLabel() const { return "label"; }
    // Begin and End count their calls, so a test can see whether the wrapper reached the owner's
    // members.
    void Begin()
    {
        ++begins;
        beginCapture.Notify();
    }
    void End()
    {
        ++ends;
        endCapture.Notify();
    }

    bool flag = false;
    int count = 0;
    EShape shape = EShape::kSine;
    float level = 0.0f;
    int begins = 0;
    int ends = 0;
    Core::CEventProvider valueChanged;
    Core::CEventProvider beginCapture;
    Core::CEventProvider endCapture;
};

// T is the getter's result and TSet the setter's argument; they differ only for the enumeration.
template <class T, class TSet>
using TParamWrapper =
    TCaptureValueWrapper<COwner, IConstParamInfo, CParamInfo, T, TSet, Core::CEventProvider>;

TEST(CaptureValueWrapperTest, ConvertsTheOwnersValues)
{
    COwner owner;
    // After the owner come the getter, the setter, the begin and end members, then the value,
    // begin and end event providers; nullptr means none.
    TParamWrapper<bool, bool> flag(&owner, &COwner::GetFlag, &COwner::SetFlag, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    TParamWrapper<int, int> count(&owner, &COwner::GetCount, &COwner::SetCount, nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
    TParamWrapper<EShape, int> shape(&owner, &COwner::GetShape, &COwner::SetShape, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float set;
        bool flag;
        int count;
    };
    // Traced: -0.0 equals zero, so it gives false and 0. -2.7 truncates toward zero to -2, and any
    // nonzero gives true. NaN gives false and 0. 3e9 and 2147483648 (INT_MAX + 1) saturate at
    // INT_MAX, and -3e9 saturates at INT_MIN.
    const Case cases[] = {
        {0.0f, false, 0},
        {-0.0f, false, 0},
        {0.4f, true, 0},
        {-2.7f, true, -2},
        {nan, false, 0},
        {3e9f, true, 2147483647},
        {-3e9f, true, -2147483647 - 1},
        {2147483648.0f, true, 2147483647},
    };
    for (const Case& c : cases)
    {
        flag.SetValue(c.set);
        count.SetValue(c.set);
        EXPECT_EQ(owner.flag, c.flag) << c.set;
        EXPECT_EQ(owner.count, c.count) << c.set;
        // Reading converts back: the flag reads as 1 or 0, and the stored int as a float.
        EXPECT_EQ(flag.GetValue(), c.flag ? 1.0f : 0.0f);
        EXPECT_EQ(count.GetValue(), static_cast<float>(c.count));
    }

    // 2.9 truncates to 2, which is kSquare.
    shape.SetValue(2.9f);
    EXPECT_EQ(owner.shape, EShape::kSquare);
    EXPECT_EQ(shape.GetValue(), 2.0f);
    // An enumeration never reads negative: a stored -1 reads as the unsigned 32-bit number.
    shape.SetValue(-1.5f);
    EXPECT_EQ(static_cast<int>(owner.shape), -1);
    EXPECT_EQ(shape.GetValue(), 4294967295.0f);
}

TEST(CaptureValueWrapperTest, NotifiesItselfOnlyWithoutOwnerEvent)
{
    COwner owner;
    TParamWrapper<float, float> silent(&owner, &COwner::GetLevel, &COwner::SetLevel, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    TParamWrapper<float, float> relayed(&owner, &COwner::GetLevel, &COwner::SetLevel, nullptr, nullptr,
                                        &owner.valueChanged, nullptr, nullptr);
    // silent has no owner event, so it notifies each of its own writes; relayed hears only the
    // owner.
    CEventCounter silentChanged(silent.GetValueChangedEvent());
    CEventCounter relayedChanged(relayed.GetValueChangedEvent());

    silent.SetValue(0.5f);
    silent.SetValue(0.5f);
    // relayed counted 1 because the first write changed the level and the owner notified; the
    // equal second write was silent in the owner.
    EXPECT_EQ(silentChanged.Count(), 2);
    EXPECT_EQ(relayedChanged.Count(), 1);

    // An equal write makes the owner silent, and a wrapper that has an owner event adds no
    // notification of its own.
    relayed.SetValue(0.5f);
    EXPECT_EQ(relayedChanged.Count(), 1);
    relayed.SetValue(0.75f);
    EXPECT_EQ(relayedChanged.Count(), 2);
    EXPECT_EQ(relayed.GetValue(), 0.75f);
    // No range is enforced.
    relayed.SetValue(-40.0f);
    EXPECT_EQ(owner.level, -40.0f);
}

TEST(CaptureValueWrapperTest, GestureGoesThroughTheOwner)
{
    COwner owner;
    TParamWrapper<float, float> wrapper(&owner, &COwner::GetLevel, &COwner::SetLevel, &COwner::Begin,
                                        &COwner::End, &owner.valueChanged, &owner.beginCapture,
                                        &owner.endCapture);
    // Both probes record IsCapturing at the moment each notification arrives.
    std::vector<bool> capturingSeen;
    CEventCounter begin(wrapper.GetBeginCaptureEvent(),
                        [&] { capturingSeen.push_back(wrapper.IsCapturing()); });
    CEventCounter end(wrapper.GetEndCaptureEvent(), [&] { capturingSeen.push_back(wrapper.IsCapturing()); });

    wrapper.BeginCapture();
    EXPECT_EQ(owner.begins, 1);
    EXPECT_TRUE(wrapper.IsCapturing());
    // Every owner notification is relayed, without looking at the state.
    owner.Begin();
    EXPECT_EQ(begin.Count(), 2);
    wrapper.EndCapture();
    EXPECT_EQ(owner.ends, 1);
    EXPECT_EQ(end.Count(), 1);
    // The state is already on inside both begin notifications and already off inside the end one,
    // so a listener may query it from its handler.
    EXPECT_EQ(capturingSeen, (std::vector<bool>{true, true, false}));
}

TEST(CaptureValueWrapperTest, GestureKeptByTheWrapperWhenTheOwnerHasNoEvent)
{
    COwner owner;
    // withMembers has no events, so it calls Begin on every request (begins 2) but announces only
    // the first begin and the first end of its own gesture.
    TParamWrapper<float, float> withMembers(&owner, &COwner::GetLevel, &COwner::SetLevel, &COwner::Begin,
                                            &COwner::End, nullptr, nullptr, nullptr);
    // withoutMembers has no members to call, so its BeginCapture leaves owner.begins at 2.
    TParamWrapper<float, float> withoutMembers(&owner, &COwner::GetLevel, &COwner::SetLevel, nullptr, nullptr,
                                               nullptr, &owner.beginCapture, &owner.endCapture);
    CEventCounter begin(withMembers.GetBeginCaptureEvent());
    CEventCounter end(withMembers.GetEndCaptureEvent());
    withMembers.BeginCapture();
    withMembers.BeginCapture();
    EXPECT_EQ(owner.begins, 2);
    EXPECT_EQ(begin.Count(), 1);
    withMembers.EndCapture();
    withMembers.EndCapture();
    EXPECT_EQ(end.Count(), 1);
    EXPECT_FALSE(withMembers.IsCapturing());

    // The owner's events are relayed to the second wrapper, which also keeps its own gesture.
    EXPECT_FALSE(withoutMembers.IsCapturing());
    withoutMembers.BeginCapture();
    EXPECT_TRUE(withoutMembers.IsCapturing());
    EXPECT_EQ(owner.begins, 2);
}

TEST(CaptureValueWrapperTest, DisconnectDetachesForGood)
{
    COwner owner;
    owner.level = 0.3f;
    auto wrapper = std::make_unique<TParamWrapper<float, float>>(
        &owner, &COwner::GetLevel, &COwner::SetLevel, &COwner::Begin, &COwner::End, &owner.valueChanged,
        &owner.beginCapture, &owner.endCapture);
    // Default -12 lies inside the range -60 to 0; after Disconnect it replaces the owner's 0.3 on
    // reads.
    wrapper->GetInfo().CopyFrom(
        CParamInfo(Objects::kParamTypeFloat, "Level", "dB", "", nullptr, -60, 0, -12));
    CEventCounter changed(wrapper->GetValueChangedEvent());
    CEventCounter begin(wrapper->GetBeginCaptureEvent());
    CEventCounter end(wrapper->GetEndCaptureEvent());
    wrapper->BeginCapture();
    ASSERT_TRUE(wrapper->IsCapturing());

    // Disconnect ends the open gesture silently: the end count stays 0.
    wrapper->Disconnect();
    EXPECT_FALSE(wrapper->IsCapturing());
    EXPECT_EQ(end.Count(), 0);
    EXPECT_EQ(wrapper->GetValue(), -12.0f);
    // Owner notifications are no longer relayed: changed stays 0, and begin keeps only the 1 from
    // the earlier BeginCapture.
    owner.SetLevel(0.9f);
    owner.Begin();
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_EQ(begin.Count(), 1);

    // The write leaves the owner at 0.9 yet notifies once; the gesture after it never reaches
    // Begin (begins stays 2) and is announced by the wrapper itself.
    wrapper->SetValue(0.1f);
    EXPECT_EQ(owner.level, 0.9f);
    EXPECT_EQ(changed.Count(), 1);
    wrapper->BeginCapture();
    wrapper->EndCapture();
    EXPECT_EQ(owner.begins, 2);
    EXPECT_EQ(begin.Count(), 2);
    EXPECT_EQ(end.Count(), 1);

    // The owner may go first once the wrapper is disconnected.
    auto lateOwner = std::make_unique<COwner>();
    // Disconnected before the owner goes, the late wrapper's destructor must not touch the freed
    // owner's event.
    TParamWrapper<float, float> late(lateOwner.get(), &COwner::GetLevel, &COwner::SetLevel, nullptr, nullptr,
                                     &lateOwner->valueChanged, nullptr, nullptr);
    late.Disconnect();
    lateOwner.reset();
}

TEST(CaptureValueWrapperTest, DestructionLeavesTheOwnersEvents)
{
    COwner owner;
    // The counting providers forward to the owner's events and are handed to the wrapper in their
    // place, so its attached listeners can be counted.
    Testing::CCountingEventProvider valueChanged(&owner.valueChanged);
    Testing::CCountingEventProvider beginCapture(&owner.beginCapture);
    Testing::CCountingEventProvider endCapture(&owner.endCapture);
    {
        TParamWrapper<float, float> wrapper(&owner, &COwner::GetLevel, &COwner::SetLevel, nullptr, nullptr,
                                            &valueChanged, &beginCapture, &endCapture);
        EXPECT_GT(valueChanged.ListenerCount() + beginCapture.ListenerCount() + endCapture.ListenerCount(),
                  0);
    }
    // Every listener the wrapper added is gone; the notifications that follow must reach nothing
    // destroyed.
    EXPECT_EQ(valueChanged.ListenerCount(), 0);
    EXPECT_EQ(beginCapture.ListenerCount(), 0);
    EXPECT_EQ(endCapture.ListenerCount(), 0);
    owner.SetLevel(1.0f);
    owner.Begin();
    owner.End();
}

TEST(CaptureValueWrapperTest, ReadOnlyTextWrapper)
{
    COwner owner;
    using CTextWrapper = TConstCaptureValueWrapper<COwner, IConstStringInfo, CStringInfo, const char*,
                                                   System::CMTEventProvider>;
    CTextWrapper wrapper(&owner, &COwner::GetLabel, nullptr, nullptr, nullptr);
    wrapper.GetInfo().SetDefault("none");
    // Used through the base interface, Disconnect switches GetValue from the owner's "label" to
    // the info default "none".
    TIConstCaptureObjectWrapper<const char*, IConstStringInfo>& object = wrapper;
    EXPECT_STREQ(object.GetValue(), "label");
    object.Disconnect();
    EXPECT_STREQ(object.GetValue(), "none");
    EXPECT_STREQ(object.GetInfo().GetDefault(), "none");
}

TEST(CaptureValueWrapperTest, SeenAsASettableParameter)
{
    COwner owner;
    // Owned and used as a float parameter although the owner holds an int: 4.6 truncates to 4, and
    // the info still reports the float type.
    std::unique_ptr<TICaptureObjectWrapper<float, IConstParamInfo>> wrapper(
        new TParamWrapper<int, int>(&owner, &COwner::GetCount, &COwner::SetCount, nullptr, nullptr,
                                    &owner.valueChanged, nullptr, nullptr));
    TICaptureObject<float, IConstParamInfo>& parameter = *wrapper;
    CEventCounter changed(parameter.GetValueChangedEvent());
    parameter.SetValue(4.6f);
    EXPECT_EQ(owner.count, 4);
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(parameter.GetInfo().GetType(), Objects::kParamTypeFloat);
    // Through the plain ICapture base, the gesture starts although the owner has neither begin
    // member nor begin event.
    Core::ICapture& capture = parameter;
    capture.BeginCapture();
    EXPECT_TRUE(wrapper->IsCapturing());
}

} // namespace
} // namespace Orvik::DataModel
