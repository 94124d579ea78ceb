// Loads the test plug-in library as a host does and talks to it only through its exported entry and the
// effect record, so that the base classes are checked across a real library boundary.

#include "platform/vst/AEffect.h"
#include "platform/vst/ERect.h"
#include "platform/vst/VstEvents.h"

#include "tests/platform/vst/HostRecorder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The names of the symbols a shared library defines and exports, read from its dynamic symbol table.
std::vector<std::string> exportedSymbols(const std::string& path)
{
    // Reads the whole file into memory; a missing or short file leaves the image smaller than an
    // ELF header, and the function yields an empty list.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (image.size() < sizeof header)
        return {};
    std::memcpy(&header, image.data(), sizeof header);
    // Copies each section header from e_shoff, stepping by e_shentsize as the header declares; the
    // layout read is that of a 64-bit ELF image.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        std::memcpy(&sections[i], image.data() + header.e_shoff + i * header.e_shentsize, sizeof(Elf64_Shdr));
    std::vector<std::string> names;
    for (const Elf64_Shdr& section : sections)
    {
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // The sh_link of a dynamic symbol table names the string table section that its st_name
        // offsets point into.
        const Elf64_Shdr& strings = sections[section.sh_link];
        for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size;
             offset += sizeof(Elf64_Sym))
        {
            Elf64_Sym symbol{};
            std::memcpy(&symbol, image.data() + section.sh_offset + offset, sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // Keeps only symbols the library defines itself, with global or weak binding and
            // default visibility; undefined imports, local symbols and any non-default visibility
            // are not counted as exports here.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT)
                continue;
            // st_name is a byte offset into that string table, and the name runs to its
            // terminating NUL.
            names.emplace_back(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

using EntryProc = AEffect* (*)(audioMasterCallback);

// One plug-in library opened for the test's duration, and the effects made through its entry.
class PluginLibrary
{
public:
    // RTLD_NOW resolves every symbol at load, so a library with an unresolved reference fails here
    // rather than during a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    // The entry is looked up only if opening succeeded.
    PluginLibrary(const char* path, const char* entryName)
    {
        m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            m_entry = reinterpret_cast<EntryProc>(dlsym(m_handle, entryName));
    }
    // Each effect is closed through its own dispatcher before the library is unloaded, because the
    // dispatcher and the effect's code live in the library and cannot be called after dlclose.
    ~PluginLibrary()
    {
        for (AEffect* effect : m_effects)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        if (m_handle)
            dlclose(m_handle);
    }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False when either dlopen or the entry lookup failed; dlerror then gives the loader's reason.
    bool loaded() const { return m_entry != nullptr; }

    // Precondition: loaded() is true, since m_entry is called without a check. Every effect the
    // entry returns is kept for closing; a null answer is only passed on.
    AEffect* create()
    {
        AEffect* effect = m_entry(&HostRecorder::Callback);
        if (effect)
            m_effects.push_back(effect);
        return effect;
    }

private:
    void* m_handle = nullptr;
    EntryProc m_entry = nullptr;
    std::vector<AEffect*> m_effects;
};

// Calls the effect's dispatcher with host-style defaults for the arguments a request does not use.
VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// For requests that write a NUL-terminated string into ptr; the zeroed 256-byte buffer gives an
// empty string when the effect writes nothing.
std::string dispatchText(AEffect* effect, VstInt32 opcode, VstInt32 index = 0)
{
    char text[256] = {};
    dispatch(effect, opcode, index, 0, text);
    return text;
}

// Reads a field of the effect record by raw byte offset, so the test checks the binary layout
// rather than the declared struct; memcpy avoids misaligned and type-punned access.
template <typename T> T fieldAt(const AEffect* effect, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(effect) + offset, sizeof value);
    return value;
}

class PluginLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.loaded()) << dlerror();
        effect = library.create();
        ASSERT_NE(effect, nullptr);
        // Drops the requests made while creating the effect (the entry's version query and
        // whatever construction asked), so each test sees only its own.
        host.requests.clear();
    }

    // host is declared before library, so it becomes the active recorder before the entry's
    // version query and is destroyed only after the library's destructor has closed the effects,
    // whose close may still call back.
    HostRecorder host;
    PluginLibrary library{ORVIK_VST_TEST_PLUGIN, "VSTPluginMain"};
    AEffect* effect = nullptr;
};

