// The undo history beside the host's programs and restores: an Undo or Redo across the host's program change
// makes that program current again with the values it had, and the host's program list stays as it was; one
// that stays on a program gives it the name it had (an editor's preset undone); what the host restores before
// the user's first edit is the starting state, whatever its order; a host that sets every parameter back,
// to values they have or not, leaves no step that would change nothing and none that would mix states.
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

constexpr VstInt32 kGain = 1;
constexpr VstInt32 kWet = 3;
constexpr VstInt32 kDepth = 5;
constexpr VstInt32 kRate = 6;
constexpr int kRateController = 21;
// The editor's factory presets, in the order of its menu.
constexpr int kCrazyVoice = 2;
constexpr int kOscillator = 6;
constexpr int kVibrato = 7;

CVSTPlug::IFilter* NewChorus(bool mono)
{
    return mono ? static_cast<CVSTPlug::IFilter*>(new PluginsFilters::CChorus()) : new CStereoChorus();
}

const char* PlugName(bool mono)
{
    return mono ? "mono" : "stereo";
}

// What the host shows of every settable parameter.
std::vector<std::string> Displays(CEffectFixture& f)
{
    std::vector<std::string> texts;
    for (int i = 0; i <= f.plug->GetInputParamsCount(); ++i)
        texts.push_back(f.Text(effGetParamDisplay, i));
    return texts;
}

