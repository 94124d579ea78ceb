/*
 * Parses a skin-language file while recording, as text, what the parser reports. The dump is
 * itself the parser's message log, so messages land in the same output as the element events. The
 * constructor registers a start handler and an end handler for each given element name; both
 * forward to OnStart and OnEnd, which append lines to m_output. Run resets the output, remembers
 * the file's folder, parses, and appends the result line. A RECORD element starts recording at its
 * start and replays the recorded body at its end.
 */
#include "tools/skinparse/SkinEventDump.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Orvik::SkinEngine
{

class CSkinEventDump::CStartHandler
    : public Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>
{
public:
    CStartHandler(CSkinEventDump& dump, std::string name) : m_dump(dump), m_name(std::move(name)) {}

    // The start line is written first either way; only an element named FAIL makes the handler
    // return false.
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        m_dump.OnStart(m_name, attributes);
        return m_name != "FAIL";
    }

private:
    CSkinEventDump& m_dump;
    std::string m_name;
};

class CSkinEventDump::CEndHandler : public Core::TIReturnCommand<bool>
{
public:
    CEndHandler(CSkinEventDump& dump, std::string name) : m_dump(dump), m_name(std::move(name)) {}

    bool Execute() override
    {
        m_dump.OnEnd(m_name);
        return true;
    }

private:
    CSkinEventDump& m_dump;
    std::string m_name;
};

std::vector<std::string> CSkinEventDump::DefaultElements()
{
    return {"SKIN", "MODEL",  "ROW",   "COLUMN", "CELL", "TEXT",  "IMAGE",
            "KNOB", "BUTTON", "GROUP", "ITEM",   "FAIL", "RECORD"};
}

CSkinEventDump::CSkinEventDump(const std::vector<std::string>& elements, const char* rootElementName)
    : m_parser(this)
{
    m_parser.SetRootElementName(rootElementName);
    for (const std::string& name : elements)
    {
        m_parser.RegisterStartElementHandler(name.c_str(), new CStartHandler(*this, name));
        m_parser.RegisterEndElementHandler(name.c_str(), new CEndHandler(*this, name));
    }
}

CSkinEventDump::~CSkinEventDump() = default;

std::string CSkinEventDump::Run(const char* path)
{
    // Clearing the output lets the same dump run again, each run beginning with a fresh output.
    m_output.clear();
    m_folder = DumpFolderOf(path);
    const bool result = m_parser.Parse(path);
    m_output += result ? "result: true\n" : "result: false\n";
    return m_output;
}

std::string DumpFolderOf(const char* path)
{
    // "skins/a/main.xml" gives "skins/a/", while "main.xml" or a null path gives an empty string.
    const std::string file(path != nullptr ? path : "");
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string DumpMessageLine(int type, const char* text, const std::string& folder)
{
    static const char* const kTypes[] = {"error", "warning", "info"};
    std::string message(text != nullptr ? text : "");
    if (!folder.empty())
    {
        // Searches again from the start after each erase, so every occurrence is removed. An empty
        // folder is skipped, since find would match it everywhere.
        for (size_t found = message.find(folder); found != std::string::npos; found = message.find(folder))
            message.erase(found, folder.size());
    }
    // Types 0 to 2 map to words; any other type, such as 5, prints as "type 5".
    return (type >= 0 && type <= 2 ? kTypes[type] : "type " + std::to_string(type)) + ": " + message;
}

void CSkinEventDump::AddMessage(int type, const char* text, unsigned int)
{
    // "error (line N): text"
    std::string line = DumpMessageLine(type, text, m_folder);
    line.insert(line.find(':'), " (line " + std::to_string(m_parser.GetCurrentLine()) + ")");
    m_output += line + "\n";
    ++m_messageCount;
}

void CSkinEventDump::OnStart(const std::string& name, const Containers::IConstNamedAttributes& attributes)
{
    std::vector<std::pair<std::string, std::string>> sorted;
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    // Names and values are stepped together, and only the names iterator ends the loop.
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
        sorted.emplace_back(names->GetCurrent(), values->GetCurrent());
    // Pairs sort by name, then by value, so the order of attributes in the file does not change
    // the line.
    std::sort(sorted.begin(), sorted.end());
    m_output += "start " + name;
    for (const auto& [key, value] : sorted)
        m_output += " " + key + "=\"" + value + "\"";
    m_output += "\n";
    if (name == "RECORD")
        m_parser.StartRecording(nullptr);
}

void CSkinEventDump::OnEnd(const std::string& name)
{
    if (name == "RECORD")
    {
        const std::unique_ptr<IParsedTemplate> body(m_parser.StopRecording(nullptr));
        // A null body skips the replay. Otherwise the body is instantiated twice, with item set to
        // "0" and then "1", each under its own "replay item" line.
        for (int item = 0; body && item < 2; ++item)
        {
            m_output += "replay item " + std::to_string(item) + "\n";
            Containers::CNamedAttributes parameters;
            parameters.SetValue("item", std::to_string(item).c_str());
            const std::unique_ptr<IParsedTemplateInstance> rest(body->Instantiate(parameters, m_parser));
        }
    }
    // The end line follows any replay output, so replayed events appear between the RECORD start
    // and end lines.
    m_output += "end " + name + "\n";
}

} // namespace Orvik::SkinEngine