// Both builds of the test plug-in must export exactly one symbol, their entry; any other
// default-visibility symbol would appear in the list and fail the comparison.
TEST(PluginLibraryExportTest, LibraryExportsOnlyItsEntry)
{
    EXPECT_EQ(exportedSymbols(ORVIK_VST_TEST_PLUGIN), std::vector<std::string>{"VSTPluginMain"});
    EXPECT_EQ(exportedSymbols(ORVIK_VST_MAIN_ENTRY_PLUGIN), std::vector<std::string>{"main"});
}

// The library built with the main entry creates the same effect, identified by its unique id.
TEST(PluginLibraryExportTest, EntryNamedMainMakesTheSameEffect)
{
    HostRecorder host;
    PluginLibrary library(ORVIK_VST_MAIN_ENTRY_PLUGIN, "main");
    ASSERT_TRUE(library.loaded());
    AEffect* effect = library.create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, VstFourCharCode('O', 'r', 'T', 'p'));
}

// With the version answered as 0 the entry refuses: createEffect returns null after the single
// version query, so the recorder holds exactly that one request.
TEST(PluginLibraryExportTest, EntryAnswersNullToAHostWithoutVersion)
{
    HostRecorder host;
    host.answers[audioMasterVersion] = 0;
    PluginLibrary library(ORVIK_VST_TEST_PLUGIN, "VSTPluginMain");
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.create(), nullptr);
    EXPECT_EQ(host.requests.size(), 1u);
}

// The offsets assume 8-byte pointers: after a 4-byte magic come dispatcher at 8, setParameter at
// 24 and getParameter at 32, so the VstInt32 counts start at 40 and follow every 4 bytes.
TEST_F(PluginLibraryTest, RecordHoldsTheEffectAtItsByteOffsets)
{
    char magic[4];
    std::memcpy(magic, effect, 4);
    EXPECT_EQ(std::string(magic, 4), "PtsV");
    EXPECT_NE(fieldAt<void*>(effect, 8), nullptr) << "dispatcher";
    EXPECT_NE(fieldAt<void*>(effect, 24), nullptr) << "setParameter";
    EXPECT_NE(fieldAt<void*>(effect, 32), nullptr) << "getParameter";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 40), 3) << "programs";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 44), 3) << "parameters";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 48), 2) << "inputs";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 52), 2) << "outputs";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 56),
              effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(fieldAt<VstInt32>(effect, 80), 3) << "initial delay";
    EXPECT_NE(fieldAt<void*>(effect, 96), nullptr) << "object";
    EXPECT_EQ(fieldAt<VstInt32>(effect, 112), 0x4f725470) << "unique id 'OrTp'";
    EXPECT_NE(fieldAt<void*>(effect, 120), nullptr) << "processReplacing";
}

TEST_F(PluginLibraryTest, NamesAndNumbersAnswerThroughTheDispatcher)
{
    EXPECT_EQ(dispatchText(effect, effGetEffectName), "Orvik Test Effect");
    EXPECT_EQ(dispatchText(effect, effGetVendorString), "Orvik Tests");
    // Width is displayed as 200 + 600 x value: program 0 ("Unity") has width 0.25, so 200 + 150 =
    // 350.
    EXPECT_EQ(dispatchText(effect, effGetParamName, 1), "Width");
    EXPECT_EQ(dispatchText(effect, effGetParamDisplay, 1), "350");
    char text[64] = {};
    // Index 2 is the third program, "Loud"; the effect answers 1 for any index within its three
    // programs.
    EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 2, 0, text), 1);
    EXPECT_STREQ(text, "Loud");
    EXPECT_EQ(dispatch(effect, effGetVendorVersion), 1234);
    EXPECT_EQ(dispatch(effect, effGetVstVersion), 2400);
    // Parameter 2 is the Peak output, which the effect declares not automatable.
    EXPECT_EQ(dispatch(effect, effCanBeAutomated, 2), 0);
}

TEST_F(PluginLibraryTest, ResumeAsksTheHostForMidi)
{
    // effMainsChanged with value 1 resumes the effect; value 0 suspends it.
    dispatch(effect, effMainsChanged, 0, 1);
    const auto requests = host.Of(audioMasterWantMidi);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].effect, effect);
    EXPECT_EQ(requests[0].value, 1);
}

