/*
 * Tests the effect's chunk interface through CEffectFixture: saving a bank or a single program as
 * XML text, loading it into fresh or running instances, refusing bad input without side effects,
 * reading odd values in part, and sizing the program list from a factory presets file. Each test
 * builds its own fixtures, feeds one fixture's Chunk output into another's SetChunk, and checks
 * the result by comparing the chunk text that is saved again.
 */
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// Moves the effect away from its start: program 4, a changed wet level, a renamed program.
void Change(CEffectFixture& f)
{
    f.Dispatch(effSetProgram, 0, 4);
    f.plug->setParameter(3, 0.25f);
    f.Dispatch(effSetProgramName, 0, 0, const_cast<char*>("Mine"));
}

TEST(VSTChunks, BankAndProgramRoundTripIntoAnotherInstance)
{
    CEffectFixture source;
    Change(source);
    const std::string bank = source.Chunk();
    const std::string program = source.Chunk(true);
    // An rfind starting at position 0 only matches at the start, so this checks that the bank
    // begins with the XML declaration.
    EXPECT_EQ(bank.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u);
    EXPECT_NE(bank.find("<Presets>"), std::string::npos);
    EXPECT_NE(program.find("<Preset>"), std::string::npos);

    // The byte count includes the terminating zero.
    void* data = nullptr;
    const VstIntPtr size = source.Dispatch(effGetChunk, 0, 0, &data);
    EXPECT_EQ(static_cast<size_t>(size), bank.size() + 1);
    EXPECT_EQ(static_cast<const char*>(data)[size - 1], 0);

    CEffectFixture bankTarget;
    // Selecting program 4 first means the checks below read the slot the source changed, whether
    // or not loading a bank also sets the current program.
    bankTarget.Dispatch(effSetProgram, 0, 4);
    EXPECT_EQ(bankTarget.SetChunk(bank), 1);
    EXPECT_EQ(bankTarget.plug->getParameter(3), 0.25f);
    EXPECT_EQ(bankTarget.Text(effGetProgramName), "Mine");
    // Saving the loaded bank again must give back the same text, so the load keeps everything the
    // chunk holds.
    EXPECT_EQ(bankTarget.Chunk(), bank);

    CEffectFixture programTarget;
    EXPECT_EQ(programTarget.SetChunk(program, true), 1);
    EXPECT_EQ(programTarget.plug->getParameter(3), 0.25f);
    EXPECT_EQ(programTarget.Text(effGetProgramName), "Mine");
    EXPECT_EQ(programTarget.Chunk(true), program);
    // A program chunk leaves the other programs alone.
    char text[64] = {};
    // This target never selected program 4, so slot 4 still holds its built-in preset name.
    programTarget.Dispatch(effGetProgramNameIndexed, 4, 0, text);
    EXPECT_STREQ(text, "Normalized");
}

TEST(VSTChunks, ChunkTextStaysValidAcrossSuspendAndResume)
{
    CEffectFixture f;
    void* data = nullptr;
    const VstIntPtr size = f.Dispatch(effGetChunk, 0, 0, &data);
    // The copy leaves out the terminating zero, so it has size - 1 bytes.
    const std::string copy(static_cast<const char*>(data), static_cast<size_t>(size - 1));
    f.Resume();
    f.Dispatch(effMainsChanged, 0, 0);
    // The pointer from effGetChunk is kept through resume and mains-off; the text it points to
    // must still match the copy.
    EXPECT_EQ(std::string(static_cast<const char*>(data)), copy);
}

TEST(VSTChunks, BadChunksAreRefusedAndChangeNothing)
{
    CEffectFixture f;
    Change(f);
    const std::string bank = f.Chunk();
    const std::string program = f.Chunk(true);

    // One byte over kMaxChunkBytes, so only the length limit can reject it.
    const std::string huge(static_cast<size_t>(CVSTPlug::kMaxChunkBytes) + 1, ' ');
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The binary case is built with an explicit length of 5, so its leading zero bytes stay in the
    // string.
    const Case cases[] = {
        {"not XML", "this is not a chunk"},
        {"truncated", bank.substr(0, bank.size() / 2)},
        {"wrong root", "<?xml version=\"1.0\"?><Something><Preset0/></Something>"},
        {"binary", std::string("\0\1\2\3<", 5)},
        {"too long", huge},
    };
    for (const Case& c : cases)
    {
        for (bool isProgram : {false, true})
        {
            // Each bad input is tried as a bank and as a program, and both chunks and the current
            // program are checked after every attempt.
            EXPECT_EQ(f.SetChunk(c.bytes, isProgram), 0) << c.what << isProgram;
            EXPECT_EQ(f.Chunk(), bank) << c.what << isProgram;
            EXPECT_EQ(f.Chunk(true), program) << c.what << isProgram;
            EXPECT_EQ(f.Dispatch(effGetProgram), 4);
        }
    }
    // A well-formed but empty bank, sent through the raw opcode with a byte count of 0, is refused
    // as well.
    EXPECT_EQ(f.Dispatch(effSetChunk, 0, 0, const_cast<char*>("<Presets/>")), 0);
    EXPECT_EQ(f.Chunk(), bank);
}

