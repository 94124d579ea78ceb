/*
 * Drives AudioEffectX and AEffEditor from the host's side through the plain AEffect record: its
 * dispatcher opcodes, its audio and parameter entry points, and the requests sent back through the
 * host callback. RecordingEffect and RecordingEditor append a line to one string log for each
 * virtual method reached. They answer with values no default would give, so a test compares the
 * log and the answers. HostRecorder captures the host's side. Each fixture test gets a fresh heap
 * effect, which TearDown ends with effClose, the opcode that deletes it.
 */
#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

#include "tests/platform/vst/HostRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// An effect that records which virtual method the base classes called, with its arguments, and answers with
// values that cannot be defaults.
class RecordingEffect : public AudioEffectX
{
public:
    // Sets four programs and six parameters, which the record reports. When destroyed is given,
    // the destructor sets it, so a test can see that effClose deleted the effect.
    RecordingEffect(audioMasterCallback audioMaster, bool* destroyed = nullptr)
        : AudioEffectX(audioMaster, 4, 6), m_destroyed(destroyed)
    {
    }
    ~RecordingEffect() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    std::vector<std::string> calls;
    // This is what canDo answers for receiveVstMidiEvent; the base resume asks for it and requests
    // MIDI from the host only when it is 1.
    VstInt32 receiveMidiAnswer = 1;

    void open() override { calls.push_back("open"); }
    void close() override { calls.push_back("close"); }
    void suspend() override { calls.push_back("suspend"); }
    void resume() override
    {
        // Logging before the base call puts "resume" ahead of the canDo query that the base resume
        // makes.
        calls.push_back("resume");
        AudioEffectX::resume();
    }
    void setSampleRate(float rate) override
    {
        // The log truncates the rate to an int, so 48000.0f shows as 48000; the base call keeps
        // the rate for getSampleRate.
        calls.push_back("setSampleRate " + std::to_string(static_cast<int>(rate)));
        AudioEffectX::setSampleRate(rate);
    }
    void setBlockSize(VstInt32 size) override
    {
        calls.push_back("setBlockSize " + std::to_string(size));
        AudioEffectX::setBlockSize(size);
    }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        calls.push_back("processReplacing " + std::to_string(frames));
        // Replacing overwrites: 0.5 in gives 1.0 out, whatever out held before.
        outputs[0][0] = inputs[0][0] * 2.0f;
    }
    void process(float** inputs, float** outputs, VstInt32 frames) override
    {
        calls.push_back("process " + std::to_string(frames));
        // Accumulating adds to out: after the replacing call, 1.0 + 0.5 gives 1.5.
        outputs[0][0] += inputs[0][0];
    }
    void setParameter(VstInt32 index, float value) override
    {
        // std::to_string of a float prints six decimals, so 0.5 logs as 0.500000.
        calls.push_back("setParameter " + std::to_string(index) + " " + std::to_string(value));
    }
    float getParameter(VstInt32 index) override
    {
        calls.push_back("getParameter " + std::to_string(index));
        return 0.75f;
    }
    void getParameterLabel(VstInt32 index, char* text) override { answer("getParameterLabel", index, text); }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        answer("getParameterDisplay", index, text);
    }
    void getParameterName(VstInt32 index, char* text) override { answer("getParameterName", index, text); }
    void setProgram(VstInt32 program) override { calls.push_back("setProgram " + std::to_string(program)); }
    VstInt32 getProgram() override
    {
        calls.push_back("getProgram");
        return 3;
    }
    void setProgramName(char* name) override { calls.push_back(std::string("setProgramName ") + name); }
    void getProgramName(char* name) override { answer("getProgramName", 0, name); }
    // The chunk is the member buffer, so the pointer handed to the host lives as long as the
    // effect; 5 is its length without the terminator.
    VstInt32 getChunk(void** data, bool isPreset) override
    {
        calls.push_back(std::string("getChunk ") + (isPreset ? "program" : "bank"));
        *data = m_chunk;
        return 5;
    }
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override
    {
        // Exactly size bytes are copied into the log, so data needs no terminator: size 3 of
        // "abcd" logs abc.
        calls.push_back("setChunk " +
                        std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) +
                        (isPreset ? " program" : " bank"));
        return 1;
    }
    VstInt32 processEvents(VstEvents* events) override
    {
        calls.push_back("processEvents " + std::to_string(events->numEvents));
        return 1;
    }
    bool canParameterBeAutomated(VstInt32 index) override
    {
        calls.push_back("canParameterBeAutomated " + std::to_string(index));
        // Parameter 5 is the one that cannot be automated, so effCanBeAutomated answers 0 for it.
        return index != 5;
    }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override
    {
        answer("getProgramNameIndexed " + std::to_string(category), index, text);
        return true;
    }
    bool setBypass(bool onOff) override
    {
        calls.push_back(std::string("setBypass ") + (onOff ? "on" : "off"));
        return true;
    }
    bool getEffectName(char* text) override
    {
        answer("getEffectName", 0, text);
        return true;
    }
    bool getVendorString(char* text) override
    {
        answer("getVendorString", 0, text);
        return true;
    }
    bool getProductString(char* text) override
    {
        answer("getProductString", 0, text);
        return true;
    }
    VstInt32 getVendorVersion() override { return 1234; }
    VstInt32 canDo(char* text) override
    {
        calls.push_back(std::string("canDo ") + text);
        // Any other capability gets -1, which the dispatcher passes through unchanged for canDo
        // abc.
        return std::strcmp(text, "receiveVstMidiEvent") == 0 ? receiveMidiAnswer : -1;
    }
    VstInt32 getGetTailSize() override { return 77; }
    VstInt32 getNumMidiInputChannels() override { return 16; }
    VstInt32 getNumMidiOutputChannels() override { return 8; }

