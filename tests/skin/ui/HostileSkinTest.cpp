// Skins made to exhaust the host that loads them: each one is refused (or loads) in bounded work and little
// memory, through the skin window's own load path in the headless window the tools use, with the message that
// says why. The work is read from the counts the parsers and the window keep, the same on any machine; the
// time each load takes is a figure of the skin benchmarks.
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "skin/language/collections/SkinCollection.h"
#include "tests/skin/ui/HostileImages.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/skin-dump/SkinDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Orvik::SkinEngine::Testing
{
namespace
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Sanitised builds keep freed memory for a while.
constexpr long kMegabytes = kSanitized ? 1024 : 300;

// A field of the process's status in megabytes: "VmHWM:" the peak resident memory since the last reset,
// "VmRSS:" the resident memory now.
long StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name(field);
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(name.size())) / 1024;
    return 0;
}

// Sets the peak to the memory resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

struct Case
{
    const char* name;
    std::function<std::string(const std::string& folder)> make;
    // Among the messages the load shows; empty for a skin that loads with none in particular.
    const char* message;
    bool loads;
};

class HostileSkinTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    void Check(const Case& c)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".xml", c.make(m_folder.Path()));
        ResetPeak();
        // What the load adds to what the test program already holds (earlier cases, a sanitiser's caches).
        const long before = StatusMegabytes("VmRSS:");
        testing::internal::CaptureStderr();
        std::string messages;
        {
            CHeadlessSkin headless(path.c_str());
            EXPECT_EQ(headless.IsLoaded(), c.loads);
            for (const Cocoa::Script::AlertRequest& alert : Cocoa::Script::AlertsShown())
                messages += alert.message + ": " + alert.informative + "\n";
            // The work stays within the budgets, replays included: the skin's own parse, the items its
            // collections built (sharing one budget) and the images its window decoded.
            const CParseBudget& parse = headless.GetSkin().GetParser().GetBudget();
            EXPECT_GT(parse.elementEvents, 0);
            ExpectWithinBudget(parse);
            ExpectWithinBudget(CSkinCollectionBase::GetItemParseBudget());
            EXPECT_LE(headless.GetSkin().GetSkinData().GetImageBudget().used, CImageBudget::kMaxBytes);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_LT(StatusMegabytes("VmHWM:") - before, kMegabytes);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages.substr(0, 2000);
        EXPECT_EQ(errors.find("error"), std::string::npos) << errors;
    }

    // At most one element past the budget (the one refused); attribute text at most one value past its
    // budget; every REPEAT iteration replays an element, but for an empty body's single pass.
    static void ExpectWithinBudget(const CParseBudget& spent)
    {
        EXPECT_LE(spent.elementEvents, CParseBudget::kMaxElementEvents + 1);
        EXPECT_LE(spent.attributeBytes, CParseBudget::kMaxAttributeBytes + CSkinParser::kMaxValueLength);
        EXPECT_LE(spent.repeatIterations, 2 * int64_t{spent.elementEvents});
    }

    Orvik::Testing::CTemporaryFolder m_folder;
};

TEST_F(HostileSkinTest, MultiplyingTextIsRefusedAtItsLimits)
{
    const Case cases[] = {
        {"variables",
         [](const std::string&)
         {
             // Each variable ten times the one before: 10^9 characters at the end.
             std::string text = "<SKIN><VARIABLE id=\"v0\" value=\"0123456789\"/>";
             for (int i = 1; i <= 9; ++i)
                 text += "<VARIABLE id=\"v" + std::to_string(i) + "\" value=\"" +
                         Repeat("$v" + std::to_string(i - 1) + "$", 10) + "\"/>";
             return text + "<TEXT text=\"$v9$\"/></SKIN>";
         },
         "error: 'VARIABLE': the value of 'value' is longer than 65536 bytes, element not built.", false},
        {"long-attribute",
         [](const std::string&) { return "<SKIN><TEXT text=\"" + std::string(70000, 'x') + "\"/></SKIN>"; },
         "error: 'TEXT': the value of 'text' is longer than 65536 bytes, element not built.", false},
        {"attribute-bytes",
         [](const std::string&)
         {
             // 60 KB values replayed 2000 times: within the element budget, past the attribute one.
             return "<SKIN><VARIABLE id=\"v\" value=\"" + std::string(60000, 'x') +
                    "\"/><REPEAT count=\"2000\"><X a=\"$v$\"/></REPEAT></SKIN>";
         },
         "error: Too much attribute text: more than 64 MB in one skin", false},
    };
    for (const Case& c : cases)
        Check(c);
}

