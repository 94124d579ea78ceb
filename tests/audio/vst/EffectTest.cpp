#include "platform/vst/ERect.h"
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

TEST(VSTEffect, AnswersIdentityAndParameterTexts)
{
    CEffectFixture f;
    const AEffect* effect = f.plug->getAeffect();
    EXPECT_EQ(effect->numParams, 9);
    EXPECT_EQ(effect->numPrograms, 16);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    EXPECT_NE(effect->flags & effFlagsCanReplacing, 0);
    EXPECT_EQ(f.Text(effGetVendorString), "Dovrel Audio");
    EXPECT_EQ(f.Dispatch(effGetVendorVersion), 1000);
    EXPECT_EQ(f.Dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(f.Dispatch(effGetNumMidiInputChannels), 16);
    EXPECT_EQ(f.Dispatch(effGetNumMidiOutputChannels), 16);
    EXPECT_EQ(f.Dispatch(effGetPlugCategory), kPlugCategEffect) << "an effect, though it takes MIDI input";
    EXPECT_EQ(f.Dispatch(effGetTailSize), f.plug->GetInternals().GetFilter()->GetTailLength());

    struct Row
    {
        int index;
        const char* name;
        const char* label;
        const char* display;
    };
    const Row rows[] = {{0, "Bypass", "", "Off"},    {1, "Gain", "dB", "+0.0"}, {2, "Dry", "%", "100"},
                        {4, "Delay", "ms", "20.00"}, {8, "Shape", "", "Sine"},  {9, "Unknown", "", ""},
                        {-1, "Unknown", "", ""},     {1000, "Unknown", "", ""}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(f.Text(effGetParamName, row.index), row.name) << row.index;
        EXPECT_EQ(f.Text(effGetParamLabel, row.index), row.label) << row.index;
        EXPECT_EQ(f.Text(effGetParamDisplay, row.index), row.display) << row.index;
    }
    for (const char* yes : {"sizeWindow", "conformsToWindowRules", "sendVstEvents", "sendVstMidiEvent",
                            "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "bypass"})
        EXPECT_EQ(f.Dispatch(effCanDo, 0, 0, const_cast<char*>(yes)), 1) << yes;
    EXPECT_EQ(f.Dispatch(effCanDo, 0, 0, const_cast<char*>("offline")), 0);
    EXPECT_EQ(f.Dispatch(effCanDo), 0);
}

TEST(VSTEffect, HostValuesAreClampedAndBypassSwitchesAboveOneHalf)
{
    CEffectFixture f;
    AEffect* effect = f.plug->getAeffect();
    effect->setParameter(effect, 0, 0.5f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);
    effect->setParameter(effect, 0, 0.51f);
    EXPECT_EQ(effect->getParameter(effect, 0), 1.0f);
    EXPECT_EQ(f.Text(effGetParamDisplay, 0), "On");
    EXPECT_EQ(f.plug->GetInputAdapters().At(0).GetValue(), 0.51f);

    // Soft bypass drives the same parameter.
    EXPECT_EQ(f.Dispatch(effSetBypass, 0, 0), 1);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);

    const float cases[][2] = {{2.0f, 1.0f},
                              {-3.0f, 0.0f},
                              {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                              {std::numeric_limits<float>::infinity(), 1.0f},
                              {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        effect->setParameter(effect, 2, c[0]);
        EXPECT_EQ(effect->getParameter(effect, 2), c[1]) << c[0];
        EXPECT_EQ(f.plug->GetInputAdapters().At(2).GetValue(), 100.0f * c[1]) << c[0];
    }
    // Out of range indices change nothing and tell the host nothing.
    f.host.requests.clear();
    effect->setParameter(effect, 9, 0.3f);
    f.plug->setParameterAutomated(-1, 0.3f);
    f.plug->setParameterAutomated(1000, 0.3f);
    EXPECT_TRUE(f.host.requests.empty());
    EXPECT_EQ(effect->getParameter(effect, 1000), 0.0f);
}

TEST(VSTEffect, AdaptersForwardChangesAndGestures)
{
    CEffectFixture f;
    CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
    f.host.requests.clear();
    gain.SetValue(0.0f); // the current value
    EXPECT_TRUE(f.host.requests.empty());

    // Outside a gesture the host hears the new value without a gesture, then is asked to read the parameters.
    gain.SetValue(10.0f);
    EXPECT_EQ(f.host.Opcodes(), (std::vector<VstInt32>{audioMasterAutomate, audioMasterUpdateDisplay}));
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[0].index, 1);
    EXPECT_FLOAT_EQ(f.host.Of(audioMasterAutomate)[0].opt, 0.75f);
    EXPECT_FLOAT_EQ(f.plug->getParameter(1), 0.75f);
    f.host.requests.clear();

    // A gesture's last value reaches the host once more just before its end, so that a host that keeps one
    // point in a short time keeps where the user left the control; a gesture that set nothing sends nothing.
    gain.BeginCapture();
    gain.BeginCapture();
    gain.SetValue(-10.0f);
    gain.SetValue(-20.0f);
    gain.EndCapture();
    EXPECT_EQ(f.host.Opcodes(),
              (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate, audioMasterAutomate,
                                     audioMasterAutomate, audioMasterEndEdit}));
    ASSERT_EQ(f.host.Of(audioMasterAutomate).size(), 3u);
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[1].index, 1);
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[1].opt, 0.0f);
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[2].index, 1);
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[2].opt, 0.0f);
    f.host.requests.clear();
    gain.BeginCapture();
    gain.EndCapture();
    EXPECT_EQ(f.host.Opcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterEndEdit}));

    // With forwarding off (a state being read) a change inside a gesture is not automated.
    f.host.requests.clear();
    f.plug->GetInputAdapters().SetHostForwarding(false);
    gain.BeginCapture();
    gain.SetValue(5.0f);
    gain.EndCapture();
    f.plug->GetInputAdapters().SetHostForwarding(true);
    EXPECT_TRUE(f.host.Of(audioMasterAutomate).empty());
    EXPECT_FLOAT_EQ(f.plug->getParameter(1), 0.625f);
}