private:
    // Records the call and writes its name into the host's buffer, so that the test sees both directions.
    void answer(const std::string& name, VstInt32 index, char* text)
    {
        // Only the name reaches the buffer, not the index, so a test can check the buffer as a
        // prefix of the logged call.
        calls.push_back(name + " " + std::to_string(index));
        std::strcpy(text, name.c_str());
    }

    bool* m_destroyed;
    char m_chunk[6] = "chunk";
};

class RecordingEditor : public AEffEditor
{
public:
    // The editor logs into a vector held by reference, here the effect's own calls, so editor and
    // effect lines interleave in one log; the vector must outlive the editor.
    RecordingEditor(AudioEffect* effect, std::vector<std::string>& calls, bool* destroyed = nullptr)
        : AEffEditor(effect), m_calls(calls), m_destroyed(destroyed)
    {
    }
    ~RecordingEditor() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    // The rectangle is a member, so the pointer stays valid while the editor lives. ERect's fields
    // run top, left, bottom, right, so a test sees bottom 300 and right 400.
    bool getRect(ERect** rect) override
    {
        m_calls.push_back("getRect");
        *rect = &m_rect;
        return true;
    }
    bool open(void* ptr) override
    {
        m_calls.push_back("editor open");
        // The base open is what makes isOpen true; close likewise calls the base to clear it.
        AEffEditor::open(ptr);
        return true;
    }
    void close() override
    {
        m_calls.push_back("editor close");
        AEffEditor::close();
    }
    void idle() override { m_calls.push_back("editor idle"); }

private:
    std::vector<std::string>& m_calls;
    bool* m_destroyed;
    ERect m_rect{0, 0, 300, 400};
};

class AudioEffectTest : public ::testing::Test
{
protected:
    // Defaults of zero and null let each test pass only the arguments its opcode reads.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    HostRecorder host;
    // Members start in declaration order, so effect exists before record reads its AEffect from
    // it.
    RecordingEffect* effect = new RecordingEffect(&HostRecorder::Callback);
    AEffect* record = effect->getAeffect();

    // effClose deletes the effect, so there is no delete here; the null check lets a test that
    // ended the effect itself skip this.
    void TearDown() override
    {
        if (effect)
            dispatch(effClose);
    }
};