// Skins whose replays (repeats, templates, includes, collections) would build far more elements than the
// budget: a test each, since each builds its 200,000 elements first, which takes a while under the
// sanitizers (a sanitizer run's shards of the suite then share them out).
const std::vector<Case>& ReplayCases()
{
    static const char* const budget =
        "error: Too many elements: more than 200000 in one skin, counting those that templates, "
        "repeats and includes replay; the rest of the skin is not read.";
    static const std::vector<Case> cases = {
        {"nested-repeats",
         [](const std::string&) {
             return "<SKIN>" + Repeat("<REPEAT count=\"10\">", 9) + "<CELL/>" + Repeat("</REPEAT>", 9) +
                    "</SKIN>";
         },
         budget, false},
        {"huge-repeat",
         [](const std::string&)
         { return std::string("<SKIN><REPEAT count=\"2147483647\"><CELL/></REPEAT></SKIN>"); },
         budget, false},
        {"templates-of-templates",
         [](const std::string&)
         {
             // Few instances (11,111), each replaying many elements: 10^7 in all.
             std::string text = "<SKIN><TEMPLATE id=\"T0\">" + Repeat("<CELL/>", 100) + "</TEMPLATE>";
             for (int i = 1; i <= 5; ++i)
                 text += "<TEMPLATE id=\"T" + std::to_string(i) + "\">" +
                         Repeat("<T" + std::to_string(i - 1) + "/>", 10) + "</TEMPLATE>";
             return text + "<T5/></SKIN>";
         },
         budget, false},
        {"includes",
         [](const std::string& folder)
         {
             // A file of 1000 elements included 4000 times.
             std::ofstream(folder + "/part.xml") << "<CELL>" + Repeat("<CELL/>", 1000) + "</CELL>";
             return "<SKIN>" + Repeat("<INCLUDE file=\"part.xml\"/>", 4000) + "</SKIN>";
         },
         budget, false},
        {"empty-repeat",
         [](const std::string&)
         {
             return std::string(
                 "<SKIN><REPEAT count=\"2147483647\"></REPEAT><COLLECTION id=\"c\" count=\"5000\"/></SKIN>");
         },
         "warning: c: count above 1024, only 1024 items are built.", true},
    };
    return cases;
}