// A chorus whose effect, once armed, runs a call of another thread in the middle of its own: at the effect's
// first look at the inputs' descriptions after the arming, which comes between the normalised value it
// stored and the plain value and the editor's value it derives from it.
class CInterruptedChorus : public CStereoChorus
{
public:
    Orvik::Audio::DSP::IParamInfos& GetInputParamsInfo() override
    {
        if (std::function<void()> meanwhile = std::exchange(m_meanwhile, nullptr))
            meanwhile();
        return CStereoChorus::GetInputParamsInfo();
    }
    void Arm(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }
    bool Ran() const { return !m_meanwhile; }

private:
    std::function<void()> m_meanwhile;
};

// The host sets Delay while the editor sets it too (an Undo, the reset key): whichever call comes inside the
// other, what the host reads, the text it shows and the editor's knob agree afterwards, and the host's next
// value is taken by all three.
TEST(VSTEffect, TheHostsValueAndTheEditorsAtOnceLeaveOneValue)
{
    const struct
    {
        const char* what;
        bool hostInsideEditor;
    } cases[] = {{"the host's call inside the editor's", true}, {"the editor's call inside the host's", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* chorus = new CInterruptedChorus();
        CEffectFixture f(chorus);
        CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
        const auto& info = delay.GetInfo();
        const auto knob = [&] { return (delay.GetValue() - info.GetMin()) / (info.GetMax() - info.GetMin()); };
        const auto shown = [&] { return f.Text(effGetParamDisplay, kDelay); };
        const float editors = info.GetMin() + 0.25f * (info.GetMax() - info.GetMin());
        const std::function<void()> host = [&] { f.plug->setParameter(kDelay, 0.6f); };
        const std::function<void()> editor = [&] { delay.SetValue(editors); };
        chorus->Arm(c.hostInsideEditor ? host : editor);
        (c.hostInsideEditor ? editor : host)();
        ASSERT_TRUE(chorus->Ran());

        const float read = f.plug->getParameter(kDelay);
        EXPECT_NEAR(knob(), read, 1e-5f) << "the knob shows another value than the host reads";
        const std::string text = shown();

        // The host sets its value again: all three take it.
        f.plug->setParameter(kDelay, 0.6f);
        EXPECT_FLOAT_EQ(f.plug->getParameter(kDelay), 0.6f);
        EXPECT_NEAR(knob(), 0.6f, 1e-5f) << "the host's value again left the knob";

        // The text shown after the calls was that of the value the host read.
        f.plug->setParameter(kDelay, read);
        EXPECT_EQ(shown(), text) << "the shown text was of another value";
    }
}

// A host reads its lane back as soon as it hears a gesture end: a value it sets from its other thread while
// its endEdit callback runs is its own, not the gesture's, and stands.
TEST(VSTEffect, AValueTheHostSetsAsItHearsTheGestureEndStands)
{
    CEffectFixture f;
    AEffect* effect = f.plug->getAeffect();
    CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
    f.host.onRequest = [effect](const HostRecorder::Request& request)
    {
        if (request.opcode == audioMasterEndEdit && request.index == 1)
            std::thread([effect] { effect->setParameter(effect, 1, 0.4f); }).join();
    };

    gain.BeginCapture();
    gain.SetValue(10.0f);
    gain.EndCapture();
    f.host.onRequest = nullptr;

    ASSERT_EQ(f.host.Of(audioMasterEndEdit).size(), 1u);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.4f);
}

