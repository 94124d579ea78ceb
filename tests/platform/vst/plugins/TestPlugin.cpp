// A small stereo effect on the VST base classes, built as a plug-in library for the interface and host tests.
//
// Parameters: 0 "Gain" (outputs = inputs x 2 x value), 1 "Width" (the editor's width, 200 + 600 x value
// pixels), 2 "Peak" (an output: the block's peak level, reported to the host after every block as automation
// inside an edit gesture and as MIDI control change 7; the host cannot set it). Three programs with their own
// values; programs are chunks of text. MIDI control change n received sets parameter n through an edit
// gesture and automation, and every received event list goes back to the host unchanged. To exercise the
// host's answers, open asks the host for its sample rate, block size, vendor, product, time and one
// capability, and every block asks for the time.

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/PluginEntry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

// Parameter indices; processEvents also uses them as MIDI controller numbers, so controller n maps
// to parameter n.
constexpr VstInt32 kGain = 0;
constexpr VstInt32 kWidth = 1;
constexpr VstInt32 kPeak = 2;
constexpr VstInt32 kParameterCount = 3;
constexpr VstInt32 kProgramCount = 3;
constexpr VstInt16 kEditorHeight = 300;
// Controller number of the control change that carries the peak to the host.
constexpr unsigned char kPeakController = 7;

// One program's state: Gain and Width values in 0..1, as setChunk's parser enforces, and a name
// that may contain spaces.
struct Program
{
    std::string name;
    float gain;
    float width;
};

// Copies at most capacity - 1 bytes and always terminates, so capacity must be at least 1; longer
// text is cut, e.g. with capacity 8 "Orvik Tests" becomes "Orvik T".
void copyText(char* out, std::string_view text, std::size_t capacity)
{
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// std::to_chars without a format writes the shortest text that reads back as the same float, e.g.
// 0.75 as "0.75" and 1.0 as "1", so chunk values round-trip exactly.
std::string numberText(float value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// One program as a line of text: gain, width and name, separated by single spaces.
std::string programText(const Program& program)
{
    return numberText(program.gain) + " " + numberText(program.width) + " " + program.name + "\n";
}

// Accepts a number in 0..1 followed by exactly one space and consumes both; the range check also
// rejects NaN because every comparison with NaN is false. A number that ends the line fails, so a
// program line needs the space before its name even when the name is empty.
bool parseNumber(std::string_view& text, float& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr == text.data() + text.size() || *result.ptr != ' ' ||
        !(value >= 0.0f && value <= 1.0f))
        return false;
    // Skips the digits and the single separating space; a second space would stay and either start
    // the name or fail the next number.
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()) + 1);
    return true;
}

// Reads one program line from the front of text and removes it; false leaves program unchanged.
bool parseProgram(std::string_view& text, Program& program)
{
    // A line without a terminating newline is refused, so a program chunk must end in "\n".
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    std::string_view line = text.substr(0, end);
    // Parses into a local so the caller's program stays untouched when any field fails.
    Program parsed;
    if (!parseNumber(line, parsed.gain) || !parseNumber(line, parsed.width))
        return false;
    // The name is everything after the width's space, spaces included, and may be empty.
    parsed.name = std::string(line);
    program = parsed;
    text.remove_prefix(end + 1);
    return true;
}

class TestEffect;

// The editor: its width follows the "Width" parameter; while it is open, idle asks the host to resize the
// window when the width changed since the host last heard of it.
class TestEditor : public AEffEditor
{
public:
    explicit TestEditor(TestEffect* effect);

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void idle() override;

private:
    // Editor width in pixels for the current program: 200 + lround(600 x width), from 200 at 0 to
    // 800 at 1.
    VstInt16 currentWidth() const;

    TestEffect* m_effect;
    ERect m_rect{};
    // The width the host last learned, through getRect, open or an accepted resize; idle compares
    // against it.
    VstInt16 m_reportedWidth = 0;
};

