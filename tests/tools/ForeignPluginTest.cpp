// vsthost against Linux VST 2.4 plug-ins that Debian ships and that we did not write: they check our reading
// of the interface (record layout, opcodes, chunks, both entry names) against independent code. A test skips
// when its package is not installed.

#include "tests/tools/VstHostRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace VstHostTesting;

namespace
{

// The installed file of a Debian package whose path ends with the given name, or "" when there is none.
std::string packageFile(const std::string& package, const std::string& name)
{
    // dpkg -L lists a package's installed paths; its errors go nowhere, so a package that is not
    // installed gives no lines and the result stays "".
    const std::string command = "dpkg -L " + package + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string found;
    char line[4096];
    // Reads to the end of the list even after a match, so the pipe is drained before pclose; the
    // first match is kept.
    while (std::fgets(line, sizeof line, pipe))
    {
        std::string path(line);
        // Strips the line ending before the path is compared and tested on disk.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        // Only a path that ends with the name and is a regular file counts; the names passed in
        // begin with "/", so a longer file name that merely ends the same way does not match.
        if (found.empty() && path.size() >= name.size() &&
            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
            std::filesystem::is_regular_file(path))
            found = path;
    }
    pclose(pipe);
    return found;
}

std::string delayCompensator()
{
    return packageFile("lsp-plugins-vst", "/comp-delay-mono.so");
}

std::string cycleShifter()
{
    return packageFile("dpf-plugins-vst", "/CycleShifter-vst.so");
}

// The delay compensator's parameter 3 is its delay in samples, 0 to 10000, in "Samples" mode (its default);
// its dry level defaults to silence and its wet level to unity.
constexpr int kDelayParameter = 3;

// Turns a delay in samples into "index=normalised value" over the 0 to 10000 range: 625 gives
// "3=0.062500".
std::string delaySetting(int samples)
{
    return std::to_string(kDelayParameter) + "=" + std::to_string(static_cast<double>(samples) / 10000.0);
}

TEST(ForeignPluginTest, DelayCompensatorDelaysByTheSamplesSetThroughItsParameter)
{
    const std::string plugin = delayCompensator();
    if (plugin.empty())
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    // 625 is an ordinary delay, 1 the smallest shift and 0 no shift, where every frame must equal
    // the input.
    for (int delay : {625, 1, 0})
    {
        // A fresh scratch folder for each delay.
        ScratchFolder scratch;
        const RunResult info = RunVstHost({"info", plugin, "--param", delaySetting(delay)}, scratch, true);
        ASSERT_EQ(info.status, 0) << info.err;
        // The parameter's display must show the delay as a whole number of samples, which checks
        // the normalised value set above.
        EXPECT_NE(info.out.find("parameter 3: name \"samp\" label \"samp\" display \"" +
                                std::to_string(delay) + "\""),
                  std::string::npos)
            << info.out;

        const Sound in = MakeSignal(1, 48000, 3000);
        ASSERT_TRUE(WriteSound(scratch / "in.wav", in));
        const RunResult run = RunVstHost({"process", plugin, scratch / "in.wav", scratch / "out.wav",
                                          "--param", delaySetting(delay), "--block", "256"},
                                         scratch, true);
        ASSERT_EQ(run.status, 0) << run.err;
        Sound out;
        ASSERT_TRUE(ReadSound(scratch / "out.wav", out));
        ASSERT_EQ(out.channels, 1);
        ASSERT_EQ(out.Frames(), in.Frames());
        const auto shift = static_cast<std::size_t>(delay);
        // With the dry level silent by default, the first `delay` frames are exactly 0.
        for (std::size_t f = 0; f < shift; ++f)
            ASSERT_EQ(out.At(f, 0), 0.0f) << "delay " << delay << ", frame " << f;
        // After that the output is the input moved by `delay`: with 625, output frame 625 matches
        // input frame 0, within 1e-6.
        for (std::size_t f = shift; f < out.Frames(); ++f)
            ASSERT_NEAR(out.At(f, 0), in.At(f - shift, 0), 1e-6f) << "delay " << delay << ", frame " << f;
    }
}

TEST(ForeignPluginTest, DelayCompensatorChunkLoadsIntoASecondInstance)
{
    const std::string plugin = delayCompensator();
    if (plugin.empty())
        GTEST_SKIP() << "lsp-plugins-vst is not installed";
    ScratchFolder scratch;
    const RunResult info = RunVstHost({"info", plugin}, scratch, true);
    ASSERT_EQ(info.status, 0) << info.err;
    // This plug-in is reached through the VSTPluginMain entry.
    EXPECT_TRUE(info.Has("entry: VSTPluginMain"));
    EXPECT_NE(info.out.find("flags: 0x31 hasEditor canReplacing programChunks"), std::string::npos)
        << info.out;

    // Two passes: without and with "--program", appended at the end of both commands.
    for (const std::vector<std::string>& kind : std::vector<std::vector<std::string>>{{}, {"--program"}})
    {
        std::vector<std::string> get{"chunk",          "get", plugin, scratch / "state.chunk", "--param",
                                     delaySetting(625)};
        get.insert(get.end(), kind.begin(), kind.end());
        const RunResult saved = RunVstHost(get, scratch, true);
        ASSERT_EQ(saved.status, 0) << saved.err;

        std::vector<std::string> set{
            "chunk", "set", plugin, scratch / "state.chunk", "--log", scratch / "host.log"};
        set.insert(set.end(), kind.begin(), kind.end());
        const RunResult loaded = RunVstHost(set, scratch, true);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        // 0.0625 is 625 / 10000, the normalised value given when the chunk was saved.
        EXPECT_NE(loaded.out.find("parameter 3: name \"samp\" label \"samp\" display \"625\" value 0.0625\n"),
                  std::string::npos)
            << loaded.out;
        // After loading, the plug-in must have reported parameter 3's new value to the host.
        EXPECT_NE(
            ReadText(scratch / "host.log").find("audioMasterAutomate index=3 value=0 opt=0.0625 -> 0\n"),
            std::string::npos)
            << "the plug-in reports the loaded value to the host as automation";
    }
}

TEST(ForeignPluginTest, CycleShifterLoadsThroughMainAndProcesses)
{
    const std::string plugin = cycleShifter();
    if (plugin.empty())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    ScratchFolder scratch;
    const RunResult info = RunVstHost({"info", plugin}, scratch, true);
    ASSERT_EQ(info.status, 0) << info.err;
    // This plug-in is reached through the other entry name, "main".
    EXPECT_TRUE(info.Has("entry: main"));
    EXPECT_TRUE(info.Has("unique id: 1129539188 'CSft'")) << info.out;
    EXPECT_TRUE(info.Has("inputs: 1"));
    EXPECT_TRUE(info.Has("outputs: 1"));

    // The output is checked only for finite samples and total energy, not sample by sample.
    const Sound in = MakeSignal(2, 44100, 4000);
    ASSERT_TRUE(WriteSound(scratch / "in.wav", in));
    const RunResult run =
        RunVstHost({"process", plugin, scratch / "in.wav", scratch / "out.wav"}, scratch, true);
    ASSERT_EQ(run.status, 0) << run.err;
    Sound out;
    ASSERT_TRUE(ReadSound(scratch / "out.wav", out));
    ASSERT_EQ(out.channels, 1);
    ASSERT_EQ(out.Frames(), in.Frames());
    // Sum of the squared samples over every frame; any non-finite sample fails the test before the
    // sum is compared.
    double energy = 0.0;
    for (float sample : out.samples)
    {
        ASSERT_TRUE(std::isfinite(sample));
        energy += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(energy, 1.0) << "the shifter passes its input on";
}

TEST(ForeignPluginTest, ChunkOfAPluginWithoutChunksIsRefused)
{
    const std::string plugin = cycleShifter();
    if (plugin.empty())
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    ScratchFolder scratch;
    const RunResult run = RunVstHost({"chunk", "get", plugin, scratch / "state.chunk"}, scratch, true);
    // A plug-in without chunk support must make vsthost end with status 1 and name the reason on
    // its error output.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("does not keep its programs as chunks"), std::string::npos) << run.err;
    // No chunk file, nor any other file, may be left in the scratch folder.
    EXPECT_TRUE(scratch.Names().empty());
}

} // namespace
