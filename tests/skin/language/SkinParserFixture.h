/*
 * Provides the SkinParserTest fixture: a CSkinParser that writes its messages to an in-memory log
 * and uses SKIN as its root element. Its SKIN, ROW and CELL handlers are CElementCounter commands
 * that record every start and end, in order, together with each "v" attribute. Tests write skin
 * files into a temporary folder, parse "main.xml" through ParseText, and then inspect the counter
 * and the log through CountMessages and AllMessages.
 */
#pragma once

#include "core/log/MemMessageLog.h"
#include "skin/language/SkinParser.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace Orvik::SkinEngine::Testing
{

// Counts the events of the elements it is registered for and keeps their names in order.
class CElementCounter
{
public:
    class CStart : public CSkinParser::CStartCommand
    {
    public:
        CStart(CElementCounter& counter, std::string name) : m_counter(counter), m_name(std::move(name)) {}
        // Returns true for every element, so counting never stops a parse; an absent "v" attribute
        // adds nothing to values.
        bool Execute(const Containers::IConstNamedAttributes& attributes) override
        {
            ++m_counter.starts;
            m_counter.events.push_back("+" + m_name);
            if (const char* value = attributes.GetValue("v"))
                m_counter.values.emplace_back(value);
            return true;
        }

    private:
        CElementCounter& m_counter;
        std::string m_name;
    };

    class CEnd : public CSkinParser::CEndCommand
    {
    public:
        CEnd(CElementCounter& counter, std::string name) : m_counter(counter), m_name(std::move(name)) {}
        bool Execute() override
        {
            ++m_counter.ends;
            m_counter.events.push_back("-" + m_name);
            return true;
        }

    private:
        CElementCounter& m_counter;
        std::string m_name;
    };

    // Registers a fresh start and end command pair for each name, both pointing back at this
    // counter.
    void Register(CSkinParser& parser, const char* name)
    {
        parser.RegisterStartElementHandler(name, new CStart(*this, name));
        parser.RegisterEndElementHandler(name, new CEnd(*this, name));
    }

    // Starts and ends are counted separately, so tests can check that every started element also
    // ended.
    int starts = 0;
    int ends = 0;
    // Holds "+NAME" on start and "-NAME" on end, in the order the parser dispatched them.
    std::vector<std::string> events;
    std::vector<std::string> values;
};

// A parser over a log, a temporary folder to write skins into and counters for SKIN, ROW and CELL.
class SkinParserTest : public testing::Test
{
protected:
    // The log member is declared before the parser, so the pointer handed to the parser refers to
    // an already constructed log.
    SkinParserTest() : parser(&log)
    {
        parser.SetRootElementName("SKIN");
        for (const char* name : {"SKIN", "ROW", "CELL"})
            counter.Register(parser, name);
    }

    // Writes in binary so the bytes land exactly as given, overwriting any earlier file of that
    // name; returns the full path.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Every call rewrites the same "main.xml", so one test can parse several texts in turn.
    bool ParseText(const std::string& text) { return parser.Parse(Write("main.xml", text).c_str()); }

    // How many messages contain the text.
    int CountMessages(const std::string& text) const
    {
        // Counts matching messages, not occurrences: a message containing the text twice counts
        // once.
        int count = 0;
        const auto& messages = log.GetMessages();
        for (int index = 0; index < messages.GetSize(); ++index)
            count += std::string(messages[index].text.GetText()).find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::string AllMessages() const
    {
        // Writes one "type: text" line per message, for use as failure output.
        std::string all;
        const auto& messages = log.GetMessages();
        for (int index = 0; index < messages.GetSize(); ++index)
            all += std::to_string(messages[index].type) + ": " + messages[index].text.GetText() + "\n";
        return all;
    }

    Orvik::Testing::CTemporaryFolder folder{"skin-parser"};
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser;
    CElementCounter counter;
};

} // namespace Orvik::SkinEngine::Testing
