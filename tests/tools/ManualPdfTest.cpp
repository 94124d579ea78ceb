// manual-pdf, which lays out the plug-ins' user manual, run as the build runs it; and the manual it made for
// the plug-ins' data folders.
#include "tests/tools/VstHostRunner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using namespace VstHostTesting;

// Runs the manual-pdf tool through the shell with its standard error discarded, and returns the
// tool's exit code, or -1 when the shell did not exit normally. The tool path is single-quoted so
// that a path with spaces stays one word.
int RunManualPdf(const std::string& arguments)
{
    // The arguments go into one shell string as they are, so each caller wraps every path in
    // single quotes itself.
    const int status = std::system((std::string("'") + ORVIK_MANUAL_PDF + "' " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts page objects in the raw PDF text. Each "/Type /Page" match counts unless a twelfth
// character "s" makes it the page-tree node "/Type /Pages". For example, "/Type /Pages … /Type
// /Page … /Type /Page" gives 2. Searching on from at + 1 keeps the same match from being found
// again.
int CountPages(const std::string& pdf)
{
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

TEST(ManualPdfTest, LaysOutEveryLineFormOverAsManyPagesAsItNeeds)
{
    ScratchFolder scratch;
    const std::string source = scratch / "manual.md";
    {
        std::ofstream out(source);
        // The source has a heading whose & and < need escaping, emphasis, a paragraph wrapped over
        // two lines, a list item with a continuation line and an unclosed *. The 120 extra
        // paragraphs push the layout past two pages.
        out << "# Title & <more>\n\nA paragraph with a *bold* word,\ncontinued on a second line.\n\n## Section\n"
               "- an item\n  continued\n- another *item\n";
        for (int i = 0; i < 120; ++i)
            out << "\nParagraph " << i << " fills the pages.\n";
    }
    const std::string pdf = scratch / "manual.pdf";
    ASSERT_EQ(RunManualPdf("'" + source + "' '" + pdf + "'"), 0);
    const std::string text = ReadText(pdf);
    // rfind from position 0 only matches at the start, so this checks that the output begins with
    // the PDF header.
    EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
    EXPECT_GE(CountPages(text), 3);

    // One short line gives one page.
    std::ofstream(source) << "# Short\n";
    // The temporary stream above is closed at the end of its statement, so the shortened source is
    // complete before the tool reads it over the earlier output.
    ASSERT_EQ(RunManualPdf("'" + source + "' '" + pdf + "'"), 0);
    EXPECT_EQ(CountPages(ReadText(pdf)), 1);
}

// A missing source exits with 1, and a usage error (a single argument, or an unknown option) exits
// with 2. The output path must not exist after any of the three runs.
TEST(ManualPdfTest, AMissingSourceOrABadCommandLineWritesNothing)
{
    ScratchFolder scratch;
    const std::string pdf = scratch / "manual.pdf";
    EXPECT_EQ(RunManualPdf("'" + std::string(scratch / "missing.md") + "' '" + pdf + "'"), 1);
    EXPECT_EQ(RunManualPdf("'" + pdf + "'"), 2);
    EXPECT_EQ(RunManualPdf("-h '" + pdf + "'"), 2);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The build lays out the same manual into both plug-ins' data folders.
TEST(ManualPdfTest, BothDataFoldersHoldTheManual)
{
    std::string first;
    for (const std::string library : {ORVIK_CHORUS_STEREO_PLUGIN, ORVIK_CHORUS_MONO_PLUGIN})
    {
        const std::filesystem::path path(library);
        // The data folder sits beside the library and is named after its stem. For example,
        // "/out/Plugin.so" gives "/out/Plugin data/manual.pdf".
        const std::string manual = path.parent_path() / (path.stem().string() + " data") / "manual.pdf";
        const std::string text = ReadText(manual);
        EXPECT_EQ(text.rfind("%PDF-", 0), 0u) << manual;
        EXPECT_GE(CountPages(text), 2) << manual;
        // The first manual read becomes the reference, and the next is compared with it byte for
        // byte. A missing first manual reads as empty and fails the header check, and the next one
        // then becomes the reference.
        if (first.empty())
            first = text;
        else
            EXPECT_EQ(text, first);
    }
}

} // namespace