// The host sets Gain, then the user drags it while the host sends the drag's own values back late and moves
// Dry itself: the drag is one undo step, whose Undo returns Gain to the host's value before the drag and
// keeps Dry as the host set it.
TEST(VSTEffect, WhatTheHostSendsDuringAGestureBelongsToTheUsersStep)
{
    CEffectFixture f;
    AEffect* effect = f.plug->getAeffect();
    auto& history = f.plug->GetInternals().GetHistory();
    CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
    history.SaveState();
    effect->setParameter(effect, 1, 0.25f);

    gain.BeginCapture();
    gain.SetValue(0.0f);
    effect->setParameter(effect, 2, 0.25f);
    gain.SetValue(5.0f);
    effect->setParameter(effect, 1, 0.5f);
    gain.SetValue(10.0f);
    gain.EndCapture();
    history.SaveState();

    ASSERT_TRUE(history.CanUndo()) << "the drag left no step";
    history.Undo();
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.25f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 2), 0.25f);
    history.Redo();
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.75f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 2), 0.25f);
}

// The user drags Gain in four moves; the host plays each automated value back after the gesture ended, in
// order, then (in the second case) sets Gain itself. The drag stays a step of its own: Undo returns Gain to
// its value before the drag and Redo to the dragged one. The host's own value stands through both, which
// leaves the step nothing to change: Undo is then unavailable and changes nothing.
TEST(VSTEffect, TheHostsLateEchoOfAGestureIsTheUsersStep)
{
    for (const bool hostAfterEcho : {false, true})
    {
        CEffectFixture f;
        AEffect* effect = f.plug->getAeffect();
        auto& history = f.plug->GetInternals().GetHistory();
        CVSTParamAdapter& gain = f.plug->GetInputAdapters().At(1);
        effect->setParameter(effect, 1, 0.25f);
        history.SaveState();
        f.host.requests.clear();

        gain.BeginCapture();
        for (const float plain : {-5.0f, 0.0f, 5.0f, 10.0f})
            gain.SetValue(plain);
        gain.EndCapture();
        history.SaveState();
        // The last value is heard twice: as it was set and as the gesture ends.
        const std::vector<HostRecorder::Request> heard = f.host.Of(audioMasterAutomate);
        ASSERT_EQ(heard.size(), 5u);
        for (const HostRecorder::Request& request : heard)
            effect->setParameter(effect, request.index, request.opt);
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.75f);
        const float expected = hostAfterEcho ? 0.4f : 0.25f;
        if (hostAfterEcho)
            effect->setParameter(effect, 1, 0.4f);

        ASSERT_EQ(history.CanUndo(), !hostAfterEcho) << "the drag left no step, or one that changes nothing";
        history.Undo();
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), expected) << hostAfterEcho;
        EXPECT_EQ(history.CanRedo(), !hostAfterEcho);
        history.Redo();
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), hostAfterEcho ? 0.4f : 0.75f) << hostAfterEcho;
    }
}

