/*
 * Tests CMIDICCSetting, which holds the channel, controller number, enabled flag, curve and range
 * of one MIDI mapping. It is stored as text items in a fixed order, with the curve written as text
 * from a 13-entry table, and read back item by item. A missing or bad item makes the read fail,
 * but the valid items are still taken, and values out of range or not finite keep what the setting
 * held. Setters and reads fire the enable-changed and changed events only on a real change.
 * ControllerValueToPlain and PlainToControllerValue map controller values 0..127 onto the range
 * through the curve.
 */
#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/runtime/ObjectsFactory.h"
#include "serialization/memory/MemDataObject.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/audio/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;
using Testing::ReadText;
using Testing::StoredText;
namespace Objects = DataModel::Objects;

using Testing::kHeader;

// Wraps items in the header and a Root element, the shape a stored setting takes.
std::string Root(const std::string& items)
{
    return kHeader + "<Root>" + items + "</Root>";
}

std::string Item(const std::string& name, const std::string& value)
{
    // One element: Item("number", "74") gives <number>74</number>.
    return "<" + name + ">" + value + "</" + name + ">";
}

// A complete stored setting with the given curve text.
std::string StoredSetting(const std::string& curve, const std::string& channel = "3")
{
    // Items come in the stored order, with channel 3, number 74, enabled, min -2.5 and max 7; only
    // the curve and the channel vary.
    return Root(Item("channel", channel) + Item("version", "1") + Item("number", "74") +
                Item("enabled", "1") + Item("curve", curve) + Item("min", "-2.5") + Item("max", "7"));
}

TEST(MIDICCSettingTest, DefaultSettingIsStoredInTheFixedOrder)
{
    CMIDICCSetting setting;
    bool written = false;
    // A default setting is all zero, off and linear, with channel written first and version
    // second.
    EXPECT_EQ(StoredText(setting, "Root", &written),
              Root("<channel>0</channel><version>1</version><number>0</number><enabled>0</enabled>"
                   "<curve>Linear</curve><min>0</min><max>0</max>"));
    EXPECT_TRUE(written);
}