TEST_F(PluginLibraryTest, ControlChangeBecomesAutomationInsideAGestureAndGoesBackToTheHost)
{
    // A control change on controller 0 with value 127 sets Gain to 127 / 127 = 1.0; the note-on
    // that follows has status 0x90, is not a control change and only travels back with the list.
    VstMidiEvent controlChange{};
    controlChange.type = kVstMidiType;
    controlChange.byteSize = kVstMidiEventByteSize;
    controlChange.midiData[0] = static_cast<char>(0xb0);
    controlChange.midiData[1] = 0;
    controlChange.midiData[2] = 127;
    VstMidiEvent noteOn = controlChange;
    noteOn.midiData[0] = static_cast<char>(0x90);
    noteOn.midiData[1] = 60;
    // VstEvents declares room for two event pointers, so this two-event list fits without extra
    // storage.
    VstEvents events{};
    events.numEvents = 2;
    events.events[0] = reinterpret_cast<VstEvent*>(&controlChange);
    events.events[1] = reinterpret_cast<VstEvent*>(&noteOn);

    EXPECT_EQ(dispatch(effect, effProcessEvents, 0, 0, &events), 1);

    // One begin/end gesture wraps the automation, and the whole list is forwarded only after all
    // events are handled.
    EXPECT_EQ(host.Opcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate,
                                                     audioMasterEndEdit, audioMasterProcessEvents}));
    EXPECT_EQ(host.Of(audioMasterAutomate)[0].index, 0);
    EXPECT_EQ(host.Of(audioMasterAutomate)[0].opt, 1.0f);
    EXPECT_EQ(host.Of(audioMasterBeginEdit)[0].index, 0);
    EXPECT_EQ(host.Of(audioMasterEndEdit)[0].index, 0);
    EXPECT_EQ(host.Of(audioMasterProcessEvents)[0].ptr, &events) << "the received list goes back unchanged";
    // 60 is 0x3c and 127 is 0x7f, so the recorder renders the two events as "b0 00 7f" and "90 3c
    // 7f".
    EXPECT_EQ(host.Of(audioMasterProcessEvents)[0].midi, (std::vector<std::string>{"b0 00 7f", "90 3c 7f"}));
    EXPECT_EQ(effect->getParameter(effect, 0), 1.0f);
}

TEST_F(PluginLibraryTest, ProcessingReportsItsPeakAsAutomationAndMidi)
{
    // Program 0 has gain 0.5, a factor of 2 x 0.5 = 1, so the first block outputs 0.25 and -0.125
    // and peaks at 0.25; after Gain is set to 1.0 the factor is 2 and the peak is 0.5.
    std::vector<float> left(64, 0.25f), right(64, -0.125f), outLeft(64), outRight(64);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    dispatch(effect, effMainsChanged, 0, 1);
    effect->processReplacing(effect, inputs, outputs, 64);
    effect->setParameter(effect, 0, 1.0f);
    effect->processReplacing(effect, inputs, outputs, 64);
    dispatch(effect, effMainsChanged, 0, 0);

    EXPECT_EQ(outLeft[63], 0.5f);
    EXPECT_EQ(outRight[0], -0.25f);
    // The Peak gesture opens at the first block only and stays open across blocks until suspend
    // ends it; each block asks for the time first. Opcodes leaves out the audioMasterVersion
    // queries.
    EXPECT_EQ(host.Opcodes(),
              (std::vector<VstInt32>{audioMasterWantMidi, audioMasterGetTime, audioMasterBeginEdit,
                                     audioMasterAutomate, audioMasterProcessEvents, audioMasterGetTime,
                                     audioMasterAutomate, audioMasterProcessEvents, audioMasterEndEdit}));
    const auto automation = host.Of(audioMasterAutomate);
    EXPECT_EQ(automation[0].index, 2);
    EXPECT_EQ(automation[0].opt, 0.25f);
    EXPECT_EQ(automation[1].opt, 0.5f);
    // Peak 0.25 x 127 = 31.75 rounds to 32 = 0x20; 0.5 x 127 = 63.5 rounds away from zero to 64 =
    // 0x40.
    EXPECT_EQ(host.Of(audioMasterProcessEvents)[0].midi, std::vector<std::string>{"b0 07 20"});
    EXPECT_EQ(host.Of(audioMasterProcessEvents)[1].midi, std::vector<std::string>{"b0 07 40"});
    EXPECT_EQ(host.Of(audioMasterEndEdit)[0].index, 2);
}