class HostileSkinReplayTest : public HostileSkinTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(HostileSkinReplayTest, ReplaysStopAtTheElementBudget)
{
    Check(ReplayCases()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Skins, HostileSkinReplayTest, ::testing::Range<size_t>(0, ReplayCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         {
                             std::string name = ReplayCases()[info.param].name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The elements that the items of one collection change may build between them under the sanitizers, where an
// item's elements cost fifty times what they do in the optimised build: a two-core machine took minutes over the
// whole budget. The items share their budget the same way whatever its limit.
constexpr int kSanitizedItemElements = 20000;

TEST_F(HostileSkinTest, CollectionItemsShareOneElementBudget)
{
    CParseBudget& items = CSkinCollectionBase::GetItemParseBudget();
    struct SRestore
    {
        CParseBudget& budget;
        ~SRestore() { budget.maxElementEvents = CParseBudget::kMaxElementEvents; }
    } restore{items};
    if (kSanitized)
        items.maxElementEvents = kSanitizedItemElements;
    const std::string message = "error: Too many elements: more than " + std::to_string(items.maxElementEvents) +
                                " in one skin, counting those that templates, repeats and includes replay; the "
                                "rest of the skin is not read.";
    // Each item replays 1000 elements, and there are fifty items more than the budget holds: the items share
    // one budget, whose message comes once.
    const int count = items.maxElementEvents / 1000 + 50;
    Check({"collection-items",
           [count](const std::string&)
           {
               return "<SKIN><COLLECTION id=\"c\" count=\"" + std::to_string(count) +
                      "\"><REPEAT count=\"1000\"><CELL/></REPEAT></COLLECTION></SKIN>";
           },
           message.c_str(), true});
}

TEST_F(HostileSkinTest, DeeplyNestedWidgetsAreRefusedWithoutQuadraticWork)
{
    for (const int depth : {1000, 2000})
    {
        const Case c = {
            depth == 1000 ? "nested-1000" : "nested-2000",
            [depth](const std::string&)
            { return "<SKIN>" + Repeat("<TEXT text=\"a\">", depth) + Repeat("</TEXT>", depth) + "</SKIN>"; },
            "error: 'TEXT': widgets nested deeper than 256 levels, element not built.", false};
        Check(c);
    }
    // 256 levels are fine.
    Check({"nested-256",
           [](const std::string&)
           { return "<SKIN>" + Repeat("<TEXT text=\"a\">", 256) + Repeat("</TEXT>", 256) + "</SKIN>"; },
           "", true});
}

TEST_F(HostileSkinTest, ImagesStayWithinTheWindowsBudget)
{
    const std::string big = m_folder.Path() + "/big.png";
    WriteZeroPng(big, 8192, 8192, 2);
    ASSERT_LT(std::ifstream(big, std::ios::binary | std::ios::ate).tellg(), 2 * 1024 * 1024);
    WriteZeroPng(m_folder.Path() + "/square.png", 4096, 4096, 6);
    WriteZeroPng(m_folder.Path() + "/square_mask.png", 4096, 4096, 6);
    WriteZeroPng(m_folder.Path() + "/small.png", 64, 64, 6);
    ASSERT_EQ(mkfifo((m_folder.Path() + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((m_folder.Path() + "/pipe.ttf").c_str(), 0600), 0);
    const char* budget = "': the skin's images would take more than 256 MB, image not loaded.";
    const Case cases[] = {
        {"four-references",
         [](const std::string&) { return "<SKIN>" + Repeat("<IMAGE image=\"big.png\"/>", 4) + "</SKIN>"; },
         budget, false},
        {"masked",
         [](const std::string&) { return std::string("<SKIN><IMAGE image=\"square.png\"/></SKIN>"); }, budget,
         false},
        {"pipe", [](const std::string&) { return std::string("<SKIN><IMAGE image=\"pipe.png\"/></SKIN>"); },
         "pipe.png': not a regular file, image not loaded.", false},
        {"font-pipe",
         [](const std::string&) { return std::string("<SKIN><LOAD_FONT file=\"pipe.ttf\"/></SKIN>"); },
         "pipe.ttf': not a regular file, font not loaded.", false},
        // One image used a thousand times is decoded and counted once.
        {"shared",
         [](const std::string&)
         { return "<SKIN>" + Repeat("<IMAGE image=\"small.png\"/>", 1000) + "</SKIN>"; },
         "", true},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(HostileSkinTest, FormulaErrorsStayOffStandardError)
{
    Check({"formulas",
           [](const std::string&)
           {
               return std::string("<SKIN><VARIABLE id=\"a\" formula=\"1 +* 2\"/><REPEAT count=\"(1\"/>"
                                  "<VARIABLE id=\"b\" formula=\"2 @ 3\"/></SKIN>");
           },
           "error: a:'1 +* 2' is an invalid formula.", false});
}

} // namespace
} // namespace Orvik::SkinEngine::Testing