TEST_F(AudioEffectTest, RecordStartsWithMagicCountsAndEntryPoints)
{
    EXPECT_EQ(record->magic, kEffectMagic);
    char bytes[4];
    // The record's first four bytes are the magic as it sits in memory.
    std::memcpy(bytes, record, 4);
    EXPECT_EQ(std::string(bytes, 4), "PtsV") << "the magic is stored as a little-endian 32-bit integer";
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->numPrograms, 4);
    EXPECT_EQ(record->numParams, 6);
    EXPECT_EQ(record->flags, 0);
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_NE(record->process, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_NE(record->setParameter, nullptr);
    EXPECT_NE(record->getParameter, nullptr);
    // Before any effSetSampleRate, the rate is 44100.
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
}

TEST_F(AudioEffectTest, SettersWriteTheRecordAndFlags)
{
    effect->setUniqueID(VstFourCharCode('1', 's', '6', '3'));
    effect->setNumInputs(1);
    effect->setNumOutputs(2);
    effect->setInitialDelay(128);
    effect->canProcessReplacing();
    effect->programsAreChunks();
    // VstFourCharCode puts the first character in the top byte: 0x31, 0x73, 0x36 and 0x33 give
    // 0x31733633, which is 829634099.
    EXPECT_EQ(record->uniqueID, 829634099);
    EXPECT_EQ(record->numInputs, 1);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->initialDelay, 128);
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks);

    // Passing false clears each bit again, leaving no flags.
    effect->canProcessReplacing(false);
    effect->programsAreChunks(false);
    EXPECT_EQ(record->flags, 0);
}

TEST_F(AudioEffectTest, DispatcherRoutesOpcodesToVirtualMethods)
{
    struct Case
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
        bool textArgument; // ptr is a text buffer holding "abc"
        VstIntPtr answer;
        std::string call;
    };
    // A value of 1 << 40 logs 2147483647, the largest VstInt32, and not its low 32 bits, which are
    // zero. effMainsChanged suspends on 0 and resumes on 1. For effGetProgramNameIndexed the value
    // is the category and the index is the program, so index 2 with value 1 logs as 1 2.
    const std::vector<Case> cases = {
        {effOpen, 0, 0, 0, false, 0, "open"},
        {effSetProgram, 0, 2, 0, false, 0, "setProgram 2"},
        {effSetProgram, 0, 7, 0, false, 0, "setProgram 7"},
        {effSetProgram, 0, VstIntPtr(1) << 40, 0, false, 0, "setProgram 2147483647"},
        {effGetProgram, 0, 0, 0, false, 3, "getProgram"},
        {effSetProgramName, 0, 0, 0, true, 0, "setProgramName abc"},
        {effGetProgramName, 0, 0, 0, true, 0, "getProgramName 0"},
        {effGetParamLabel, 3, 0, 0, true, 0, "getParameterLabel 3"},
        {effGetParamDisplay, 4, 0, 0, true, 0, "getParameterDisplay 4"},
        {effGetParamName, 5, 0, 0, true, 0, "getParameterName 5"},
        {effSetSampleRate, 0, 0, 48000.0f, false, 0, "setSampleRate 48000"},
        {effSetBlockSize, 0, 256, 0, false, 0, "setBlockSize 256"},
        {effMainsChanged, 0, 0, 0, false, 0, "suspend"},
        {effMainsChanged, 0, 1, 0, false, 0, "resume, canDo receiveVstMidiEvent"},
        {effCanBeAutomated, 2, 0, 0, false, 1, "canParameterBeAutomated 2"},
        {effCanBeAutomated, 5, 0, 0, false, 0, "canParameterBeAutomated 5"},
        {effGetProgramNameIndexed, 2, 1, 0, true, 1, "getProgramNameIndexed 1 2"},
        {effSetBypass, 0, 1, 0, false, 1, "setBypass on"},
        {effSetBypass, 0, 0, 0, false, 1, "setBypass off"},
        {effGetEffectName, 0, 0, 0, true, 1, "getEffectName 0"},
        {effGetVendorString, 0, 0, 0, true, 1, "getVendorString 0"},
        {effGetProductString, 0, 0, 0, true, 1, "getProductString 0"},
        {effCanDo, 0, 0, 0, true, -1, "canDo abc"},
    };
    for (const Case& c : cases)
    {
        // The log is cleared per case, so it holds only this opcode's calls.
        effect->calls.clear();
        // A fresh buffer per case keeps a getter's text from carrying over to the next case.
        char text[64] = "abc";
        const VstIntPtr answer = dispatch(c.opcode, c.index, c.value, c.textArgument ? text : nullptr, c.opt);
        EXPECT_EQ(answer, c.answer) << c.call;
        std::string calls;
        for (const std::string& call : effect->calls)
            calls += (calls.empty() ? "" : ", ") + call;
        EXPECT_EQ(calls, c.call);
        // Only getters write the buffer; setters and canDo read abc from it, so those are skipped
        // by their log prefix.
        if (c.textArgument && c.call.rfind("set", 0) != 0 && c.call.rfind("canDo", 0) != 0)
        {
            EXPECT_EQ(c.call.rfind(text, 0), 0u) << "the method's text reaches the host's buffer: " << c.call;
        }
    }
}

