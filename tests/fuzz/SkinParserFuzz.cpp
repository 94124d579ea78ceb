// Skin files from outside: each input is parsed as a skin by a parser with a small element table (SKIN,
// ROW, CELL and a RECORD element that records its body and replays it), in a folder where the input can
// include itself and a second file. Whatever the input, the parse ends, the log stays bounded, and the same
// parser then reads a good skin exactly as a fresh one would. The input is then loaded as a model file,
// both as a skin's model (pre-parse, then what was asked for) and as the plug-in's (everything), and the
// models are torn down. Last, the input is loaded as a skin by the skin user-interface builder into a
// headless skin window (cells, collections, exposures, deferred openings), which is unloaded again; the same
// window then loads a good skin.
#include "core/log/MemMessageLog.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/widgets/CustomWidget.h"
#include "platform/appkit/views/AppKit.h"
#include "skin/language/SkinParser.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "skin/ui/GUISkinWindow.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/modelload/StillTimers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

using namespace Orvik;
using namespace Orvik::SkinEngine;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

constexpr const char* kGoodSkin = "<SKIN><ROW><CELL/></ROW><INCLUDE file=\"part.xml\"/></SKIN>";

// A folder for the input and the files it may include, removed at exit.
class CFuzzFolder
{
public:
    CFuzzFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-parser-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
        Write("part.xml", "<ROW><CELL/></ROW>");
        Write("good.xml", kGoodSkin);
    }
    ~CFuzzFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }

    std::string Write(const char* name, const std::string& text) const
    {
        const std::string path = m_path + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

private:
    std::string m_path;
};

class CCount : public CSkinParser::CStartCommand
{
public:
    explicit CCount(int& count) : m_count(count) {}
    bool Execute(const Containers::IConstNamedAttributes&) override { return ++m_count, true; }

private:
    int& m_count;
};

class CRecordStart : public CSkinParser::CStartCommand
{
public:
    explicit CRecordStart(CSkinParser& parser) : m_parser(parser) {}
    bool Execute(const Containers::IConstNamedAttributes&) override
    {
        m_parser.StartRecording(nullptr);
        return true;
    }

private:
    CSkinParser& m_parser;
};

class CRecordEnd : public CSkinParser::CEndCommand
{
public:
    explicit CRecordEnd(CSkinParser& parser) : m_parser(parser) {}
    bool Execute() override
    {
        const std::unique_ptr<IParsedTemplate> body(m_parser.StopRecording(nullptr));
        if (body)
        {
            Containers::CNamedAttributes parameters;
            parameters.SetValue("item", "0");
            const std::unique_ptr<IParsedTemplateInstance> rest(body->Instantiate(parameters, m_parser));
        }
        return true;
    }

private:
    CSkinParser& m_parser;
};

size_t Occurrences(const std::string& text, const char* pattern)
{
    size_t count = 0;
    for (size_t found = text.find(pattern); found != std::string::npos; found = text.find(pattern, found + 1))
        ++count;
    return count;
}

// REPEAT counts are deliberately not capped, so an input could ask for billions of iterations. Inputs that
// mention REPEAT are taken only when they cannot: one short REPEAT, numbers of at most three digits, nothing
// that multiplies them (formulas with products or powers, entities, templates, definitions, includes,
// recordings).
bool RepeatsAreSmall(const std::string& text)
{
    if (text.find("REPEAT") == std::string::npos)
        return true;
    if (text.size() > 1024 || Occurrences(text, "REPEAT") > 2 ||
        text.find_first_of("*/^eE&") != std::string::npos)
        return false;
    for (const char* word : {"TEMPLATE", "DEFINE", "INCLUDE", "RECORD"})
        if (text.find(word) != std::string::npos)
            return false;
    size_t digits = 0;
    for (const char c : text)
    {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits > 3)
            return false;
    }
    return true;
}

constexpr const char* kGoodBuiltSkin =
    "<SKIN><EXPOSED_OBJECTS object_ids=\"r.spacing\"/><ROW id=\"r\"><CELL width=\"4\" height=\"4\"/>"
    "<COLLECTION id=\"c\" count=\"2\"><CELL width=\"2\" height=\"2\"/></COLLECTION></ROW></SKIN>";

// The builder's skin window inside a plain view, made once.
class CBuilder
{
public:
    CBuilder()
    {
        Cocoa::NSApplicationLoad();
        m_view = GUI::OSX::kInitWithFrame(GUI::OSX::kAlloc(reinterpret_cast<Cocoa::id>(Cocoa::NSViewClass())),
                                          Cocoa::NSMakeRect(0, 0, 400, 300));
        m_host.CreateInNativeView(m_view);
        m_window.SetReportMessages(false);
    }

    void Load(const std::string& path, const std::string& good)
    {
        if (m_window.Open(m_host, path.c_str(), true))
            m_window.DestroyNative();
        FuzzCheck(!m_window.IsCreated() && !m_window.IsLoaded(), "an unloaded skin leaves no view");
        FuzzCheck(m_window.GetSkinData().GetWidgets().empty(), "an unloaded skin leaves no widget");
        FuzzCheck(m_window.Open(m_host, good.c_str(), true), "a good skin loads after any input");
        m_window.DestroyNative();
    }

private:
    Cocoa::id m_view = nullptr;
    GUI::CIsolationWidget m_host;
    SkinEngine::CGUISkinWindow m_window;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!RepeatsAreSmall(text))
        return 0;
    static const CFuzzFolder folder;
    const std::string path = folder.Write("main.xml", text);

    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    parser.SetRootElementName("SKIN");
    int count = 0;
    for (const char* name : {"SKIN", "ROW", "CELL"})
        parser.RegisterStartElementHandler(name, new CCount(count));
    parser.RegisterStartElementHandler("RECORD", new CRecordStart(parser));
    parser.RegisterEndElementHandler("RECORD", new CRecordEnd(parser));

    parser.Parse(path.c_str());
    FuzzCheck(log.GetCount() <= CSkinParser::kMaxMessages + 1, "the log stays bounded");

    // Nothing of the first parse may leak into the next: a good skin reads cleanly.
    log.Clear();
    count = 0;
    parser.ClearFileExistsCache();
    FuzzCheck(parser.Parse(folder.Write("good.xml", kGoodSkin).c_str()),
              "a good skin parses after any input");
    FuzzCheck(log.GetCount() == 0, "a good skin logs nothing");
    FuzzCheck(count == 5, "a good skin dispatches all its elements");

    for (const bool preParse : {true, false})
    {
        CoreUtilities::CMemMessageLog modelLog;
        CStillTimers timers;
        CSkinModel model(&timers, nullptr, &modelLog);
        {
            CSkinParser modelParser(&modelLog);
            CSkinModelFactory factory(&modelLog, &modelParser, &model, nullptr);
            factory.Parse(path.c_str(), preParse);
        }
        model.Clear();
    }

    static CBuilder builder;
    builder.Load(path, folder.Write("built.xml", kGoodBuiltSkin));
    return 0;
}
