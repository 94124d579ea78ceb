// vsthost run as a child process against the test plug-in library (a stereo gain with an output peak
// parameter, three programs, text chunks) and against libraries that are no plug-ins.

#include "tests/tools/VstHostRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace VstHostTesting;

namespace
{

// The build supplies the path of the test plug-in library.
const std::string kPlugin = ORVIK_VST_TEST_PLUGIN;

// Counts matches that do not overlap by resuming the search at the end of each match. For example,
// "aa" in "aaaa" counts 2, not 3.
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(VstHostInfoTest, PrintsIdentityParametersProgramsAndCapabilities)
{
    ScratchFolder scratch;
    const RunResult run = RunVstHost({"info", kPlugin}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each literal becomes a std::string for Has. Has only asks that the text appear followed by a
    // newline, so it checks the end of an output line.
    for (const std::string line : {
             "entry: VSTPluginMain",
             "unique id: 1332892784 'OrTp'",
             "flags: 0x31 hasEditor canReplacing programChunks",
             "inputs: 2",
             "outputs: 2",
             "parameters: 3",
             "programs: 3",
             "initial delay: 3",
             "vst version: 2400",
             "effect name: \"Orvik Test Effect\"",
             "product: \"Orvik Test Product\"",
             "vendor: \"Orvik Tests\"",
             "vendor version: 1234",
             "tail size: 64",
             "midi input channels: 16",
             "midi output channels: 1",
             "parameter 0: name \"Gain\" label \"x\" display \"1\" value 0.5",
             "parameter 1: name \"Width\" label \"px\" display \"350\" value 0.25",
             "parameter 2: name \"Peak\" label \"\" display \"0\" value 0",
             "current program: 0 \"Unity\"",
             "program 0: \"Unity\"",
             "program 2: \"Loud\"",
             "canDo receiveVstMidiEvent: yes",
             "canDo sendVstMidiEvent: yes",
             "canDo offline: unknown",
         })
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.out;
}

// The program is applied first and the parameter after it, so the gain set on the command line
// survives the program switch. Width shows Quiet's 0.5, which proves the program was loaded. Gain
// shows twice its value: 0.125 displays "0.25", as 0.5 displays "1".
TEST(VstHostInfoTest, AppliesTheProgramThenTheParameters)
{
    ScratchFolder scratch;
    const RunResult run = RunVstHost({"info", kPlugin, "--program", "1", "--param", "0=0.125"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.Has("current program: 1 \"Quiet\"")) << run.out;
    EXPECT_TRUE(run.Has("parameter 0: name \"Gain\" label \"x\" display \"0.25\" value 0.125")) << run.out;
    EXPECT_TRUE(run.Has("parameter 1: name \"Width\" label \"px\" display \"500\" value 0.5")) << run.out;

    // The same by names, case ignored.
    const RunResult named =
        RunVstHost({"info", kPlugin, "--program", "quiet", "--param", "GAIN=0.125"}, scratch);
    // Names match without regard to case, so "quiet" selects program 1 and "GAIN" selects
    // parameter 0.
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(named.Has("current program: 1 \"Quiet\"")) << named.out;
    EXPECT_TRUE(named.Has("parameter 0: name \"Gain\" label \"x\" display \"0.25\" value 0.125"))
        << named.out;
}

// This library exports only "main" as its entry, and vsthost falls back to it and finds the same
// plug-in identity.
TEST(VstHostInfoTest, FindsAnEntryNamedMain)
{
    ScratchFolder scratch;
    const RunResult run = RunVstHost({"info", ORVIK_VST_MAIN_ENTRY_PLUGIN}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.Has("entry: main"));
    EXPECT_TRUE(run.Has("unique id: 1332892784 'OrTp'"));
}

TEST(VstHostProcessTest, RunsTheFileThroughThePluginWithChannelMapping)
{
    struct Case
    {
        int fileChannels;
        std::vector<int> sourceOfOutput; // file channel each plug-in output carries
    };
    for (const Case& c : std::vector<Case>{{2, {0, 1}}, {1, {0, 0}}, {3, {0, 1}}})
    {
        ScratchFolder scratch;
        // 1037 frames in blocks of 100 make ten full blocks and a last block of 37, so a partial
        // final block is exercised.
        const Sound in = MakeSignal(c.fileChannels, 22050, 1037);
        ASSERT_TRUE(WriteSound(scratch / "in.wav", in));
        const RunResult run = RunVstHost({"process", kPlugin, scratch / "in.wav", scratch / "out.wav",
                                          "--param", "0=0.25", "--block", "100"},
                                         scratch);
        ASSERT_EQ(run.status, 0) << run.err;

        Sound out;
        ASSERT_TRUE(ReadSound(scratch / "out.wav", out));
        EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ(out.rate, 22050);
        ASSERT_EQ(out.channels, 2);
        ASSERT_EQ(out.Frames(), in.Frames());
        for (std::size_t f = 0; f < out.Frames(); ++f)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ(out.At(f, channel),
                          0.5f * in.At(f, c.sourceOfOutput[static_cast<std::size_t>(channel)]))
                    << c.fileChannels << " file channels, frame " << f << ", output " << channel;
        // The host's output files are deleted by RunVstHost, so the folder must hold only the
        // input and the output sound.
        EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"in.wav", "out.wav"}));
    }
}