TEST_F(AudioEffectTest, DispatcherAnswersNumbersFromVirtualMethods)
{
    struct Case
    {
        VstInt32 opcode;
        VstIntPtr answer;
    };
    // effGetVstVersion answers 2400 from the base without reaching the effect; plug category,
    // effIdentify and the unknown opcode 9999 all answer 0.
    for (const Case& c : std::vector<Case>{{effGetVendorVersion, 1234},
                                           {effGetTailSize, 77},
                                           {effGetVstVersion, 2400},
                                           {effGetNumMidiInputChannels, 16},
                                           {effGetNumMidiOutputChannels, 8},
                                           {effGetPlugCategory, 0},
                                           {effIdentify, 0},
                                           {9999, 0}})
        EXPECT_EQ(dispatch(c.opcode), c.answer) << "opcode " << c.opcode;
}

TEST_F(AudioEffectTest, TextOpcodesWithoutBufferCallNothing)
{
    // Each of these opcodes reads ptr; with ptr null, the dispatcher answers 0 before calling
    // anything, even with index and value set to 1.
    for (VstInt32 opcode : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                            effGetParamName, effGetProgramNameIndexed, effGetEffectName, effGetVendorString,
                            effGetProductString, effGetChunk, effSetChunk, effProcessEvents, effEditGetRect})
        EXPECT_EQ(dispatch(opcode, 1, 1, nullptr), 0) << "opcode " << opcode;
    EXPECT_TRUE(effect->calls.empty());
}

TEST_F(AudioEffectTest, ChunksTravelThroughTheDispatcher)
{
    void* data = nullptr;
    // Index 1 asks for the program's chunk and 0 for the bank's; both answer the length 5.
    EXPECT_EQ(dispatch(effGetChunk, 1, 0, &data), 5);
    EXPECT_STREQ(static_cast<const char*>(data), "chunk");
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &data), 5);
    char chunk[] = "abcd";
    // For effSetChunk, the value is the size: 4 passes abcd and 3 passes abc.
    EXPECT_EQ(dispatch(effSetChunk, 1, 4, chunk), 1);
    EXPECT_EQ(dispatch(effSetChunk, 0, 3, chunk), 1);
    EXPECT_EQ(dispatch(effSetChunk, 0, -1, chunk), 0) << "a negative size never reaches the effect";
    EXPECT_EQ(dispatch(effSetChunk, 0, VstIntPtr(1) << 33, chunk), 0) << "nor one beyond 32 bits";
    EXPECT_EQ(effect->calls, (std::vector<std::string>{"getChunk program", "getChunk bank",
                                                       "setChunk abcd program", "setChunk abc bank"}));
}

TEST_F(AudioEffectTest, EventsReachProcessEvents)
{
    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    VstEvents events{};
    events.numEvents = 1;
    // The MIDI event travels through the generic VstEvent pointer; only the count reaches the log.
    events.events[0] = reinterpret_cast<VstEvent*>(&midi);
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(effect->calls, std::vector<std::string>{"processEvents 1"});
}

