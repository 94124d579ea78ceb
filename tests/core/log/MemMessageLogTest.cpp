/*
 * Tests drive the in-memory message log both directly and through the IMessageLog interface.
 * Messages go in with AddMessage, are counted overall and per type, removed by type or cleared,
 * and read back through GetMessages. A local helper flattens the stored records into (type, text)
 * pairs so that a whole log can be compared in one expectation.
 */
#include "core/log/MemMessageLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using Orvik::Core::IMessageLog;
using Orvik::CoreUtilities::CMemMessageLog;

namespace
{

using Orvik::Core::kError;
using Orvik::Core::kInformation;
using Orvik::Core::kWarning;

// Reads each record's type and text in storage order; a record added with a null text reads back
// as an empty string here, as the test at 81 expects.
std::vector<std::pair<int, std::string>> Messages(const CMemMessageLog& log)
{
    std::vector<std::pair<int, std::string>> messages;
    const CMemMessageLog::CMessages& records = log.GetMessages();
    for (int i = 0; i < records.GetSize(); ++i)
    {
        messages.emplace_back(records[i].type, records[i].text.GetText());
    }
    return messages;
}

} // namespace

TEST(MemMessageLogTest, FreshLogCountsNothing)
{
    const CMemMessageLog log;
    EXPECT_EQ(log.GetCount(), 0);
    for (int type : {kError, kWarning, kInformation})
    {
        EXPECT_EQ(log.GetCountOfType(type), 0);
    }
}

TEST(MemMessageLogTest, CountsByTypeAndRemovesOneTypeKeepingTheOrder)
{
    CMemMessageLog log;
    IMessageLog& sink = log;
    sink.AddMessage(kWarning, "first warning", 0);
    sink.AddMessage(kError, "an error", 0);
    sink.AddMessage(kWarning, "second warning", 0);
    sink.AddMessage(kInformation, "a note", 0);

    EXPECT_EQ(sink.GetCount(), 4);
    EXPECT_EQ(sink.GetCountOfType(kError), 1);
    EXPECT_EQ(sink.GetCountOfType(kWarning), 2);
    EXPECT_EQ(sink.GetCountOfType(kInformation), 1);
    // A type that was never added, such as 7, simply counts zero.
    EXPECT_EQ(sink.GetCountOfType(7), 0);

    // Only warnings go; the error and the note keep their relative order.
    sink.RemoveMessagesOfType(kWarning);
    EXPECT_EQ(sink.GetCount(), 2);
    EXPECT_EQ(sink.GetCountOfType(kWarning), 0);
    EXPECT_EQ(Messages(log),
              (std::vector<std::pair<int, std::string>>{{kError, "an error"}, {kInformation, "a note"}}));

    // Messages added after a removal come after the survivors.
    sink.AddMessage(kWarning, "late warning", 0);
    EXPECT_EQ(Messages(log),
              (std::vector<std::pair<int, std::string>>{
                  {kError, "an error"}, {kInformation, "a note"}, {kWarning, "late warning"}}));
}

TEST(MemMessageLogTest, AcceptsEveryLevelAndCopiesTheText)
{
    CMemMessageLog log;
    char text[] = "original";
    log.AddMessage(kInformation, text, 0);
    log.AddMessage(kInformation, text, 7);
    // A null text and the largest unsigned level are both accepted, and the level is kept
    // unchanged in the record.
    log.AddMessage(kError, nullptr, UINT_MAX);
    // Overwriting the caller's buffer after adding leaves the stored texts as "original", so
    // AddMessage must keep its own copy.
    text[0] = 'X';
    EXPECT_EQ(log.GetCount(), 3);
    EXPECT_EQ(Messages(log), (std::vector<std::pair<int, std::string>>{
                                 {kInformation, "original"}, {kInformation, "original"}, {kError, ""}}));
    EXPECT_EQ(log.GetMessages()[2].level, UINT_MAX);
}

TEST(MemMessageLogTest, ClearEmptiesAndTheLogStaysUsable)
{
    CMemMessageLog log;
    for (int i = 0; i < 100; ++i)
    {
        // Types cycle through i % 3. Of the 100 values, 34 are 0 (i = 0, 3, …, 99), and the test
        // expects 34 errors; so kError is 0, kWarning is 1 and kInformation is 2.
        log.AddMessage(i % 3, ("message " + std::to_string(i)).c_str(), 0);
    }
    EXPECT_EQ(log.GetCount(), 100);
    EXPECT_EQ(log.GetCountOfType(kError), 34);

    log.RemoveMessagesOfType(kError);
    // 100 - 34 = 66 survivors. The first survivor is message 1 (a warning), and the last is
    // message 98 (98 % 3 = 2, information).
    ASSERT_EQ(log.GetCount(), 66);
    const auto survivors = Messages(log);
    EXPECT_EQ(survivors.front(), (std::pair<int, std::string>{kWarning, "message 1"}));
    EXPECT_EQ(survivors.back(), (std::pair<int, std::string>{kInformation, "message 98"}));

    // Clear empties both the count and the record array, and the log accepts new messages
    // afterwards.
    log.Clear();
    EXPECT_EQ(log.GetCount(), 0);
    EXPECT_EQ(log.GetMessages().GetSize(), 0);
    log.AddMessage(kWarning, "after clear", 0);
    EXPECT_EQ(Messages(log), (std::vector<std::pair<int, std::string>>{{kWarning, "after clear"}}));
}
