// Skin files from outside: each input is parsed as a skin by a parser with a small element table (SKIN,
// ROW, CELL and a RECORD element that records its body and replays it), in a folder where the input can
// include itself and a second file. Whatever the input, the parse ends, the log stays bounded, and the same
// parser then reads a good skin exactly as a fresh one would. Unless it is a skin, the input is then loaded
// as a model file, both as a skin's model (pre-parse, then what was asked for) and as the plug-in's
// (everything), and the models are torn down. No window is built here (the skin window target does that), so
// that thousands of inputs a second explore the language. The parse budgets bound every input, repeats and
// templates included.
#include "core/log/MemMessageLog.h"
#include "skin/language/SkinParser.h"
#include "skin/language/collections/SkinCollection.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SkinFuzzFolder.h"

#include "tools/modelload/StillTimers.h"
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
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
    const std::string path = folder.Write("main.xml", text);

    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    LowerLimits(parser.GetOwnBudget());
    parser.SetRootElementName("SKIN");
    int count = 0;
    int skinRoots = 0;
    parser.RegisterStartElementHandler("SKIN", new CCount(skinRoots));
    for (const char* name : {"ROW", "CELL"})
        parser.RegisterStartElementHandler(name, new CCount(count));
    parser.RegisterStartElementHandler("RECORD", new CRecordStart(parser));
    parser.RegisterEndElementHandler("RECORD", new CRecordEnd(parser));

    parser.Parse(path.c_str());
    // SKIN is dispatched only as the root (elsewhere it is refused as reserved).
    const bool isSkin = skinRoots > 0;
    // The limit, the warning that says so, and the first error when it comes later.
    FuzzCheck(log.GetCount() <= CSkinParser::kMaxMessages + 2, "the log stays bounded");

    // Nothing of the first parse may leak into the next: a good skin reads cleanly.
    log.Clear();
    count = 0;
    skinRoots = 0;
    parser.ClearFileExistsCache();
    static const std::string good = folder.Write("good.xml", kGoodSkin);
    FuzzCheck(parser.Parse(good.c_str()), "a good skin parses after any input");
    FuzzCheck(log.GetCount() == 0, "a good skin logs nothing");
    FuzzCheck(count + skinRoots == 5, "a good skin dispatches all its elements");

    // A skin is not a model: a model load would refuse its root and go on with the same elements a model
    // written as one reaches, at the cost of three more reads of the file and two models per input.
    if (isSkin)
        return 0;
    for (const bool preParse : {true, false})
    {
        CoreUtilities::CMemMessageLog modelLog;
        CStillTimers timers;
        CSkinModel model(&timers, nullptr, &modelLog);
        {
            CSkinParser modelParser(&modelLog);
            LowerLimits(modelParser.GetOwnBudget());
            CSkinModelFactory factory(&modelLog, &modelParser, &model, nullptr);
            factory.Parse(path.c_str(), preParse);
        }
        model.Clear();
    }
    return 0;
}