// The host sets two parameters, then loads a chunk (a bank, or one program) whose current program holds other
// values for them; the user then drags Gain, also with the load coming in the middle of the drag. The load is
// a step of its own: one Undo leaves the loaded values, never the host's from before the load.
TEST(VSTChunks, AChunkLoadedIntoARunningInstanceIsAStepOfItsOwn)
{
    for (const bool program : {false, true})
    {
        for (const bool duringDrag : {false, true})
        {
            SCOPED_TRACE(std::string(program ? "program chunk" : "bank chunk") +
                         (duringDrag ? ", loaded during the drag" : ""));
            CEffectFixture source;
            source.plug->setParameter(2, 0.15f);
            source.plug->setParameter(3, 0.8f);
            // The values are read back rather than taken from the literals, because the effect may
            // store something other than what was set.
            const float loaded2 = source.plug->getParameter(2);
            const float loaded3 = source.plug->getParameter(3);
            const std::string chunk = source.Chunk(program);

            CEffectFixture f;
            auto& history = f.plug->GetInternals().GetHistory();
            CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
            // This first SaveState marks the state before the host's own changes.
            history.SaveState();
            f.plug->setParameter(2, 0.6f);
            f.plug->setParameter(3, 0.3f);
            const auto load = [&] { EXPECT_EQ(f.SetChunk(chunk, program), 1); };
            if (!duringDrag)
                load();
            gain.BeginCapture();
            gain.SetValue(0.0f);
            if (duringDrag)
                load();
            gain.SetValue(5.0f);
            gain.EndCapture();
            // This SaveState closes the drag's step, so one Undo reverts only the drag.
            history.SaveState();

            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            EXPECT_FLOAT_EQ(f.plug->getParameter(2), loaded2);
            EXPECT_FLOAT_EQ(f.plug->getParameter(3), loaded3);
        }
    }
}

TEST(VSTChunks, OddValuesAreReadInPart)
{
    CEffectFixture f;
    // NaN takes the parameter's minimum, out-of-range values take the parameter's bounds, a huge count is only
    // a number; a program missing from a bank loads the defaults as "User".
    const std::string program = "<Preset><version>2</version><progName>Odd</progName>"
                                "<inputParams><paramCount>2000000000</paramCount><param0>nan</param0>"
                                "<param1>1e30</param1><param3>-1e30</param3></inputParams></Preset>";
    // Chunk param numbers are one below the host indices: param0 is read at index 1, param1 at 2
    // and param3 at 4. The missing param2 is index 3, which shows its default.
    EXPECT_EQ(f.SetChunk(program, true), 1);
    EXPECT_EQ(f.Text(effGetProgramName), "Odd");
    EXPECT_EQ(f.plug->getParameter(1), 0.0f);
    EXPECT_EQ(f.plug->getParameter(2), 1.0f);
    EXPECT_EQ(f.plug->getParameter(4), 0.0f);
    EXPECT_EQ(f.Text(effGetParamDisplay, 3), "70"); // missing: the default

    EXPECT_EQ(f.SetChunk("<Presets><PresetCount>99999999</PresetCount></Presets>"), 1);
    // A PresetCount of 99999999 leaves the program count at 16.
    EXPECT_EQ(f.plug->getAeffect()->numPrograms, 16);
    EXPECT_EQ(f.Text(effGetProgramName), "User");
    char text[64] = {};
    f.Dispatch(effGetProgramNameIndexed, 5, 0, text);
    EXPECT_STREQ(text, "User");
}

TEST(VSTChunks, FactoryPresetsFileSetsTheProgramCount)
{
    struct Case
    {
        const char* counts;
        int programs;
    };
    // Worked counts: 20 presets plus 8 user slots give 28 programs, a negative count gives 0, and
    // both 10000 and 1100 are capped at 1024.
    const Case cases[] = {{"<PresetCount>20</PresetCount><UserSlotCount>8</UserSlotCount>", 28},
                          {"<PresetCount>-4</PresetCount>", 0},
                          {"<PresetCount>5000</PresetCount><UserSlotCount>5000</UserSlotCount>", 1024},
                          {"<PresetCount>1000</PresetCount><UserSlotCount>100</UserSlotCount>", 1024}};
    for (const Case& c : cases)
    {
        Orvik::Audio::Plugin::Testing::CTestStaticSettings settings;
        // The file is written before CTestPlug is constructed, so the plug finds it when it is
        // built.
        FILE* file = std::fopen(settings.FactoryPresetsPath().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "<Factory>%s<Preset0><progName>First</progName></Preset0></Factory>", c.counts);
        std::fclose(file);
        HostRecorder host;
        CTestPlug plug(settings, new CStereoChorus());
        EXPECT_EQ(plug.getAeffect()->numPrograms, c.programs) << c.counts;
        char name[64] = {};
        plug.getProgramName(name);
        EXPECT_STREQ(name, "First") << c.counts;
        // Index 19 is still one of the 20 counted presets but has no entry in the file, and 27 is
        // the last user slot; both read "User".
        if (c.programs == 28)
        {
            plug.getProgramNameIndexed(0, 27, name);
            EXPECT_STREQ(name, "User");
            plug.getProgramNameIndexed(0, 19, name);
            EXPECT_STREQ(name, "User");
        }
    }
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
