/*
 * Tests CAutomationSetting, a single enable flag stored under a root element as a version item
 * followed by an enabled item, together with the helpers that copy lists of these settings.
 * Reading and Enable fire the enable-changed event and then the changed event, but only when the
 * flag really changes. A read with a missing item fails, yet still takes what it found.
 */
#include "audio/plugin/settings/AutomationSetting.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/audio/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;
using Testing::ReadText;
using Testing::StoredText;

using Testing::kHeader;

TEST(AutomationSettingTest, DefaultIsEnabledAndStoredAfterItsVersion)
{
    CAutomationSetting setting;
    EXPECT_TRUE(setting.IsEnabled());
    // A new setting is on, and the version item is written before the enabled item.
    EXPECT_EQ(StoredText(setting), kHeader + "<Root><version>1</version><enabled>1</enabled></Root>");
}

TEST(AutomationSettingTest, ReadingFiresBothEventsOnlyWhenTheFlagChanges)
{
    CAutomationSetting setting;
    std::string journal;
    CEventCounter enable(setting.GetEnableChangedEvent(), &journal, 'e');
    CEventCounter changed(setting.GetChangedEvent(), &journal, 'c');

    EXPECT_TRUE(ReadText(setting, kHeader + "<Root><version>1</version><enabled>1</enabled></Root>"));
    // Reading the value already held fires nothing; a change fires e then c.
    EXPECT_EQ(journal, "");
    EXPECT_TRUE(ReadText(setting, kHeader + "<Root><version>1</version><enabled>0</enabled></Root>"));
    EXPECT_FALSE(setting.IsEnabled());
    EXPECT_EQ(journal, "ec");
    setting.Enable(false);
    // Calling Enable with the current value fires nothing.
    EXPECT_EQ(journal, "ec");
    setting.Enable(true);
    EXPECT_EQ(journal, "ecec");
}

TEST(AutomationSettingTest, MissingItemsFailButWhatIsPresentIsTaken)
{
    CAutomationSetting setting;
    EXPECT_FALSE(ReadText(setting, kHeader + "<Root><enabled>0</enabled></Root>"));
    // The version item is missing, so the read fails, yet the enabled value 0 is kept.
    EXPECT_FALSE(setting.IsEnabled());
    EXPECT_FALSE(ReadText(setting, kHeader + "<Root><version>1</version></Root>"));
    // The enabled item is missing: the read fails and the flag stays as it was.
    EXPECT_FALSE(setting.IsEnabled());
}

TEST(AutomationSettingTest, AssigningResizesToTheSource)
{
    CAutomationSettings source(2);
    source.GetItem(1).Enable(false);
    CAutomationSettings target(4);
    AssignAutomationSettings(target, source);
    // Assigning takes the source's count of 2, dropping the target's extra items.
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_TRUE(target.GetItem(0).IsEnabled());
    EXPECT_FALSE(target.GetItem(1).IsEnabled());
}

TEST(AutomationSettingTest, CopyingValuesSwitchesThroughEnable)
{
    CAutomationSettings source(2);
    source.GetItem(1).Enable(false);
    CAutomationSettings target(3);
    target.GetItem(2).Enable(false);
    std::string journal;
    CEventCounter first(target.GetItem(0).GetChangedEvent(), &journal, '0');
    CEventCounter second(target.GetItem(1).GetChangedEvent(), &journal, '1');
    CopyAutomationSettingValues(source, target);
    // Copying covers only the two common indexes and goes through Enable, so only item 1, which
    // changes, fires. Item 2 lies past the source and stays off.
    EXPECT_EQ(journal, "1");
    EXPECT_TRUE(target.GetItem(0).IsEnabled());
    EXPECT_FALSE(target.GetItem(1).IsEnabled());
    EXPECT_FALSE(target.GetItem(2).IsEnabled());
}

} // namespace
} // namespace Orvik::Audio::Plugin