TEST(VSTEffect, SixteenProgramsWithTheBuiltInPresets)
{
    CEffectFixture f;
    const char* names[] = {"Default",    "Clean Chorus", "Drive Chorus", "Crazy Voice",
                           "Normalized", "De-pitch",     "Short Delay",  "Oscillator",
                           "Vibrato",    "Gargle",       "User",         "User",
                           "User",       "User",         "User",         "User"};
    for (int i = 0; i < 16; ++i)
    {
        char text[64] = {};
        EXPECT_EQ(f.Dispatch(effGetProgramNameIndexed, i, 0, text), 1);
        EXPECT_STREQ(text, names[i]) << i;
    }
    char text[64] = "x";
    EXPECT_EQ(f.Dispatch(effGetProgramNameIndexed, 16, 0, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(f.Dispatch(effGetProgramNameIndexed, -1, 0, text), 0);

    f.Dispatch(effSetProgram, 0, 8); // "Vibrato": dry 0, delay 6 ms
    EXPECT_EQ(f.Dispatch(effGetProgram), 8);
    EXPECT_EQ(f.Text(effGetProgramName), "Vibrato");
    EXPECT_EQ(f.Text(effGetParamDisplay, 2), "0");
    EXPECT_EQ(f.Text(effGetParamDisplay, 4), "6.00");

    // A renamed current program reports its new name at once; other programs keep theirs.
    f.Dispatch(effSetProgramName, 0, 0, const_cast<char*>("A name longer than thirty-one characters"));
    f.Dispatch(effGetProgramNameIndexed, 8, 0, text);
    EXPECT_STREQ(text, "A name longer than thirty-one c");
    // Programs past the end and below 0 select program 0.
    for (VstIntPtr index : {VstIntPtr{16}, VstIntPtr{-5}})
    {
        f.Dispatch(effSetProgram, 0, 3);
        f.Dispatch(effSetProgram, 0, index);
        EXPECT_EQ(f.Dispatch(effGetProgram), 0) << index;
    }
    f.Dispatch(effGetProgramNameIndexed, 8, 0, text);
    EXPECT_STREQ(text, "A name longer than thirty-one c");
}

TEST(VSTEffect, MIDIControlChangesMoveMappedParametersAndPassThrough)
{
    CEffectFixture f;
    f.Resume();
    auto& settings = f.plug->GetInternals().GetMIDIController().GetInputCCSettings();
    Orvik::Audio::Plugin::IMIDICCSetting& wet = settings.GetItem(3);
    wet.SetChannel(5);
    wet.SetNumber(7);
    wet.SetMin(0.0f);
    wet.SetMax(100.0f);
    wet.SetCurve(Orvik::DataModel::Objects::kValueCurveLinear);
    wet.Enable(true);

    auto cc = [](int status, int number, int value)
    {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = kVstMidiEventByteSize;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(number);
        event.midiData[2] = static_cast<char>(value);
        return event;
    };
    struct List
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    };

    VstMidiEvent other = cc(0xB1, 7, 0);   // channel 2: no match
    VstMidiEvent note = cc(0x94, 7, 10);   // not a control change
    VstMidiEvent match = cc(0xB4, 7, 127); // channel 5
    List list{3,
              0,
              {reinterpret_cast<VstEvent*>(&other), reinterpret_cast<VstEvent*>(&note),
               reinterpret_cast<VstEvent*>(&match)}};
    f.host.requests.clear();
    EXPECT_EQ(f.Dispatch(effProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(f.plug->getParameter(3), 1.0f);
    const auto automated = f.host.Of(audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, 3);
    const auto thru = f.host.Of(audioMasterProcessEvents);
    ASSERT_EQ(thru.size(), 1u);
    EXPECT_EQ(thru[0].ptr, &list);
    auto& last = f.plug->GetInternals().GetMIDIController().GetLastMessage();
    EXPECT_EQ(last.GetChannel(), 5);
    EXPECT_EQ(last.GetNumber(), 7);
    EXPECT_EQ(last.GetValue(), 127);

    // Any channel; value 0 gives the minimum. A list without control changes still goes through and leaves
    // the last message alone.
    wet.SetChannel(0);
    VstMidiEvent zero = cc(0xB9, 7, 0);
    List second{1, 0, {reinterpret_cast<VstEvent*>(&zero)}};
    f.Dispatch(effProcessEvents, 0, 0, &second);
    EXPECT_EQ(f.plug->getParameter(3), 0.0f);
    List notes{1, 0, {reinterpret_cast<VstEvent*>(&note)}};
    f.host.requests.clear();
    f.Dispatch(effProcessEvents, 0, 0, &notes);
    EXPECT_EQ(f.host.Of(audioMasterProcessEvents).size(), 1u);
    EXPECT_EQ(last.GetChannel(), 10);
}

TEST(VSTEffect, SurvivesHostCallsOutOfOrder)
{
    CEffectFixture f;
    std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.5f));
    const auto before = f.Process(in); // before any resume
    EXPECT_EQ(before.size(), 2u);
    f.Dispatch(effMainsChanged, 0, 0);
    f.Dispatch(effMainsChanged, 0, 0);
    f.Dispatch(effClose - 1); // effOpen
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(f.Dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(f.Dispatch(effEditOpen, 0, 0, nullptr), 0);
    f.Dispatch(effEditIdle);
    f.Dispatch(effEditClose);
    f.Dispatch(effEditClose);
    f.Resume();
    f.Resume();
    f.Dispatch(effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    f.Dispatch(effSetBlockSize, 0, -5);
    f.Dispatch(effMainsChanged, 0, 1);
    const auto out = f.Process(in);
    for (float sample : out[0])
        EXPECT_TRUE(std::isfinite(sample));
    // Empty and missing buffers.
    f.plug->getAeffect()->processReplacing(f.plug->getAeffect(), nullptr, nullptr, 64);
    f.Process({{}, {}});
    f.Dispatch(effGetChunk, 0, 0, nullptr);
    f.Dispatch(effSetChunk, 0, 10, nullptr);
    f.Dispatch(effProcessEvents, 0, 0, nullptr);
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