// A value as a host keeps it in its session file: six significant digits.
float SixDigits(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

// The normalised value of a plain one of host parameter index.
float Normalised(CEffectFixture& f, VstInt32 index, float plain)
{
    const auto& info = f.plug->GetInputAdapters().At(index).GetInfo();
    return (plain - info.GetMin()) / (info.GetMax() - info.GetMin());
}

// The list with program index named name.
std::vector<std::string> Named(std::vector<std::string> list, VstInt32 index, const std::string& name)
{
    list[static_cast<size_t>(index)] = name;
    return list;
}

// The host's list of programs, as it shows it.
std::vector<std::string> Programs(CEffectFixture& f)
{
    std::vector<std::string> names;
    for (int i = 0; i < f.plug->GetProgramCount(); ++i)
        names.push_back(f.Text(effGetProgramNameIndexed, i));
    return names;
}

// The user's drag of a parameter to a fraction of its range: one gesture, one step of the editor's.
void Drag(CEffectFixture& f, VstInt32 index, float fraction)
{
    CVSTParamAdapter& adapter = f.plug->GetInputAdapters().At(index);
    const float low = adapter.GetInfo().GetMin();
    const float high = adapter.GetInfo().GetMax();
    adapter.BeginCapture();
    adapter.SetValue(low + (high - low) * fraction / 2.0f);
    adapter.SetValue(low + (high - low) * fraction);
    adapter.EndCapture();
    f.plug->GetInternals().GetHistory().SaveState();
}

// The user drags Gain, the host changes program (Default to a factory program) and the user drags Gain again.
// Undo goes back over the drag and the program change to program 0 with the values it had, Redo forward to the
// host's program with its values; each tells the host to read the program again, and no name moves. A bank
// saved then and loaded into a new instance lists the same programs.
TEST(VSTProgramHistory, UndoAndRedoOfAProgramChangeReturnToThatProgramAndLeaveTheList)
{
    for (const VstInt32 program : {2, 3, 9})
    {
        SCOPED_TRACE("program " + std::to_string(program));
        CEffectFixture f;
        f.Resume();
        auto& history = f.plug->GetInternals().GetHistory();
        const std::vector<std::string> list = Programs(f);
        Drag(f, kGain, 0.3f);
        const std::vector<float> before = Parameters(*f.plug);
        f.Dispatch(effSetProgram, 0, program);
        const std::vector<float> loaded = Parameters(*f.plug);
        ASSERT_NE(loaded, before);
        Drag(f, kGain, 0.8f);
        const std::vector<float> dragged = Parameters(*f.plug);

        history.Undo();
        EXPECT_EQ(Parameters(*f.plug), loaded);
        f.host.requests.clear();
        history.Undo();
        EXPECT_EQ(f.Dispatch(effGetProgram), 0);
        EXPECT_EQ(Parameters(*f.plug), before);
        EXPECT_EQ(f.Text(effGetProgramName), list[0]);
        EXPECT_EQ(Programs(f), list);
        EXPECT_EQ(f.host.Of(audioMasterUpdateDisplay).size(), 1u) << "the host was not told";
        EXPECT_FALSE(history.CanUndo());

        f.host.requests.clear();
        history.Redo();
        EXPECT_EQ(f.Dispatch(effGetProgram), program);
        EXPECT_EQ(Parameters(*f.plug), loaded);
        EXPECT_EQ(f.Text(effGetProgramName), list[static_cast<size_t>(program)]);
        EXPECT_EQ(Programs(f), list);
        EXPECT_EQ(f.host.Of(audioMasterUpdateDisplay).size(), 1u) << "the host was not told";
        history.Redo();
        EXPECT_EQ(Parameters(*f.plug), dragged);
        EXPECT_FALSE(history.CanRedo());

        history.Undo();
        history.Undo();
        CEffectFixture restored;
        ASSERT_EQ(restored.SetChunk(f.Chunk()), 1);
        EXPECT_EQ(Programs(restored), list);
        EXPECT_EQ(restored.Dispatch(effGetProgram), 0) << "a bank alone leaves the instance on program 0";
    }
}

// A new instance restored as hosts restore a session, with the editor opened before the restore or after it:
// nothing to undo or redo. The user's drag afterwards is the one step, whose Undo leaves what the host
// restored. A load after the user's first edit is a step of its own.
TEST(VSTProgramHistory, WhatTheHostRestoresBeforeTheUsersFirstEditIsTheStartingState)
{
    CEffectFixture source;
    source.plug->setParameter(kWet, 0.15f);
    const float slot0Wet = source.plug->getParameter(kWet);
    source.Dispatch(effSetProgram, 0, 3);
    source.plug->setParameter(kWet, 0.4f);
    const std::string bank = source.Chunk();
    const std::vector<float> saved = Parameters(*source.plug);

    // The program the instance is left on (a bank alone says none, and leaves program 0) and its Wet.
    const struct
    {
        const char* order;
        VstInt32 program;
        float wet;
        std::function<void(CEffectFixture&)> restore;
    } orders[] = {
        {"bank alone", 0, slot0Wet, [&](CEffectFixture& f) { EXPECT_EQ(f.SetChunk(bank), 1); }},
        {"program, then bank", 3, saved[kWet],
         [&](CEffectFixture& f)
         {
             f.Dispatch(effSetProgram, 0, 3);
             EXPECT_EQ(f.SetChunk(bank), 1);
         }},
        {"bank, then program", 3, saved[kWet],
         [&](CEffectFixture& f)
         {
             EXPECT_EQ(f.SetChunk(bank), 1);
             f.Dispatch(effSetProgram, 0, 3);
         }},
        {"bank, then every parameter", 0, saved[kWet],
         [&](CEffectFixture& f)
         {
             EXPECT_EQ(f.SetChunk(bank), 1);
             for (VstInt32 i = 0; i < static_cast<VstInt32>(saved.size()); ++i)
                 f.plug->setParameter(i, saved[static_cast<size_t>(i)]);
         }},
    };
    for (const auto& order : orders)
    {
        for (const bool editorFirst : {true, false})
        {
            SCOPED_TRACE(std::string(order.order) + (editorFirst ? ", editor open before" : ", editor after"));
            CEffectFixture f;
            f.Resume();
            auto& history = f.plug->GetInternals().GetHistory();
            // What the editor's open does with the history.
            const auto openEditor = [&] { history.UpdateCurrentState(); };
            if (editorFirst)
                openEditor();
            order.restore(f);
            if (!editorFirst)
                openEditor();
            const std::vector<float> restored = Parameters(*f.plug);
            EXPECT_EQ(f.Dispatch(effGetProgram), order.program);
            EXPECT_FLOAT_EQ(restored[kWet], order.wet);
            EXPECT_FALSE(history.CanUndo());
            EXPECT_FALSE(history.CanRedo());

            Drag(f, kGain, 0.9f);
            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            EXPECT_EQ(Parameters(*f.plug), restored);
            EXPECT_FALSE(history.CanUndo()) << "a load of the restore was kept as a step";

            // After the user's edit, the host's load is a step.
            history.Redo();
            f.Dispatch(effSetProgram, 0, 1);
            ASSERT_TRUE(history.CanUndo());
            history.Undo();
            EXPECT_EQ(f.Dispatch(effGetProgram), order.program);
        }
    }
}

// A direct setting of the editor's (the XY pad following the pointer) is the user's edit too: a program the
// host loads after it is a step, whose Undo gives the setting back.
TEST(VSTProgramHistory, AHostLoadAfterADirectSettingIsAStep)
{
    CEffectFixture f;
    f.Resume();
    auto& history = f.plug->GetInternals().GetHistory();
    history.UpdateCurrentState();
    CVSTParamAdapter& wet = f.plug->GetInputAdapters().At(kWet);
    wet.SetValue(wet.GetInfo().GetMin() + (wet.GetInfo().GetMax() - wet.GetInfo().GetMin()) * 0.35f);
    const std::vector<float> set = Parameters(*f.plug);
    EXPECT_FALSE(history.CanUndo()) << "a direct setting is no step of its own";

    f.Dispatch(effSetProgram, 0, 2);
    ASSERT_TRUE(history.CanUndo()) << "the host's load after the user's setting was taken as the starting state";
    history.Undo();
    EXPECT_EQ(f.Dispatch(effGetProgram), 0);
    EXPECT_EQ(Parameters(*f.plug), set);
}

// Four rounds in one instance: a factory preset chosen in the editor (which names the current program after
// it), two drags and a mapped controller, then the host sets every parameter back, one setParameter after
// another from its own thread, to what it read when it made the instance. Every Undo and Redo still offered
// changes a value; none is left once the host's values are all that the steps held.
TEST(VSTProgramHistory, AfterTheHostSetsEveryParameterBackNoUndoOrRedoChangesNothing)
{
    CEffectFixture f;
    f.Resume();
    auto& internals = f.plug->GetInternals();
    auto& history = internals.GetHistory();
    Orvik::Audio::Plugin::IPresets& presets = internals.GetPresets();
    const std::vector<float> made = Parameters(*f.plug);
    for (int round = 1; round <= 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        presets.GetItem(round).Load();
        history.SaveState();
        Drag(f, kGain, 0.2f * static_cast<float>(round));
        Drag(f, kWet, 0.15f * static_cast<float>(round));
        // A preset's load puts the instance's mapping back to the defaults: the controller is mapped again.
        Orvik::Audio::Plugin::IMIDICCSetting& rate =
            internals.GetMIDIController().GetInputCCSettings().GetItem(kRate);
        rate.SetChannel(0);
        rate.SetNumber(kRateController);
        rate.Enable(true);
        SendControlChange(f, kRateController, 20 * round);

        std::thread hostGUI(
            [&]
            {
                for (VstInt32 i = 0; i < static_cast<VstInt32>(made.size()); ++i)
                    f.plug->setParameter(i, made[static_cast<size_t>(i)]);
            });
        hostGUI.join();

        int dead = 0;
        int clicks = 0;
        for (const bool redo : {false, true})
        {
            while ((redo ? history.CanRedo() : history.CanUndo()) && clicks < 100)
            {
                const std::vector<float> before = Parameters(*f.plug);
                redo ? history.Redo() : history.Undo();
                ++clicks;
                if (Parameters(*f.plug) == before)
                    ++dead;
            }
        }
        EXPECT_EQ(dead, 0) << "of " << clicks << " clicks";
        EXPECT_EQ(Parameters(*f.plug), made);
    }
}

// A session reopened as a host restores it (the bank, then every parameter as its session file keeps them, at
// six digits), the editor opened, the factory preset Crazy Voice chosen there (its Delay and Gain are the
// defaults), two drags and, a while later, the host's own reset to the defaults from another thread: it sets
// every parameter, those already at their default too. Every Undo or Redo still enabled changes what the host
// shows, and gives a state that was; none gives back a value of the restore that the reset set again.
TEST(VSTProgramHistory, AHostsResetToValuesAlreadyThereLeavesNoUndoToAStateThatNeverWas)
{
    const struct
    {
        const char* session;
        float gain; // dB
        float delay; // ms
    } sessions[] = {{"at the defaults", 0.0f, 20.0f}, {"Gain +4.2 dB, Delay 30 ms", 4.2f, 30.0f}};
    for (const bool mono : {false, true})
    {
        for (const auto& session : sessions)
        {
            SCOPED_TRACE(std::string(PlugName(mono)) + ", a session " + session.session);
            std::string bank;
            std::vector<float> kept;
            {
                CEffectFixture saved(NewChorus(mono));
                saved.plug->setParameter(kGain, Normalised(saved, kGain, session.gain));
                saved.plug->setParameter(kDelay, Normalised(saved, kDelay, session.delay));
                bank = saved.Chunk();
                kept = Parameters(*saved.plug);
                std::transform(kept.begin(), kept.end(), kept.begin(), SixDigits);
            }

            CEffectFixture f(NewChorus(mono));
            const std::vector<float> defaults = Parameters(*f.plug);
            f.Resume();
            auto& history = f.plug->GetInternals().GetHistory();
            ASSERT_EQ(f.SetChunk(bank), 1);
            for (VstInt32 i = 0; i < static_cast<VstInt32>(kept.size()); ++i)
                f.plug->setParameter(i, kept[static_cast<size_t>(i)]);
            history.UpdateCurrentState();
            std::vector<std::vector<float>> were{Parameters(*f.plug)};

            f.plug->GetInternals().GetPresets().GetItem(kCrazyVoice).Load();
            history.SaveState();
            were.push_back(Parameters(*f.plug));
            ASSERT_EQ(were.back()[kDelay], defaults[kDelay]) << "the preset's Delay is not the default";
            Drag(f, kWet, 0.4f);
            were.push_back(Parameters(*f.plug));
            Drag(f, kDepth, 0.6f);
            were.push_back(Parameters(*f.plug));

            // The user's pause before the reset, longer than the host's echoes of the preset and the drags
            // may lag: the time it takes, not a condition.
            std::this_thread::sleep_for(std::chrono::milliseconds(CAutomationEchoes::kEchoMs + 250));
            std::thread hostGUI(
                [&]
                {
                    for (VstInt32 i = 0; i < static_cast<VstInt32>(defaults.size()); ++i)
                        f.plug->setParameter(i, defaults[static_cast<size_t>(i)]);
                });
            hostGUI.join();
            were.push_back(Parameters(*f.plug));

            int clicks = 0;
            for (const bool redo : {false, true, false})
            {
                while ((redo ? history.CanRedo() : history.CanUndo()) && clicks < 100)
                {
                    const std::vector<std::string> shown = Displays(f);
                    redo ? history.Redo() : history.Undo();
                    ++clicks;
                    SCOPED_TRACE((redo ? "redo, click " : "undo, click ") + std::to_string(clicks));
                    EXPECT_NE(Displays(f), shown) << "an enabled click changed nothing the host shows";
                    EXPECT_NE(std::find(were.begin(), were.end(), Parameters(*f.plug)), were.end())
                        << "a state that never was";
                }
            }
            EXPECT_EQ(Parameters(*f.plug), defaults);
        }
    }
}

// The factory preset Oscillator or Vibrato, or a preset file, chosen in the editor names the current program
// after it; its Undo gives the program back its name with its values, and its Redo the preset's, on a fresh
// instance, after a drag, and on a program the host changed to. A bank saved after the Undo and loaded into a
// new instance lists the names of before.
TEST(VSTProgramHistory, AnEditorsPresetUndoneAndRedoneTakesTheProgramsNameWithIt)
{
    // A preset file of another instance's program, named as its user named it.
    CEffectFixture other;
    other.plug->setParameter(kRate, 0.7f);
    char fileName[] = "Bright Lead";
    other.Dispatch(effSetProgramName, 0, 0, fileName);
    Orvik::Serialization::CXmlDataObject presetFile("Preset", 0);
    const std::string programChunk = other.Chunk(true);
    ASSERT_TRUE(presetFile.Parse(programChunk.c_str(), static_cast<int>(programChunk.size())));

    const struct
    {
        const char* name;
        std::function<void(CEffectFixture&)> load;
    } presets[] = {
        {"Oscillator", [](CEffectFixture& f) { f.plug->GetInternals().GetPresets().GetItem(kOscillator).Load(); }},
        {"Vibrato", [](CEffectFixture& f) { f.plug->GetInternals().GetPresets().GetItem(kVibrato).Load(); }},
        {"Bright Lead", [&](CEffectFixture& f) { ASSERT_TRUE(f.plug->GetInternals().DeSerialize(presetFile)); }},
    };
    const struct
    {
        const char* name;
        std::function<void(CEffectFixture&)> before;
    } starts[] = {
        {"fresh", [](CEffectFixture&) {}},
        {"after a drag", [](CEffectFixture& f) { Drag(f, kWet, 0.3f); }},
        {"on a program the host changed to", [](CEffectFixture& f) { f.Dispatch(effSetProgram, 0, 3); }},
    };
    for (const bool mono : {false, true})
    {
        for (const auto& start : starts)
        {
            for (const auto& preset : presets)
            {
                SCOPED_TRACE(std::string(PlugName(mono)) + ", " + start.name + ", " + preset.name);
                CEffectFixture f(NewChorus(mono));
                f.Resume();
                auto& history = f.plug->GetInternals().GetHistory();
                history.UpdateCurrentState();
                start.before(f);
                const VstInt32 program = static_cast<VstInt32>(f.Dispatch(effGetProgram));
                const std::vector<std::string> list = Programs(f);
                const std::vector<float> before = Parameters(*f.plug);

                preset.load(f);
                history.SaveState();
                const std::vector<std::string> named = Named(list, program, preset.name);
                const std::vector<float> loaded = Parameters(*f.plug);
                ASSERT_NE(loaded, before);
                EXPECT_EQ(Programs(f), named);

                history.Undo();
                EXPECT_EQ(Parameters(*f.plug), before);
                EXPECT_EQ(Programs(f), list);
                EXPECT_EQ(f.Text(effGetProgramName), list[static_cast<size_t>(program)]);
                history.Redo();
                EXPECT_EQ(Parameters(*f.plug), loaded);
                EXPECT_EQ(Programs(f), named);
                EXPECT_EQ(f.Text(effGetProgramName), preset.name);

                history.Undo();
                CEffectFixture reopened(NewChorus(mono));
                ASSERT_EQ(reopened.SetChunk(f.Chunk()), 1);
                EXPECT_EQ(Programs(reopened), list);
            }
        }
    }
}

// The editor's Vibrato on program 0, then the host's program change: Undo and Redo cross it with each program
// under its own name, the preset's name going and coming on program 0 alone. A name the host gives its current
// program is the host's: no Undo or Redo takes it back.
TEST(VSTProgramHistory, AnEditorsPresetBesideTheHostsProgramChangeAndRename)
{
    for (const bool mono : {false, true})
    {
        SCOPED_TRACE(PlugName(mono));
        CEffectFixture f(NewChorus(mono));
        f.Resume();
        auto& history = f.plug->GetInternals().GetHistory();
        history.UpdateCurrentState();
        const std::vector<std::string> list = Programs(f);
        const std::vector<float> before = Parameters(*f.plug);
        f.plug->GetInternals().GetPresets().GetItem(kVibrato).Load();
        history.SaveState();
        const std::vector<std::string> vibrato = Named(list, 0, "Vibrato");
        f.Dispatch(effSetProgram, 0, 3);
        EXPECT_EQ(Programs(f), vibrato);

        const struct
        {
            bool redo;
            VstInt32 program;
            std::vector<std::string> programs;
        } clicks[] = {{false, 0, vibrato}, {false, 0, list}, {true, 0, vibrato}, {true, 3, vibrato}};
        for (const auto& click : clicks)
        {
            click.redo ? history.Redo() : history.Undo();
            EXPECT_EQ(f.Dispatch(effGetProgram), click.program);
            EXPECT_EQ(Programs(f), click.programs);
        }

        // The host renames program 3, then the user drags: the name stays through every Undo and Redo.
        char lead[] = "Lead";
        f.Dispatch(effSetProgramName, 0, 0, lead);
        Drag(f, kWet, 0.25f);
        const std::vector<std::string> renamed = Named(vibrato, 3, "Lead");
        for (const auto& [redo, programs] :
             {std::pair{false, renamed}, std::pair{false, renamed}, std::pair{false, Named(list, 3, "Lead")},
              std::pair{true, renamed}, std::pair{true, renamed}, std::pair{true, renamed}})
        {
            redo ? history.Redo() : history.Undo();
            EXPECT_EQ(Programs(f), programs);
        }
        history.Undo();
        history.Undo();
        history.Undo();
        EXPECT_EQ(f.Dispatch(effGetProgram), 0);
        EXPECT_EQ(Parameters(*f.plug), before);
        EXPECT_FALSE(history.CanUndo());
    }
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