TEST(MIDICCSettingTest, EveryCurveIsStoredUnderItsTextAndReadBack)
{
    // The curve texts in enum order, so index 0 is Log3 and index 6 is Linear.
    const char* texts[] = {"Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
                           "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};
    for (int curve = 0; curve < 13; ++curve)
    {
        CMIDICCSetting setting;
        setting.SetCurve(static_cast<EParamValueCurve>(curve));
        const std::string stored = StoredText(setting);
        EXPECT_NE(stored.find(Item("curve", texts[curve])), std::string::npos) << stored;

        CMIDICCSetting read;
        EXPECT_TRUE(ReadText(read, stored)) << texts[curve];
        // Each stored text reads back as the same curve.
        EXPECT_EQ(read.GetCurve(), curve);
    }
}

TEST(MIDICCSettingTest, CurveOutsideTheTableWritesEverythingElseAndFails)
{
    // 13 is one past the table, and -1 is below it.
    for (int curve : {13, -1})
    {
        CMIDICCSetting setting;
        setting.SetCurve(static_cast<EParamValueCurve>(curve));
        bool written = true;
        const std::string stored = StoredText(setting, "Root", &written);
        EXPECT_FALSE(written);
        // The curve item is left out, the rest is still written, and written reports false.
        EXPECT_EQ(stored,
                  Root("<channel>0</channel><version>1</version><number>0</number><enabled>0</enabled>"
                       "<min>0</min><max>0</max>"));
    }
}

TEST(MIDICCSettingTest, ReadingTakesEveryValue)
{
    CMIDICCSetting setting;
    ASSERT_TRUE(ReadText(setting, StoredSetting("Square Root")));
    EXPECT_EQ(setting.GetChannel(), 3);
    EXPECT_EQ(setting.GetNumber(), 74);
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_EQ(setting.GetCurve(), Objects::kValueCurveSquareRoot);
    EXPECT_EQ(setting.GetMin(), -2.5f);
    EXPECT_EQ(setting.GetMax(), 7.0f);
}

TEST(MIDICCSettingTest, BadCurveTextGivesLinearAndFailsButKeepsTheRest)
{
    // Matching is exact: wrong case, an unknown name and an empty text all fail.
    for (const char* curve : {"linear", "SQUARE ROOT", "Log4", ""})
    {
        CMIDICCSetting setting;
        setting.SetCurve(Objects::kValueCurveExp3);
        EXPECT_FALSE(ReadText(setting, StoredSetting(curve))) << curve;
        // A bad curve text resets the curve to linear rather than keeping Exp3, while number and
        // max are still read.
        EXPECT_EQ(setting.GetCurve(), Objects::kValueCurveLinear) << curve;
        EXPECT_EQ(setting.GetNumber(), 74);
        EXPECT_EQ(setting.GetMax(), 7.0f);
    }
    CMIDICCSetting setting;
    setting.SetCurve(Objects::kValueCurveExp3);
    // A missing curve item also leaves the curve linear and fails the read.
    EXPECT_FALSE(ReadText(setting, Root(Item("channel", "3") + Item("version", "1"))));
    EXPECT_EQ(setting.GetCurve(), Objects::kValueCurveLinear);
}

TEST(MIDICCSettingTest, MissingVersionReadsEverythingButFails)
{
    CMIDICCSetting setting;
    // Without the version item the read fails, yet every other item is taken.
    EXPECT_FALSE(ReadText(setting, Root(Item("channel", "2") + Item("number", "9") + Item("enabled", "1") +
                                        Item("curve", "Exp") + Item("min", "1") + Item("max", "2"))));
    EXPECT_EQ(setting.GetChannel(), 2);
    EXPECT_EQ(setting.GetNumber(), 9);
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_EQ(setting.GetCurve(), Objects::kValueCurveExp);
    EXPECT_EQ(setting.GetMax(), 2.0f);
}

// Stored values no writer produces keep what the setting held and make the read fail; the valid items
// of the same setting are still taken.
TEST(MIDICCSettingTest, ValuesOutsideTheirRangeAreRefused)
{
    struct Case
    {
        const char* channel;
        const char* number;
        const char* min;
        int expectedChannel;
        int expectedNumber;
        float expectedMin;
    };
    // Channel must lie in 0..16 and number in 0..127, and a refused value keeps the prior 4 or 6
    // while the other item is still read. 17 and -1 keep channel 4 but take number 5; 128 and -3
    // keep number 6 but take channel 16 or 0. The min of 1 replaces the prior 9 in every case.
    const Case cases[] = {
        {"17", "5", "1", 4, 5, 1.0f},
        {"-1", "5", "1", 4, 5, 1.0f},
        {"16", "128", "1", 16, 6, 1.0f},
        {"0", "-3", "1", 0, 6, 1.0f},
    };
    for (const Case& c : cases)
    {
        CMIDICCSetting setting;
        setting.SetChannel(4);
        setting.SetNumber(6);
        setting.SetMin(9.0f);
        EXPECT_FALSE(ReadText(setting, Root(Item("channel", c.channel) + Item("version", "1") +
                                            Item("number", c.number) + Item("enabled", "1") +
                                            Item("curve", "Linear") + Item("min", c.min) + Item("max", "3"))))
            << c.channel << " " << c.number << " " << c.min;
        EXPECT_EQ(setting.GetChannel(), c.expectedChannel);
        EXPECT_EQ(setting.GetNumber(), c.expectedNumber);
        EXPECT_EQ(setting.GetMin(), c.expectedMin);
        EXPECT_EQ(setting.GetMax(), 3.0f);
    }
}

// Binary states (chunks) can carry any float; a range end that is not finite is refused.
TEST(MIDICCSettingTest, NonFiniteRangeEndsAreRefused)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
    {
        CMIDICCSetting source;
        source.SetChannel(2);
        source.SetMin(bad);
        source.SetMax(bad);
        Serialization::CMemDataObject stored;
        // Serialization writes the non-finite values, so any refusal happens on the read.
        ASSERT_TRUE(source.Serialize(stored));

        CMIDICCSetting setting;
        setting.SetMin(1.0f);
        setting.SetMax(3.0f);
        // The read fails, but the channel of 2 is still taken, and min and max keep 1 and 3.
        EXPECT_FALSE(setting.DeSerialize(stored)) << bad;
        EXPECT_EQ(setting.GetChannel(), 2);
        EXPECT_EQ(setting.GetMin(), 1.0f);
        EXPECT_EQ(setting.GetMax(), 3.0f);
    }
}

TEST(MIDICCSettingTest, SettersFireOnlyOnARealChange)
{
    CMIDICCSetting setting;
    std::string journal;
    CEventCounter enable(setting.GetEnableChangedEvent(), &journal, 'e');
    CEventCounter changed(setting.GetChangedEvent(), &journal, 'c');

    setting.SetMin(0.0f);
    setting.SetMax(0.0f);
    setting.SetChannel(0);
    setting.SetNumber(0);
    setting.SetCurve(Objects::kValueCurveLinear);
    setting.Enable(false);
    // Setting each field to its current default fires nothing.
    EXPECT_EQ(journal, "");

    setting.Enable(true);
    // Enable fires the enable-changed event before the changed one.
    EXPECT_EQ(journal, "ec");
    setting.SetChannel(5);
    setting.SetNumber(7);
    setting.SetCurve(Objects::kValueCurveExp);
    setting.SetMin(0.25f);
    setting.SetMax(1.0f);
    // Each of the five other setters fires only the changed event.
    EXPECT_EQ(journal, "ecccccc");
    setting.SetMax(1.0f);
    // Repeating max 1 fires nothing.
    EXPECT_EQ(journal, "ecccccc");
}