TEST_F(AudioEffectTest, RecordEntryPointsReachAudioAndParameterMethods)
{
    float in[1] = {0.5f};
    float out[1] = {0.25f};
    float* inputs[1] = {in};
    float* outputs[1] = {out};
    // Each entry point takes the record and reaches the effect's virtual method through it.
    record->processReplacing(record, inputs, outputs, 1);
    EXPECT_EQ(out[0], 1.0f);
    record->process(record, inputs, outputs, 1);
    EXPECT_EQ(out[0], 1.5f) << "the accumulating call adds";
    record->setParameter(record, 2, 0.5f);
    EXPECT_EQ(record->getParameter(record, 2), 0.75f);
    EXPECT_EQ(effect->calls, (std::vector<std::string>{"processReplacing 1", "process 1",
                                                       "setParameter 2 0.500000", "getParameter 2"}));
}

TEST_F(AudioEffectTest, AutomationAndGesturesReachTheHost)
{
    // beginEdit and endEdit only reach the host; setParameterAutomated also sets the parameter on
    // the effect, which is why one line appears in the effect's log.
    effect->beginEdit(2);
    effect->setParameterAutomated(2, 0.25f);
    effect->endEdit(2);
    EXPECT_EQ(effect->calls, std::vector<std::string>{"setParameter 2 0.250000"});
    EXPECT_EQ(host.Opcodes(),
              (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit}));
    // Every request carries the record and the parameter index.
    for (const HostRecorder::Request& request : host.requests)
    {
        EXPECT_EQ(request.effect, record);
        EXPECT_EQ(request.index, 2);
    }
    // The automated value travels in opt.
    EXPECT_EQ(host.Of(audioMasterAutomate)[0].opt, 0.25f);
}

TEST_F(AudioEffectTest, ResumeAsksForMidiOnlyWhenTheEffectReceivesMidi)
{
    struct Case
    {
        VstInt32 receiveMidi;
        std::size_t wantMidiRequests;
    };
    for (const Case& c : std::vector<Case>{{1, 1}, {0, 0}, {-1, 0}})
    {
        // The requests are cleared per case, so only this resume's requests count.
        host.requests.clear();
        effect->receiveMidiAnswer = c.receiveMidi;
        dispatch(effMainsChanged, 0, 1);
        const auto requests = host.Of(audioMasterWantMidi);
        ASSERT_EQ(requests.size(), c.wantMidiRequests) << "canDo answer " << c.receiveMidi;
        if (!requests.empty())
        {
            EXPECT_EQ(requests[0].value, 1);
        }
    }
}

TEST_F(AudioEffectTest, HostRequestsCarryTheirArgumentsAndAnswers)
{
    VstEvents events{};
    // host.answers sets what the host returns for an opcode; the effect's boolean follows it, true
    // for 1 and false for 0.
    host.answers[audioMasterProcessEvents] = 1;
    EXPECT_TRUE(effect->sendVstEventsToHost(&events));
    host.answers[audioMasterProcessEvents] = 0;
    EXPECT_FALSE(effect->sendVstEventsToHost(&events));
    EXPECT_EQ(host.Of(audioMasterProcessEvents)[0].ptr, &events);

    host.answers[audioMasterSizeWindow] = 1;
    EXPECT_TRUE(effect->sizeWindow(640, 480));
    host.answers[audioMasterSizeWindow] = 0;
    EXPECT_FALSE(effect->sizeWindow(640, 480));
    // The width travels in index and the height in value.
    EXPECT_EQ(host.Of(audioMasterSizeWindow)[0].index, 640);
    EXPECT_EQ(host.Of(audioMasterSizeWindow)[0].value, 480);

    char text[] = "sendVstTimeInfo";
    for (VstIntPtr answer : {1, 0, -1})
    {
        host.answers[audioMasterCanDo] = answer;
        // Only a host answer of 1 counts as yes; 0 and -1 both give false.
        EXPECT_EQ(effect->canHostDo(text), answer == 1) << "host answer " << answer;
    }
    EXPECT_EQ(host.Of(audioMasterCanDo)[0].text, "sendVstTimeInfo");

    VstTimeInfo time{};
    // The host answers with the address as an integer, which getTimeInfo hands back as a pointer;
    // the requested flags travel in value.
    host.answers[audioMasterGetTime] = reinterpret_cast<VstIntPtr>(&time);
    EXPECT_EQ(effect->getTimeInfo(kVstTempoValid), &time);
    EXPECT_EQ(host.Of(audioMasterGetTime)[0].value, kVstTempoValid);
}