class TestEffect : public AudioEffectX
{
public:
    // Programs start as Unity (gain 0.5, width 0.25), Quiet (0.25, 0.5) and Loud (1, 1); the base
    // class's curProgram picks among them.
    explicit TestEffect(audioMasterCallback audioMaster)
        : AudioEffectX(audioMaster, kProgramCount, kParameterCount), m_programs{{{"Unity", 0.5f, 0.25f},
                                                                                 {"Quiet", 0.25f, 0.5f},
                                                                                 {"Loud", 1.0f, 1.0f}}}
    {
        setUniqueID(VstFourCharCode('O', 'r', 'T', 'p'));
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing();
        programsAreChunks();
        setInitialDelay(3);
        setEditor(new TestEditor(this));
    }

    // Read by the editor to size itself; reflects the current program only.
    float width() const { return m_programs[static_cast<std::size_t>(curProgram)].width; }

    void open() override
    {
        // One buffer serves as the answer space for both the vendor and the product query; the
        // answers are not read.
        char text[kVstMaxVendorStrLen] = {};
        callHost(audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
        callHost(audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
        callHost(audioMasterGetVendorString, 0, 0, text, 0.0f);
        callHost(audioMasterGetProductString, 0, 0, text, 0.0f);
        // canHostDo takes a non-const char*, so the capability name is held in a writable array
        // rather than passed as a literal.
        char timeInfo[] = "sendVstTimeInfo";
        canHostDo(timeInfo);
        getTimeInfo(kVstTempoValid);
    }

    // Assumes the two input and two output channels the constructor declares. Each sample is
    // scaled by 2 x gain, so gain 0.5 passes audio unchanged; the peak is the largest absolute
    // output over both channels, clamped to 1 so its MIDI value stays within 0..127.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override
    {
        getTimeInfo(kVstPpqPosValid);
        const float gain = 2.0f * current().gain;
        float peak = 0.0f;
        for (VstInt32 c = 0; c < 2; ++c)
            for (VstInt32 i = 0; i < sampleFrames; ++i)
            {
                outputs[c][i] = inputs[c][i] * gain;
                peak = std::max(peak, std::fabs(outputs[c][i]));
            }
        reportPeak(std::min(peak, 1.0f));
    }

    // Closes the Peak gesture that reportPeak left open across blocks; clearing the flag lets the
    // next block after a resume open a fresh gesture.
    void suspend() override
    {
        if (m_peakGesture)
        {
            endEdit(kPeak);
            m_peakGesture = false;
        }
    }

    // Peak and unknown indices are ignored, which keeps the host from setting the output.
    void setParameter(VstInt32 index, float value) override
    {
        if (index == kGain)
            current().gain = value;
        else if (index == kWidth)
            current().width = value;
    }

    // Peak reads the last reported block peak, shared by all programs; unknown indices read 0.
    float getParameter(VstInt32 index) override
    {
        if (index == kGain)
            return current().gain;
        if (index == kWidth)
            return current().width;
        return index == kPeak ? m_peak : 0.0f;
    }

    void getParameterName(VstInt32 index, char* text) override
    {
        static constexpr std::array<const char*, kParameterCount> names = {"Gain", "Width", "Peak"};
        copyText(text, index >= 0 && index < kParameterCount ? names[static_cast<std::size_t>(index)] : "",
                 kVstMaxParamStrLen);
    }

    void getParameterLabel(VstInt32 index, char* text) override
    {
        copyText(text, index == kGain ? "x" : index == kWidth ? "px" : "", kVstMaxParamStrLen);
    }

    // Gain is shown as its factor 2 x value, e.g. 0.5 as "1"; Width as pixels, e.g. 0.25 as "350";
    // Peak as its value.
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        if (index == kWidth)
            copyText(text, std::to_string(200 + static_cast<int>(std::lround(600.0f * width()))),
                     kVstMaxParamStrLen);
        else
            copyText(text, numberText(index == kGain ? 2.0f * current().gain : getParameter(index)),
                     kVstMaxParamStrLen);
    }

    // Peak is an output, so processEvents skips control changes aimed at it.
    bool canParameterBeAutomated(VstInt32 index) override { return index != kPeak; }

    // Out-of-range program numbers are ignored, which keeps curProgram a valid index for
    // current().
    void setProgram(VstInt32 program) override
    {
        if (program >= 0 && program < kProgramCount)
            curProgram = program;
    }

    // strnlen stops at 23 bytes, so a longer name keeps only its first 23 characters, e.g. a
    // 30-character name keeps 23.
    void setProgramName(char* name) override { current().name = std::string(name, strnlen(name, 23)); }
    void getProgramName(char* name) override { copyText(name, current().name, kVstMaxProgNameLen); }

    bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) override
    {
        if (index < 0 || index >= kProgramCount)
            return false;
        copyText(text, m_programs[static_cast<std::size_t>(index)].name, kVstMaxProgNameLen);
        return true;
    }