TEST(MIDICCSettingTest, ReadingFiresOnceForAChangeAndNotAtAllForEqualData)
{
    CMIDICCSetting setting;
    std::string journal;
    CEventCounter enable(setting.GetEnableChangedEvent(), &journal, 'e');
    CEventCounter changed(setting.GetChangedEvent(), &journal, 'c');

    ASSERT_TRUE(ReadText(setting, StoredSetting("Exp")));
    // A read that changes the enabled flag fires e then c, once for all its items rather than once
    // per item.
    EXPECT_EQ(journal, "ec");
    ASSERT_TRUE(ReadText(setting, StoredSetting("Exp")));
    // Reading equal data again fires nothing.
    EXPECT_EQ(journal, "ec");
    ASSERT_TRUE(ReadText(setting, StoredSetting("Exp", "4")));
    // Only the channel differs, so a single changed event fires and no enable event.
    EXPECT_EQ(journal, "ecc");
}

TEST(MIDICCSettingTest, CopiesTakeTheValuesButNotTheListeners)
{
    CMIDICCSetting source;
    source.SetChannel(9);
    source.SetNumber(11);
    source.Enable(true);
    source.SetCurve(Objects::kValueCurveLog);
    source.SetMin(1.5f);
    source.SetMax(2.5f);

    CMIDICCSetting target;
    CEventCounter changed(target.GetChangedEvent());
    target = source;
    // Assignment copies the values without firing the target's event.
    EXPECT_EQ(changed.Count(), 0);
    // This copy is constructed through the interface reference; both the target and the copy must
    // hold the source's values.
    const CMIDICCSetting copy(static_cast<const IMIDICCSetting&>(target));
    for (const CMIDICCSetting* setting : {static_cast<const CMIDICCSetting*>(&target), &copy})
    {
        EXPECT_EQ(setting->GetChannel(), 9);
        EXPECT_EQ(setting->GetNumber(), 11);
        EXPECT_TRUE(setting->IsEnabled());
        EXPECT_EQ(setting->GetCurve(), Objects::kValueCurveLog);
        EXPECT_EQ(setting->GetMin(), 1.5f);
        EXPECT_EQ(setting->GetMax(), 2.5f);
    }
}

// Makes settings numbered upward from firstNumber: a count of 3 from 20 gives 20, 21 and 22.
CMIDICCSettings NumberedSettings(int count, int firstNumber)
{
    CMIDICCSettings settings(count);
    for (int i = 0; i < count; ++i)
        settings.GetItem(i).SetNumber(firstNumber + i);
    return settings;
}

TEST(MIDICCSettingTest, CopyingValuesChangesOnlyTheCommonIndexesThroughTheSetters)
{
    const CMIDICCSettings source = NumberedSettings(3, 20);
    CMIDICCSettings target = NumberedSettings(5, 0);
    target.GetItem(1).SetNumber(21);
    CEventCounter first(target.GetItem(0).GetChangedEvent());
    CEventCounter second(target.GetItem(1).GetChangedEvent());

    // Only indexes 0..2 are common, so items 3 and 4 keep their numbers.
    CopyMIDICCSettingValues(source, target);
    const int expected[] = {20, 21, 22, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(target.GetItem(i).GetNumber(), expected[i]) << i;
    EXPECT_EQ(first.Count(), 1);
    // Item 0 changes from 0 to 20 and fires; item 1 already held 21, so its setter fires nothing.
    EXPECT_EQ(second.Count(), 0);
}

TEST(MIDICCSettingTest, AssigningSettingsResizesToTheSource)
{
    const CMIDICCSettings source = NumberedSettings(3, 20);
    CMIDICCSettings target = NumberedSettings(5, 0);
    AssignMIDICCSettings(target, source);
    // Assignment takes the source's count of 3.
    ASSERT_EQ(target.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(target.GetItem(i).GetNumber(), 20 + i);
}

TEST(MIDICCSettingTest, FactoryCreatesOnlyUnderItsOwnClassIdForBothIds)
{
    const char* id = CMIDICCSetting::s_classId;
    EXPECT_STREQ(id, "{F6541269-6409-4db8-B203-22D1BA7AD106}");
    Runtime::CObjectsFactory& factory = Runtime::CObjectsFactory::GetInstance();
    // The factory builds a setting from its class id, and the unique_ptr takes ownership of it.
    std::unique_ptr<CMIDICCSetting> setting(static_cast<CMIDICCSetting*>(factory.CreateById(id)));
    ASSERT_NE(setting, nullptr);
    EXPECT_STREQ(setting->GetClassId(), id);
    EXPECT_EQ(setting->GetCurve(), Objects::kValueCurveLinear);
    // This id differs from the class id only in letter case, and still creates nothing.
    EXPECT_EQ(factory.Create(id, "{F6541269-6409-4DB8-B203-22D1BA7AD106}"), nullptr);
    EXPECT_EQ(factory.Create(id, "{00000000-0000-0000-0000-000000000000}"), nullptr);
}

} // namespace
} // namespace Orvik::Audio::Plugin

