#pragma once

#include "core/log/MessageLog.h"
#include "skin/language/SkinParser.h"

#include <string>
#include <vector>

namespace Orvik::SkinEngine
{

// A message of the log as the dumps write it: its type word and the text with every occurrence of the folder
// removed, so that a dump does not depend on where its file lies ("error: text").
std::string DumpMessageLine(int type, const char* text, const std::string& folder);

// The folder of a file path, with its trailing "/"; empty without one.
std::string DumpFolderOf(const char* path);

// Parses a skin-language file and writes down, one line each and in the order they happen, the element
// events that reach the registered elements (name and attributes sorted by name), the messages of the log
// (with the line the reader stood on) and the result. The handled elements are given by name; a handled
// element named FAIL returns false, and one named RECORD records its body and replays it twice with the
// parameter item = 0 and 1. The file's own folder is cut from the messages, so that a dump does not depend
// on where the file lies. For golden tests of the language and for looking at what a skin expands to.
class CSkinEventDump : public Core::IMessageLog
{
public:
    // The elements that the default dump handles.
    static std::vector<std::string> DefaultElements();

    CSkinEventDump(const std::vector<std::string>& elements, const char* rootElementName);
    CSkinEventDump(const CSkinEventDump&) = delete;
    CSkinEventDump& operator=(const CSkinEventDump&) = delete;
    ~CSkinEventDump() override;

    // Parses the file and returns the dump, ending with "result: true" or "result: false".
    std::string Run(const char* path);

    void AddMessage(int type, const char* text, unsigned int level) override;
    void Clear() override {}
    void RemoveMessagesOfType(int) override {}
    int GetCount() const override { return m_messageCount; }
    int GetCountOfType(int) const override { return 0; }

private:
    class CStartHandler;
    class CEndHandler;

    void OnStart(const std::string& name, const Containers::IConstNamedAttributes& attributes);
    void OnEnd(const std::string& name);

    CSkinParser m_parser;
    std::string m_output;
    std::string m_folder;
    int m_messageCount = 0;
};

} // namespace Orvik::SkinEngine