TEST(VstHostProcessTest, HostAnswersRateBlockSizeNamesCapabilitiesAndTime)
{
    ScratchFolder scratch;
    ASSERT_TRUE(WriteSound(scratch / "in.wav", MakeSignal(2, 44100, 250)));
    // --rate overrides the file's 44100, and "--log -" sends the host log to standard error, which
    // is where the checks below search.
    const RunResult run = RunVstHost({"process", kPlugin, scratch / "in.wav", scratch / "out.wav", "--rate",
                                      "48000", "--block", "100", "--log", "-"},
                                     scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    Sound out;
    ASSERT_TRUE(ReadSound(scratch / "out.wav", out));
    EXPECT_EQ(out.rate, 48000) << "OUT carries the rate the plug-in ran at";
    EXPECT_EQ(out.Frames(), 250u);

    // The plug-in asks when it is opened, and for the time before every block; the transport plays while the
    // blocks run.
    for (const std::string line : {
             "audioMasterGetSampleRate index=0 value=0 opt=0 -> 48000",
             "audioMasterGetBlockSize index=0 value=0 opt=0 -> 100",
             "audioMasterGetVendorString index=0 value=0 opt=0 -> 1 text=\"Orvik\"",
             "audioMasterGetProductString index=0 value=0 opt=0 -> 1 text=\"vsthost\"",
             "audioMasterCanDo index=0 value=0 opt=0 text=\"sendVstTimeInfo\" -> 1",
             "audioMasterGetTime index=0 value=1024 opt=0 -> samplePos=0 sampleRate=48000 tempo=120 "
             "flags=0x2f00",
             "audioMasterGetTime index=0 value=512 opt=0 -> samplePos=0 sampleRate=48000 tempo=120 "
             "flags=0x2f02",
             "audioMasterGetTime index=0 value=512 opt=0 -> samplePos=100 sampleRate=48000 tempo=120 "
             "flags=0x2f02",
             "audioMasterGetTime index=0 value=512 opt=0 -> samplePos=200 sampleRate=48000 tempo=120 "
             "flags=0x2f02",
         })
        EXPECT_NE(run.err.find(line + "\n"), std::string::npos) << line << "\n" << run.err;
}

TEST(VstHostProcessTest, LogShowsMidiRequestAutomationGesturesAndMidiOutput)
{
    ScratchFolder scratch;
    // 1024 frames of constant 0.25 in stereo, with no --block option.
    Sound in{2, 44100, 0, std::vector<float>(2 * 1024, 0.25f)};
    ASSERT_TRUE(WriteSound(scratch / "in.wav", in));
    const RunResult run = RunVstHost(
        {"process", kPlugin, scratch / "in.wav", scratch / "out.wav", "--log", scratch / "host.log"},
        scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = ReadText(scratch / "host.log");

    EXPECT_NE(log.find("audioMasterVersion index=0 value=0 opt=0 -> 2400\n"), std::string::npos) << log;
    EXPECT_NE(log.find("audioMasterWantMidi index=0 value=1 opt=0 -> 1\n"), std::string::npos) << log;
    // The plug-in brackets its automation of parameter 2 with one begin and one end. Between them
    // it sends one automate and one MIDI event per block, two of each here.
    EXPECT_EQ(countOf(log, "audioMasterBeginEdit index=2 "), 1u) << log;
    EXPECT_EQ(countOf(log, "audioMasterAutomate index=2 value=0 opt=0.25 -> 0\n"), 2u) << "one per block\n"
                                                                                       << log;
    EXPECT_EQ(countOf(log, "  event 0: midi delta=0 data=b0 07 20\n"), 2u) << log;
    EXPECT_EQ(countOf(log, "audioMasterEndEdit index=2 "), 1u) << log;
    // Begin must come before the first automate, and the last automate before the end.
    EXPECT_LT(log.find("audioMasterBeginEdit"), log.find("audioMasterAutomate"));
    EXPECT_LT(log.rfind("audioMasterAutomate"), log.find("audioMasterEndEdit"));
}

// Saves state from one vsthost run and loads it into a fresh run. An empty kind selects the bank
// chunk and "--program" selects the program chunk; the chunks are 16 and 40 bytes.
TEST(VstHostChunkTest, ProgramAndBankChunksLoadIntoAnotherInstance)
{
    struct Case
    {
        std::vector<std::string> kind; // "--program" for a program chunk, nothing for the bank
        std::string answer;
    };
    for (const Case& c :
         std::vector<Case>{{{"--program"}, "setChunk answered 1 for 16 bytes of program chunk"},
                           {{}, "setChunk answered 1 for 40 bytes of bank chunk"}})
    {
        ScratchFolder scratch;
        std::vector<std::string> get{"chunk", "get", kPlugin, scratch / "state.chunk", "--param", "0=0.75"};
        get.insert(get.end(), c.kind.begin(), c.kind.end());
        const RunResult saved = RunVstHost(get, scratch);
        ASSERT_EQ(saved.status, 0) << saved.err;
        // Both chunks start with the same text of gain, width and program name, so only the first
        // 15 characters are compared.
        EXPECT_EQ(ReadText(scratch / "state.chunk").substr(0, 15), "0.75 0.25 Unity");

        std::vector<std::string> set{"chunk", "set", kPlugin, scratch / "state.chunk"};
        set.insert(set.end(), c.kind.begin(), c.kind.end());
        const RunResult loaded = RunVstHost(set, scratch);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        EXPECT_TRUE(loaded.Has(c.answer)) << loaded.out;
        // Gain 0.75 displays "1.5" after loading, so the saved value reached the new instance.
        EXPECT_TRUE(loaded.Has("parameter 0: name \"Gain\" label \"x\" display \"1.5\" value 0.75"))
            << loaded.out;
    }
}

// The 12-byte text is refused by the plug-in (setChunk answers 0). The run still exits with 0, and
// the gain stays at its default of 0.5.
TEST(VstHostChunkTest, RefusedChunkIsReportedAndChangesNothing)
{
    ScratchFolder scratch;
    std::ofstream(scratch / "bad.chunk") << "not a chunk\n";
    const RunResult run = RunVstHost({"chunk", "set", kPlugin, "--program", scratch / "bad.chunk"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.Has("setChunk answered 0 for 12 bytes of program chunk")) << run.out;
    EXPECT_TRUE(run.Has("parameter 0: name \"Gain\" label \"x\" display \"1\" value 0.5")) << run.out;
}

// Each load or read failure must exit with 1, put the expected message on standard error, print
// nothing on standard output, and leave the folder as it was.
TEST(VstHostErrorTest, FailuresExitNonZeroWithAMessageAndWriteNothing)
{
    struct Case
    {
        std::string name;
        std::string plugin; // "" for the scratch folder's text file
        bool badInput;      // IN is text, not sound
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not a library", "", false, "is not a loadable plug-in library"},
        {"missing library", "/nonexistent/plugin.so", false, "is not a loadable plug-in library"},
        {"no entry", ORVIK_NO_ENTRY_LIBRARY, false, "exports neither VSTPluginMain nor main"},
        {"null effect", ORVIK_VST_NULL_PLUGIN, false, "VSTPluginMain returned no effect"},
        {"bad sound file", kPlugin, true, "cannot read"},
    };
    for (const Case& c : cases)
    {
        ScratchFolder scratch;
        std::ofstream(scratch / "text.so") << "just text\n";
        if (c.badInput)
            std::ofstream(scratch / "in.wav") << "RIFF but not really a wave file\n";
        else
            ASSERT_TRUE(WriteSound(scratch / "in.wav", MakeSignal(1, 44100, 100)));
        // An empty plugin field selects the text file named like a library, which the loader must
        // reject.
        const std::string plugin = c.plugin.empty() ? scratch / "text.so" : c.plugin;
        // The snapshot includes text.so and in.wav, so the check at the end catches any out.wav or
        // out.chunk left behind.
        const std::vector<std::string> before = scratch.Names();

        const RunResult processRun =
            RunVstHost({"process", plugin, scratch / "in.wav", scratch / "out.wav"}, scratch);
        EXPECT_EQ(processRun.status, 1) << c.name;
        EXPECT_NE(processRun.err.find(c.message), std::string::npos) << c.name << ": " << processRun.err;
        EXPECT_TRUE(processRun.out.empty()) << c.name;

        // A bad sound file only concerns process, so the chunk and info runs are skipped for that
        // case.
        if (!c.badInput)
        {
            const RunResult chunkRun = RunVstHost({"chunk", "get", plugin, scratch / "out.chunk"}, scratch);
            EXPECT_EQ(chunkRun.status, 1) << c.name;
            EXPECT_NE(chunkRun.err.find(c.message), std::string::npos) << c.name << ": " << chunkRun.err;
            const RunResult infoRun = RunVstHost({"info", plugin}, scratch);
            EXPECT_EQ(infoRun.status, 1) << c.name;
        }
        EXPECT_EQ(scratch.Names(), before) << c.name << ": nothing may be left behind";
    }
}

TEST(VstHostErrorTest, PluginStateOutOfRangeFailsBeforeWriting)
{
    ScratchFolder scratch;
    ASSERT_TRUE(WriteSound(scratch / "in.wav", MakeSignal(2, 44100, 100)));
    // In each option list, the last element is the expected message and not an argument. Index 3
    // is past both the three parameters and the three programs.
    for (const std::vector<std::string>& option : std::vector<std::vector<std::string>>{
             {"--param", "3=0.5", "does not exist"},
             {"--program", "3", "does not exist"},
             {"--param", "Nothing=0.5", "no parameter is named \"Nothing\""},
             {"--program", "Nothing", "no program is named \"Nothing\""}})
    {
        std::vector<std::string> args{"process", kPlugin, scratch / "in.wav", scratch / "out.wav"};
        // end() - 1 leaves the message out of the arguments.
        args.insert(args.end(), option.begin(), option.end() - 1);
        const RunResult run = RunVstHost(args, scratch);
        EXPECT_EQ(run.status, 1) << option[0];
        EXPECT_NE(run.err.find(option.back()), std::string::npos) << run.err;
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.wav"});
    }
}

// Every malformed command line must exit with 2 and a message prefixed "vsthost: ". This includes
// a parameter value of 1.5, an assignment without "=" or without a target, a zero block size, a
// non-numeric rate, an option without its value and an unknown option.
TEST(VstHostErrorTest, BadCommandLinesExitWithStatusTwo)
{
    ScratchFolder scratch;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", kPlugin},
        {"info"},
        {"info", kPlugin, "extra"},
        {"process", kPlugin},
        {"chunk", "copy", kPlugin, "file"},
        {"info", kPlugin, "--param", "0=1.5"},
        {"info", kPlugin, "--param", "0"},
        {"info", kPlugin, "--param", "=0.5"},
        {"info", kPlugin, "--block", "0"},
        {"info", kPlugin, "--rate", "44.1k"},
        {"info", kPlugin, "--program"},
        {"info", kPlugin, "--verbose"},
    };
    for (const auto& args : cases)
    {
        const RunResult run = RunVstHost(args, scratch);
        // The trace names the last argument, or a placeholder for the empty command line.
        EXPECT_EQ(run.status, 2) << (args.empty() ? "(no arguments)" : args.back());
        EXPECT_NE(run.err.find("vsthost: "), std::string::npos);
    }
}

// Help exits with 0 and prints its usage and channel-mapping text on standard output.
TEST(VstHostErrorTest, HelpDescribesCommandsAndChannelMapping)
{
    ScratchFolder scratch;
    const RunResult run = RunVstHost({"--help"}, scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("vsthost process PLUGIN.so [IN.wav] OUT.wav"), std::string::npos);
    EXPECT_NE(run.out.find("a mono IN feeds every input"), std::string::npos);
}

} // namespace