TEST_F(AudioEffectTest, WithoutHostCallbackRequestsAnswerNothing)
{
    // Without a callback, setParameterAutomated still sets the parameter, but each host request
    // answers false or null. lonely lives on the stack and is never closed through the dispatcher.
    RecordingEffect lonely(nullptr);
    lonely.setParameterAutomated(1, 0.5f);
    EXPECT_EQ(lonely.calls, std::vector<std::string>{"setParameter 1 0.500000"});
    EXPECT_FALSE(lonely.beginEdit(1));
    EXPECT_FALSE(lonely.sizeWindow(10, 10));
    EXPECT_EQ(lonely.getTimeInfo(0), nullptr);
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(AudioEffectTest, EditorOpcodesReachTheEditorAndSetTheFlag)
{
    EXPECT_EQ(dispatch(effEditOpen), 0) << "no editor yet";
    // The effect takes the heap editor and gains effFlagsHasEditor; effClose in TearDown later
    // deletes the editor with it.
    effect->setEditor(new RecordingEditor(effect, effect->calls));
    EXPECT_EQ(record->flags & effFlagsHasEditor, effFlagsHasEditor);

    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 400);
    EXPECT_EQ(rect->bottom, 300);
    void* window = reinterpret_cast<void*>(VstIntPtr(0x2a00001));
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, window), 1);
    EXPECT_TRUE(effect->getEditor()->isOpen());
    dispatch(effEditIdle);
    dispatch(effEditClose);
    EXPECT_FALSE(effect->getEditor()->isOpen());
    // The editor was built with this effect, and getEffect returns it.
    EXPECT_EQ(effect->getEditor()->getEffect(), effect);
    EXPECT_EQ(effect->calls,
              (std::vector<std::string>{"getRect", "editor open", "editor idle", "editor close"}));
}

TEST_F(AudioEffectTest, RemovingTheEditorClearsTheFlagWithoutDeletingIt)
{
    bool editorDestroyed = false;
    RecordingEditor editor(effect, effect->calls, &editorDestroyed);
    // The editor lives on the stack, so setEditor(nullptr) must not delete it. Afterwards the
    // effect has no editor, so TearDown's effClose leaves this one alone.
    effect->setEditor(&editor);
    effect->setEditor(nullptr);
    EXPECT_EQ(record->flags & effFlagsHasEditor, 0);
    EXPECT_FALSE(editorDestroyed);
}

TEST_F(AudioEffectTest, CloseDeletesTheEffectAndItsEditor)
{
    bool effectDestroyed = false;
    bool editorDestroyed = false;
    auto* closing = new RecordingEffect(&HostRecorder::Callback, &effectDestroyed);
    std::vector<std::string> editorCalls;
    closing->setEditor(new RecordingEditor(closing, editorCalls, &editorDestroyed));
    AEffect* closingRecord = closing->getAeffect();
    // effClose answers 1 and deletes the effect, which deletes its editor; closing is not touched
    // afterwards.
    EXPECT_EQ(closingRecord->dispatcher(closingRecord, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(effectDestroyed);
    EXPECT_TRUE(editorDestroyed);
}

TEST(AEffEditorTest, DefaultsAnswerNoRectangleAndTrackTheWindow)
{
    AEffEditor editor;
    // A non-null starting value shows that getRect writes null, rather than leaving the pointer as
    // it was.
    ERect* rect = reinterpret_cast<ERect*>(VstIntPtr(1));
    EXPECT_FALSE(editor.getRect(&rect));
    EXPECT_EQ(rect, nullptr);
    EXPECT_FALSE(editor.isOpen());
    int window = 0;
    // The default open answers false yet still marks the editor open; close clears that again.
    EXPECT_FALSE(editor.open(&window));
    EXPECT_TRUE(editor.isOpen());
    editor.close();
    EXPECT_FALSE(editor.isOpen());
}

} // namespace