TEST_F(PluginLibraryTest, ProgramChunkLoadsIntoASecondInstance)
{
    // The program chunk read below is the line "0.75 0.25 Mine\n": gain, width, name.
    effect->setParameter(effect, 0, 0.75f);
    char name[] = "Mine";
    dispatch(effect, effSetProgramName, 0, 0, name);
    void* data = nullptr;
    const VstIntPtr size = dispatch(effect, effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    // The data points into the effect's own buffer, which the next getChunk overwrites, so the
    // test copies it before use.
    const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));

    AEffect* second = library.create();
    // Index 1 of effGetChunk and effSetChunk marks a program chunk, 0 a bank chunk.
    EXPECT_EQ(dispatch(second, effSetChunk, 1, size, const_cast<char*>(chunk.data())), 1);
    EXPECT_EQ(second->getParameter(second, 0), 0.75f);
    EXPECT_EQ(dispatchText(second, effGetProgramName), "Mine");
}

TEST_F(PluginLibraryTest, BankChunkCarriesEveryProgram)
{
    // Program 2 ("Loud") gets width 0.125 while program 0 keeps 0.25; the bank chunk has to carry
    // both.
    dispatch(effect, effSetProgram, 0, 2);
    effect->setParameter(effect, 1, 0.125f);
    void* data = nullptr;
    const VstIntPtr size = dispatch(effect, effGetChunk, 0, 0, &data);
    const std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));

    AEffect* second = library.create();
    EXPECT_EQ(dispatch(second, effSetChunk, 0, size, const_cast<char*>(chunk.data())), 1);
    // setChunk leaves the second instance on program 0, whose width stays 0.25.
    EXPECT_EQ(second->getParameter(second, 1), 0.25f) << "program 0 keeps its width";
    dispatch(second, effSetProgram, 0, 2);
    EXPECT_EQ(second->getParameter(second, 1), 0.125f);
}

TEST_F(PluginLibraryTest, MalformedChunkIsRefusedAndChangesNothing)
{
    // Each string breaks one rule: no newline, a width that is not a number, a gain above 1, a
    // line without its newline, and two lines where a program chunk takes one and a bank needs
    // three.
    for (std::string chunk : {"", "0.5 x Name\n", "2 0.5 Name\n", "0.5 0.5 Name", "0.5 0.5 A\n0.5 0.5 B\n"})
    {
        EXPECT_EQ(dispatch(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 0)
            << chunk;
        EXPECT_EQ(dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 0)
            << chunk;
    }
    // Program 0 still holds its initial gain 0.5 and name, so no refused chunk wrote anything.
    EXPECT_EQ(effect->getParameter(effect, 0), 0.5f);
    EXPECT_EQ(dispatchText(effect, effGetProgramName), "Unity");
}

TEST_F(PluginLibraryTest, EditorRectangleAndWindowResizing)
{
    // Answering 1 to audioMasterSizeWindow lets the editor treat a resize as accepted and record
    // the new width; with 0 every idle would ask again.
    host.answers[audioMasterSizeWindow] = 1;
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // Width 0.25 gives 200 + 600 x 0.25 = 350 pixels across, with the fixed height of 300.
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 300);
    EXPECT_EQ(rect->right, 350);

    // TestEditor::open only stores this handle.
    void* window = reinterpret_cast<void*>(VstIntPtr(0x2a00001));
    EXPECT_EQ(dispatch(effect, effEditOpen, 0, 0, window), 1);
    dispatch(effect, effEditIdle);
    EXPECT_TRUE(host.Of(audioMasterSizeWindow).empty()) << "nothing changed since the host asked";

    // Width 1.0 makes the editor 200 + 600 = 800 wide; the first idle asks for 800 x 300 and, as
    // the host agrees, the second finds nothing new.
    effect->setParameter(effect, 1, 1.0f);
    dispatch(effect, effEditIdle);
    dispatch(effect, effEditIdle);
    const auto resizes = host.Of(audioMasterSizeWindow);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].index, 800);
    EXPECT_EQ(resizes[0].value, 300);

    // After effEditClose the editor is no longer open, so idle skips even a changed width.
    dispatch(effect, effEditClose);
    effect->setParameter(effect, 1, 0.0f);
    dispatch(effect, effEditIdle);
    EXPECT_EQ(host.Of(audioMasterSizeWindow).size(), 1u) << "a closed editor asks for nothing";
}

} // namespace
