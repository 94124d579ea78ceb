// The two chorus plug-in libraries as a host sees them, through vsthost in processes of their own.
#include "tests/support/ScopedVariable.h"
#include "tests/tools/VstHostRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace
{

using namespace VstHostTesting;

const std::string kStereo = ORVIK_CHORUS_STEREO_PLUGIN;
const std::string kMono = ORVIK_CHORUS_MONO_PLUGIN;

// Runs nm on the library's defined dynamic symbols and keeps the last word of each output line,
// newline included, so a line such as "0000000000001234 T VSTPluginMain" adds "VSTPluginMain\n";
// errors are merged into the same pipe and end up in the result, and an unopened pipe gives "".
std::string DynamicSymbols(const std::string& library)
{
    const std::string command = "nm -D --defined-only '" + library + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string symbols;
    char line[4096];
    while (pipe && std::fgets(line, sizeof line, pipe))
    {
        std::string text(line);
        // A line without a space is kept whole.
        const std::size_t space = text.rfind(' ');
        symbols += text.substr(space == std::string::npos ? 0 : space + 1);
    }
    if (pipe)
        pclose(pipe);
    return symbols;
}

// Every test keeps its global preferences in a folder of its own.
class ChorusPluginTest : public ::testing::Test
{
protected:
    // Declared before m_config, so it is built first and its path exists when the variable is set;
    // it is also destroyed last, after the variable is restored.
    ScratchFolder m_scratch;
    Orvik::Testing::CScopedVariable m_config{"XDG_CONFIG_HOME", (m_scratch / "config").c_str()};
};

// The whole symbol text must be the single entry name, so any other exported symbol makes it
// differ.
TEST_F(ChorusPluginTest, LibrariesExportOnlyTheEntryAndHaveTheirDataFolders)
{
    for (const std::string& library : {kStereo, kMono})
    {
        EXPECT_EQ(DynamicSymbols(library), "VSTPluginMain\n") << library;
        const std::filesystem::path path(library);
        // The file name must not begin with "lib".
        EXPECT_EQ(path.filename().string().rfind("lib", 0), std::string::npos);
        // The data folder sits beside the library and is named after its stem: ".../Chorus.so"
        // gives ".../Chorus data".
        const std::filesystem::path data = path.parent_path() / (path.stem().string() + " data");
        for (const char* folder : {"Model", "Skins", "Presets"})
            EXPECT_TRUE(std::filesystem::is_directory(data / folder)) << data / folder;
        EXPECT_FALSE(std::filesystem::exists(data / "Presets" / "factory.presets"));
    }
}

TEST_F(ChorusPluginTest, IdentityParametersAndPrograms)
{
    struct Case
    {
        std::string library;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kStereo,
         {"unique id: 829634099 '1s63'", "inputs: 2", "outputs: 2",
          "effect name: \"Dovrel's Chorus (Stereo)\""}},
        {kMono,
         {"unique id: 825308216 '1148'", "inputs: 1", "outputs: 1",
          "effect name: \"Dovrel's Chorus (Mono)\""}},
    };
    for (const Case& c : cases)
    {
        const RunResult run = RunVstHost({"info", c.library}, m_scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        // Each library's own lines first, then the lines both libraries share.
        std::vector<std::string> lines = c.lines;
        lines.insert(lines.end(), {"flags: 0x31 hasEditor canReplacing programChunks", "parameters: 9", "programs: 16",
                                   "vendor: \"Dovrel Audio\"", "vendor version: 1000",
                                   "parameter 1: name \"Gain\" label \"dB\" display \"+0.0\" value 0.5",
                                   "parameter 8: name \"Shape\" label \"\" display \"Sine\" value 0",
                                   "current program: 0 \"Default\"", "program 9: \"Gargle\"",
                                   "program 15: \"User\"", "canDo bypass: yes"});
        for (const std::string& line : lines)
            EXPECT_TRUE(run.Has(line)) << c.library << ": " << line << "\n" << run.out;
    }
}

TEST_F(ChorusPluginTest, ChunksCarryTheStateIntoANewProcess)
{
    // Two passes: without "--program", and with it inserted after the library path (index 3, ahead
    // of the chunk file).
    for (bool program : {false, true})
    {
        // Wet is set by its name and Dry by "DRY"; the load below expects Dry at 0, so the name
        // given in upper case must still reach that parameter.
        std::vector<std::string> get{"chunk",   "get",      kStereo,   m_scratch / "state.chunk",
                                     "--param", "wet=0.25", "--param", "DRY=0"};
        if (program)
            get.insert(get.begin() + 3, "--program");
        const RunResult saved = RunVstHost(get, m_scratch);
        ASSERT_EQ(saved.status, 0) << saved.err;

        std::vector<std::string> set{"chunk", "set", kStereo, m_scratch / "state.chunk"};
        if (program)
            set.insert(set.begin() + 3, "--program");
        // A second vsthost process, so the two parameter values can only come from the chunk file.
        const RunResult loaded = RunVstHost(set, m_scratch);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        EXPECT_NE(loaded.out.find("setChunk answered 1"), std::string::npos) << loaded.out;
        EXPECT_TRUE(loaded.Has("parameter 3: name \"Wet\" label \"%\" display \"25\" value 0.25"))
            << loaded.out;
        EXPECT_TRUE(loaded.Has("parameter 2: name \"Dry\" label \"%\" display \"0\" value 0")) << loaded.out;
    }
    // A bad chunk is refused and the effect keeps its state.
    std::FILE* file = std::fopen((m_scratch / "bad.chunk").c_str(), "w");
    // An unfinished text, written without a closing newline or tag, to be refused when loaded.
    std::fputs("<Presets><Preset0>", file);
    std::fclose(file);
    const RunResult refused = RunVstHost({"chunk", "set", kStereo, m_scratch / "bad.chunk"}, m_scratch);
    // Only the output is checked here, not the exit status.
    EXPECT_NE(refused.out.find("setChunk answered 0"), std::string::npos) << refused.out;
    EXPECT_TRUE(refused.Has("current program: 0 \"Default\"")) << refused.out;
}

TEST_F(ChorusPluginTest, ProcessesAGeneratedSignalAndTellsWhatItUsed)
{
    // With no input file, vsthost makes its own signal and writes it beside the output as
    // "out.wav.in.wav", read below.
    const RunResult run = RunVstHost(
        {"process", kStereo, m_scratch / "out.wav", "--program", "3", "--param", "Bypass=1"}, m_scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.Has("current program: 3 \"Crazy Voice\"")) << run.out;
    EXPECT_TRUE(run.Has("parameter 0: name \"Bypass\" label \"\" display \"On\" value 1")) << run.out;
    Sound in;
    Sound out;
    ASSERT_TRUE(ReadSound(m_scratch / "out.wav.in.wav", in));
    ASSERT_TRUE(ReadSound(m_scratch / "out.wav", out));
    // Output and input must have the same number of frames.
    ASSERT_EQ(out.Frames(), in.Frames());
    EXPECT_EQ(in.rate, 44100);
    // Bypassed from the start: the dry signal, unchanged.
    EXPECT_EQ(out.samples, in.samples);
}

} // namespace