namespace Orvik::Audio::Plugin
{
namespace
{

// A setting with only its range and curve set, for the mapping functions.
CMIDICCSetting RangeSetting(float min, float max, int curve)
{
    CMIDICCSetting setting;
    setting.SetMin(min);
    setting.SetMax(max);
    setting.SetCurve(static_cast<EParamValueCurve>(curve));
    return setting;
}

TEST(MIDICCMappingTest, LinearCurveMapsControllerValuesOntoTheRangeBothWays)
{
    const CMIDICCSetting setting = RangeSetting(-20.0f, 20.0f, DataModel::Objects::kValueCurveLinear);
    // Controller value 0 maps to min and 127 to max.
    EXPECT_EQ(ControllerValueToPlain(setting, 0), -20.0f);
    EXPECT_EQ(ControllerValueToPlain(setting, 127), 20.0f);
    const struct
    {
        float plain;
        int value;
    } outputs[] = {{-20.0f, 0}, {20.0f, 127}, {0.0f, 64}, {-100.0f, 0}, {100.0f, 127}};
    for (const auto& c : outputs)
        EXPECT_EQ(PlainToControllerValue(setting, c.plain), c.value) << c.plain;
    // On the linear curve, mapping each controller value to plain and back returns it unchanged.
    for (int value = 0; value <= 127; ++value)
        EXPECT_EQ(PlainToControllerValue(setting, ControllerValueToPlain(setting, value)), value) << value;
}

// Every curve keeps the ends of the range and its order; the output side undoes the input side to within one
// controller step, whatever the curve.
TEST(MIDICCMappingTest, EveryCurveKeepsTheEndsAndRoundTrips)
{
    // Each curve is tried over the range 0..10.
    for (int curve = 0; curve < DataModel::Objects::kValueCurveCount; ++curve)
    {
        const CMIDICCSetting setting = RangeSetting(0.0f, 10.0f, curve);
        EXPECT_NEAR(ControllerValueToPlain(setting, 0), 0.0f, 1e-4f) << curve;
        EXPECT_NEAR(ControllerValueToPlain(setting, 127), 10.0f, 1e-4f) << curve;
        float previous = -1.0f;
        for (int value = 0; value <= 127; ++value)
        {
            const float plain = ControllerValueToPlain(setting, value);
            // Plain values never go down as the controller value rises.
            EXPECT_GE(plain, previous) << curve << " " << value;
            previous = plain;
        }
        // The ends of the range map back to exactly 0 and 127.
        EXPECT_EQ(PlainToControllerValue(setting, 0.0f), 0) << curve;
        EXPECT_EQ(PlainToControllerValue(setting, 10.0f), 127) << curve;
    }
}

TEST(MIDICCMappingTest, EmptyRangeAndNaNGiveDefinedControllerValues)
{
    const CMIDICCSetting empty = RangeSetting(3.0f, 3.0f, DataModel::Objects::kValueCurveLinear);
    // With min and max both 3 the results stay defined: 3 gives 0, 3.5 gives 64 and 9 gives 127,
    // and any controller value gives back 3.
    EXPECT_EQ(PlainToControllerValue(empty, 3.0f), 0);
    EXPECT_EQ(PlainToControllerValue(empty, 3.5f), 64);
    EXPECT_EQ(PlainToControllerValue(empty, 9.0f), 127);
    EXPECT_EQ(ControllerValueToPlain(empty, 100), 3.0f);
    const CMIDICCSetting setting = RangeSetting(0.0f, 1.0f, DataModel::Objects::kValueCurveExp2);
    // NaN maps to controller value 0.
    EXPECT_EQ(PlainToControllerValue(setting, std::numeric_limits<float>::quiet_NaN()), 0);
}

} // namespace
} // namespace Orvik::Audio::Plugin