    // The text is kept in m_chunk because the host receives only a pointer to it; that pointer
    // stays valid until the next getChunk rebuilds the string. A bank is the three program lines
    // in order.
    VstInt32 getChunk(void** data, bool isPreset) override
    {
        m_chunk.clear();
        if (isPreset)
            m_chunk = programText(current());
        else
            for (const Program& program : m_programs)
                m_chunk += programText(program);
        *data = m_chunk.data();
        return static_cast<VstInt32>(m_chunk.size());
    }

    // A program chunk replaces the current program; a bank chunk must hold every program. Malformed data
    // changes nothing and answers 0.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override
    {
        // byteSize is taken as the exact length, so the data need not be NUL-terminated.
        std::string_view text(static_cast<const char*>(data), static_cast<std::size_t>(byteSize));
        if (isPreset)
        {
            Program program;
            // A program chunk must be exactly one line; anything after it, such as a second
            // program, refuses the whole chunk.
            if (!parseProgram(text, program) || !text.empty())
                return 0;
            current() = program;
            return 1;
        }
        // Parses into a temporary array so that a failure on, say, the third line leaves
        // m_programs as it was; text after the third line is refused as well.
        std::array<Program, kProgramCount> programs;
        for (Program& program : programs)
            if (!parseProgram(text, program))
                return 0;
        if (!text.empty())
            return 0;
        m_programs = programs;
        return 1;
    }

    // For each MIDI control change, on any channel, aimed at Gain or Width, sets that parameter to
    // value / 127 inside a begin/end gesture, e.g. value 64 gives about 0.504. Other events are
    // skipped, but the whole list is then sent back to the host.
    VstInt32 processEvents(VstEvents* events) override
    {
        for (VstInt32 i = 0; i < events->numEvents; ++i)
        {
            const VstEvent* event = events->events[i];
            if (event->type != kVstMidiType)
                continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const auto status = static_cast<unsigned char>(midi->midiData[0]);
            // Masking to 7 bits keeps a byte stored as a negative char within 0..127.
            const VstInt32 controller = midi->midiData[1] & 0x7f;
            if ((status & 0xf0) != 0xb0 || controller >= kParameterCount ||
                !canParameterBeAutomated(controller))
                continue;
            beginEdit(controller);
            setParameterAutomated(controller, static_cast<float>(midi->midiData[2] & 0x7f) / 127.0f);
            endEdit(controller);
        }
        // Forwards the very pointer the host passed in, unchanged.
        sendVstEventsToHost(events);
        return 1;
    }

    bool getEffectName(char* name) override
    {
        copyText(name, "Orvik Test Effect", kVstMaxEffectNameLen);
        return true;
    }
    bool getProductString(char* text) override
    {
        copyText(text, "Orvik Test Product", kVstMaxProductStrLen);
        return true;
    }
    bool getVendorString(char* text) override
    {
        copyText(text, "Orvik Tests", kVstMaxVendorStrLen);
        return true;
    }
    VstInt32 getVendorVersion() override { return 1234; }
    VstInt32 getGetTailSize() override { return 64; }
    VstInt32 getNumMidiInputChannels() override { return 16; }
    VstInt32 getNumMidiOutputChannels() override { return 1; }

