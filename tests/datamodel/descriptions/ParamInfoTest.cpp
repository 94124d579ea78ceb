/*
 * Checks CParamInfo, the parameter description with type, name, unit, comment, range, default and
 * a value-to-text converter, plus CSurfaceInfo built from three such axes. Number setters notify
 * only on a real change and ignore NaN. Text setters notify every time and keep null as null. A
 * flag marks the converter as owned or borrowed. Copies own a clone of the source's converter, and
 * a missing converter is replaced by one chosen from the type. CopyFrom raises exactly one event.
 */
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::ConvertText;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ParamInfoTest, NumberSettersNotifyOnlyChanges)
{
    CParamInfo info;
    CEventCounter changed(info.GetChangedEvent());
    info.SetMin(5.0f);
    info.SetMin(5.0f);
    EXPECT_EQ(changed.Count(), 1);
    // NaN is ignored: the min stays 5 and nothing fires.
    info.SetMin(kNaN);
    EXPECT_EQ(info.GetMin(), 5.0f);
    info.SetMax(kNaN);
    info.SetDefault(kNaN);
    EXPECT_EQ(changed.Count(), 1);
    info.SetMax(10.0f);
    info.SetDefault(7.0f);
    info.SetType(kParamTypeInt);
    info.SetType(kParamTypeInt);
    // The repeated SetType is silent, so max, default and type add three events, four in all.
    EXPECT_EQ(changed.Count(), 4);
    EXPECT_EQ(info.GetMax(), 10.0f);
    EXPECT_EQ(info.GetDefault(), 7.0f);
    EXPECT_EQ(info.GetType(), kParamTypeInt);
}

TEST(ParamInfoTest, TextSettersNotifyEveryTimeAndKeepNull)
{
    CParamInfo info(kParamTypeFloat, "Rate", "Hz", nullptr);
    EXPECT_EQ(info.GetComment(), nullptr);
    CEventCounter changed(info.GetChangedEvent());
    // Equal texts still notify, and a null comment stays null.
    info.SetName("Rate");
    info.SetUnit("Hz");
    info.SetComment(nullptr);
    EXPECT_EQ(changed.Count(), 3);
    info.SetUnit(nullptr);
    EXPECT_EQ(info.GetUnit(), nullptr);
    EXPECT_STREQ(info.GetName(), "Rate");
}

TEST(ParamInfoTest, DefaultConverterFollowsTheType)
{
    struct Case
    {
        int type;
        const char* expected;
    };
    // Bool, int and the int-like type round 2.6 to 3. Float and the unknown type 7 print two
    // decimals.
    const Case cases[] = {{kParamTypeBool, "3"},
                          {kParamTypeInt, "3"},
                          {kParamTypeFloat, "2.60"},
                          {kParamTypeIntLike, "3"},
                          {7, "2.60"}};
    for (const Case& c : cases)
    {
        // No converter is passed, so the description builds one from the type.
        CParamInfo info(c.type, "", "", "", nullptr, 0, 1, 0, 0);
        ASSERT_NE(info.GetValueToText(), nullptr);
        EXPECT_EQ(ConvertText(*info.GetValueToText(), 2.6f), c.expected) << "type " << c.type;
    }
}

TEST(ParamInfoTest, CopyFromNotifiesOnceEvenWithoutDifference)
{
    CParamInfo source(kParamTypeInt, "Voices", "", "number of voices", new CEnumToText("one;two;three", 1), 1,
                      3, 2, 1);
    CParamInfo target(source);
    CEventCounter changed(target.GetChangedEvent());
    // Copying identical content still notifies once.
    target.CopyFrom(source);
    EXPECT_EQ(changed.Count(), 1);

    CParamInfo other;
    std::string seen;
    CEventCounter otherChanged(other.GetChangedEvent(),
                               [&] { seen = ConvertText(*other.GetValueToText(), 3); });
    other.CopyFrom(source);
    EXPECT_EQ(otherChanged.Count(), 1);
    EXPECT_EQ(seen, "three");
    EXPECT_EQ(other.GetType(), kParamTypeInt);
    EXPECT_EQ(other.GetMin(), 1.0f);
    EXPECT_EQ(other.GetMax(), 3.0f);
    EXPECT_EQ(other.GetDefault(), 2.0f);
    EXPECT_STREQ(other.GetName(), "Voices");
    EXPECT_STREQ(other.GetComment(), "number of voices");
    // The target owns its own converter, not the source's.
    EXPECT_NE(other.GetValueToText(), source.GetValueToText());
}

TEST(ParamInfoTest, CopyFromItselfIsSafe)
{
    CParamInfo info(kParamTypeFloat, "Depth", "%", "amount", nullptr, 0, 100, 50);
    info.CopyFrom(info);
    info = info;
    EXPECT_STREQ(info.GetName(), "Depth");
    EXPECT_STREQ(info.GetUnit(), "%");
    // The default float converter survives the self-copy.
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 12.5f), "12.50");
}

