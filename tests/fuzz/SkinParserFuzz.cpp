// Skin files from outside: each input is parsed as a skin by a parser with a small element table (SKIN,
// ROW, CELL and a RECORD element that records its body and replays it), in a folder where the input can
// include itself and a second file. Whatever the input, the parse ends, the log stays bounded, and the same
// parser then reads a good skin exactly as a fresh one would. Unless it is a skin, the input is then loaded
// as a model file into a model that is then torn down: as a skin's model (pre-parse, then what was asked
// for) or as the plug-in's (everything), the way chosen by the input's bytes, so that both are explored at
// the cost of one. No window is built here (the skin window target does that), so that inputs stay cheap and
// many of them a second explore the language. The parse budgets bound every input, repeats and templates
// included.
#include "core/log/MemMessageLog.h"
#include "skin/language/SkinParser.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SkinFuzzFolder.h"

#include "tools/modelload/StillTimers.h"
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace Orvik;
using namespace Orvik::SkinEngine;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

constexpr const char* kGoodSkin = "<SKIN><ROW><CELL/></ROW><INCLUDE file=\"part.xml\"/></SKIN>";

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

// The budgets end a parse after a few thousand elements instead of 200,000, and a collection's count builds
// a few dozen items instead of 1024 (each item is a model of its own): inputs that would replay without end
// then cost milliseconds, and running out of budget is reached just the same.
void LowerLimits(CParseBudget& budget)
{
    budget.maxElementEvents = 2000;
    budget.maxAttributeBytes = 1 << 20;
    budget.maxItems = 24;
}

// The parser every input is read with as a skin, and what its handlers count. It serves every input, the
// way one parser serves a skin's passes and includes one after another, so whatever an input leaves in it
// shows in the good skin read next.
class CSkinTarget
{
public:
    CSkinTarget() : m_parser(&m_log)
    {
        LowerLimits(m_parser.GetOwnBudget());
        m_parser.SetRootElementName("SKIN");
        m_parser.RegisterStartElementHandler("SKIN", new CCount(m_skinRoots));
        for (const char* name : {"ROW", "CELL"})
            m_parser.RegisterStartElementHandler(name, new CCount(m_count));
        m_parser.RegisterStartElementHandler("RECORD", new CRecordStart(m_parser));
        m_parser.RegisterEndElementHandler("RECORD", new CRecordEnd(m_parser));
    }

    // Reads the file as a skin; true when its root was the skin's.
    bool Parse(const std::string& path)
    {
        m_count = 0;
        m_skinRoots = 0;
        m_parser.Parse(path.c_str());
        // The limit, the warning that says so, and the first error when it comes later.
        FuzzCheck(m_log.GetCount() <= CSkinParser::kMaxMessages + 2, "the log stays bounded");
        Forget();
        // SKIN is dispatched only as the root (elsewhere it is refused as reserved).
        return m_skinRoots > 0;
    }

    // Nothing of the parse before may leak into the next: a good skin reads cleanly.
    void CheckGoodSkin(const std::string& path)
    {
        m_count = 0;
        m_skinRoots = 0;
        FuzzCheck(m_parser.Parse(path.c_str()), "a good skin parses after any input");
        FuzzCheck(m_log.GetCount() == 0, "a good skin logs nothing");
        FuzzCheck(m_count + m_skinRoots == 5, "a good skin dispatches all its elements");
        Forget();
    }

private:
    // The messages and the files found go with the parse that made them (the file is rewritten for the next
    // input), which also leaves nothing allocated by one input for the next.
    void Forget()
    {
        m_log.Clear();
        m_parser.ClearFileExistsCache();
    }

    CoreUtilities::CMemMessageLog m_log;
    CSkinParser m_parser;
    int m_count = 0;
    int m_skinRoots = 0;
};

// Loads files as model files, each into a model of its own that is then torn down. One parser serves every
// load, as it serves a model's pre-parse and full pass.
class CModelTarget
{
public:
    // `blank` is a document of one element, read after every load (see Load).
    explicit CModelTarget(std::string blank) : m_parser(&m_log), m_blank(std::move(blank))
    {
        LowerLimits(m_parser.GetOwnBudget());
    }

    void Load(const std::string& path, bool preParse)
    {
        {
            CStillTimers timers;
            CSkinModel model(&timers, nullptr, &m_log);
            CSkinModelFactory factory(&m_log, &m_parser, &model, nullptr);
            factory.Parse(path.c_str(), preParse);
            // The factory's handlers go with it.
            m_parser.ResetElementHandlers();
            model.Clear();
        }
        // The XML reader keeps what it learnt of a file (its element names, its buffers) until it reads the
        // next one. Left there, an input with more names than the one before would look to libFuzzer like a
        // leak, to be run again and checked; reading a blank document leaves every input as it found the
        // parser, so that only what an input really keeps counts.
        m_parser.Parse(m_blank.c_str());
        m_log.Clear();
        m_parser.ClearFileExistsCache();
    }

private:
    CoreUtilities::CMemMessageLog m_log;
    CSkinParser m_parser;
    const std::string m_blank;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    // The XML library stays initialised between inputs, as in a host that loads skins again and again: each
    // parse's own initialisation is then only counted, not paid for (it rebuilds the library's tables).
    static const bool xmlReady = []
    {
        xercesc::XMLPlatformUtils::Initialize();
        return true;
    }();
    (void)xmlReady;
    LowerLimits(CSkinCollectionBase::GetItemParseBudget());
    static const Orvik::Fuzzing::CFuzzFolder folder;
    static const std::string good = folder.Write("good.xml", kGoodSkin);
    static CSkinTarget skin;
    static CModelTarget model(folder.Write("blank.xml", "<BLANK/>"));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Write("main.xml", text);

    const bool isSkin = skin.Parse(path);
    skin.CheckGoodSkin(good);
    // A skin is not a model: a model load would refuse its root and go on with the same elements a model
    // written as one reaches, at the cost of more reads of the file and a model per input. Of the two ways to
    // load a model, each input takes one: any change to the input may pick the other, so the mutations of an
    // input explore both, for half the cost of a model built twice.
    if (!isSkin)
        model.Load(path, std::hash<std::string>()(text) % 2 == 0);
    return 0;
}