    // Answers 1 only for the four MIDI event capabilities listed; null text or anything else
    // answers 0.
    VstInt32 canDo(char* text) override
    {
        static constexpr std::array<std::string_view, 4> yes = {"sendVstEvents", "sendVstMidiEvent",
                                                                "receiveVstEvents", "receiveVstMidiEvent"};
        if (!text)
            return 0;
        return std::find(yes.begin(), yes.end(), std::string_view(text)) != yes.end() ? 1 : 0;
    }

private:
    // curProgram stays within 0..2 because setProgram ignores other values.
    Program& current() { return m_programs[static_cast<std::size_t>(curProgram)]; }
    const Program& current() const { return m_programs[static_cast<std::size_t>(curProgram)]; }

    // Stores the peak for getParameter, opens the Peak gesture only if none is open, and sends the
    // value both as automation and as control change 7 scaled to 0..127.
    void reportPeak(float peak)
    {
        m_peak = peak;
        if (!m_peakGesture)
        {
            beginEdit(kPeak);
            m_peakGesture = true;
        }
        setParameterAutomated(kPeak, peak);
        // The event and its list are members, so the pointers handed to the host stay valid after
        // this call returns; each block rebuilds them from zero.
        m_midiEvent = VstMidiEvent{};
        m_midiEvent.type = kVstMidiType;
        m_midiEvent.byteSize = kVstMidiEventByteSize;
        m_midiEvent.midiData[0] = static_cast<char>(0xb0);
        m_midiEvent.midiData[1] = static_cast<char>(kPeakController);
        // peak is at most 1, so the rounded value is at most 127, e.g. 0.25 x 127 = 31.75 gives
        // 32.
        m_midiEvent.midiData[2] = static_cast<char>(std::lround(peak * 127.0f));
        m_events = VstEvents{};
        m_events.numEvents = 1;
        m_events.events[0] = reinterpret_cast<VstEvent*>(&m_midiEvent);
        sendVstEventsToHost(&m_events);
    }

    std::array<Program, kProgramCount> m_programs;
    float m_peak = 0.0f;
    bool m_peakGesture = false;
    std::string m_chunk;
    VstMidiEvent m_midiEvent{};
    VstEvents m_events{};
};

TestEditor::TestEditor(TestEffect* effect) : AEffEditor(effect), m_effect(effect) {}

VstInt16 TestEditor::currentWidth() const
{
    return static_cast<VstInt16>(200 + std::lround(600.0f * m_effect->width()));
}

// Rebuilds the rectangle (top, left, bottom, right) from the current width on every call and
// records that width as known to the host; the pointer handed out points at this member.
bool TestEditor::getRect(ERect** rect)
{
    m_rect = ERect{0, 0, kEditorHeight, currentWidth()};
    m_reportedWidth = m_rect.right;
    *rect = &m_rect;
    return true;
}

// Stores the host's window and takes the current width as already reported, so idle asks for
// nothing until the width changes.
bool TestEditor::open(void* ptr)
{
    systemWindow = ptr;
    m_reportedWidth = currentWidth();
    return true;
}

// Asks for a resize only while open and only when the width differs from the last one the host
// learned; the width is recorded only if sizeWindow succeeds, so a refused resize is asked again
// at the next idle.
void TestEditor::idle()
{
    if (isOpen() && currentWidth() != m_reportedWidth && m_effect->sizeWindow(currentWidth(), kEditorHeight))
        m_reportedWidth = currentWidth();
}

// Answers null when there is no host callback or the host answers 0 to the version query; the
// query passes a null effect because none exists yet.
AEffect* createEffect(audioMasterCallback audioMaster)
{
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return (new TestEffect(audioMaster))->getAeffect();
}

} // namespace

#ifdef ORVIK_TEST_PLUGIN_MAIN_ENTRY
// Older Linux plug-ins export their entry as "main"; C++ cannot name a function so, hence the assembler name.
extern "C" __attribute__((visibility("default"))) AEffect*
mainEntry(audioMasterCallback audioMaster) __asm__("main");

// Built under ORVIK_TEST_PLUGIN_MAIN_ENTRY, the library's entry symbol is main instead of
// VSTPluginMain; both lead to the same createEffect.
AEffect* mainEntry(audioMasterCallback audioMaster)
{
    return createEffect(audioMaster);
}
#else
// The default entry, which the tests look up by the name VSTPluginMain.
AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    return createEffect(audioMaster);
}
#endif