TEST(ParamInfoTest, CopiesOwnAClonedConverter)
{
    CEnumToText borrowed("off;on", 0);
    // With flag 0 the description only borrows the converter. Both copies take clones, so they
    // still work after the original description is deleted.
    auto* info = new CParamInfo(kParamTypeBool, "Bypass", "", "", &borrowed, 0, 1, 0, 0);
    CParamInfo copy(*info);
    CParamInfo fromInterface(static_cast<const IConstParamInfo&>(*info));
    delete info;
    EXPECT_NE(copy.GetValueToText(), &borrowed);
    EXPECT_EQ(ConvertText(*copy.GetValueToText(), 1), "on");
    EXPECT_EQ(ConvertText(*fromInterface.GetValueToText(), 0), "off");
    EXPECT_EQ(ConvertText(borrowed, 1), "on");
}

// A description that reports its destruction through its converter.
class CTrackedConverter : public CEnumToText
{
public:
    // Adds one to the caller's counter on destruction, so the counter must outlive it.
    explicit CTrackedConverter(int& destroyed) : CEnumToText("a;b", 0), m_destroyed(destroyed) {}
    ~CTrackedConverter() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST(ParamInfoTest, SetValueToTextDeletesOnlyOwnedConverters)
{
    int ownedDestroyed = 0;
    int borrowedDestroyed = 0;
    CTrackedConverter borrowed(borrowedDestroyed);
    {
        CParamInfo info;
        CEventCounter changed(info.GetChangedEvent());
        auto* owned = new CTrackedConverter(ownedDestroyed);
        info.SetValueToText(owned, 1);
        // Setting the same owned converter again keeps it alive but still notifies, giving three
        // events for three calls.
        info.SetValueToText(owned, 1);
        EXPECT_EQ(ownedDestroyed, 0);
        // Replacing the owned converter with a borrowed one deletes the owned converter.
        info.SetValueToText(&borrowed, 0);
        EXPECT_EQ(ownedDestroyed, 1);
        EXPECT_EQ(changed.Count(), 3);
        // A null converter falls back to the type default, and the float default prints 1.50.
        info.SetValueToText(nullptr, 0);
        ASSERT_NE(info.GetValueToText(), nullptr);
        EXPECT_EQ(ConvertText(*info.GetValueToText(), 1.5f), "1.50");
    }
    EXPECT_EQ(borrowedDestroyed, 0);
}

// A read-only description without converter, as only a foreign implementation could offer.
class CBareParamInfo : public IConstParamInfo
{
public:
    const char* GetName() const override { return "bare"; }
    const char* GetComment() const override { return nullptr; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    int GetType() const override { return kParamTypeInt; }
    const char* GetUnit() const override { return nullptr; }
    // Offers no converter at all.
    const IParamValueToText* GetValueToText() const override { return nullptr; }
    float GetMin() const override { return 0; }
    float GetDefault() const override { return 0; }
    float GetMax() const override { return 1; }

private:
    Core::CEventProvider m_changed;
};

TEST(ParamInfoTest, SourceWithoutConverterGivesTheDefaultOne)
{
    CBareParamInfo bare;
    CParamInfo copied(bare);
    CParamInfo target;
    target.CopyFrom(bare);
    // Both copy paths supply the int default, which rounds 0.6 to 1.
    EXPECT_EQ(ConvertText(*copied.GetValueToText(), 0.6f), "1");
    EXPECT_EQ(ConvertText(*target.GetValueToText(), 0.6f), "1");
}

TEST(SurfaceInfoTest, AxisChangesReachTheSurfaceEvent)
{
    CSurfaceInfo surface("Spread", nullptr);
    CEventCounter changed(surface.GetChangedEvent());
    CParamInfo axis(kParamTypeFloat, "Time", "ms", "", nullptr, 0, 10, 5);
    surface.SetXInfo(axis);
    surface.SetYInfo(axis);
    surface.SetZInfo(axis);
    // Each axis set raises one surface event. The name and comment setters add two more below.
    EXPECT_EQ(changed.Count(), 3);
    EXPECT_STREQ(surface.GetZInfo().GetUnit(), "ms");
    surface.SetName("Width");
    surface.SetComment(nullptr);
    EXPECT_EQ(changed.Count(), 5);
    // A null comment stays null.
    EXPECT_EQ(surface.GetComment(), nullptr);
    const CSurfaceInfo& readOnly = surface;
    EXPECT_EQ(readOnly.GetXInfo().GetMax(), 10.0f);
}

} // namespace
} // namespace Orvik::DataModel::Objects
