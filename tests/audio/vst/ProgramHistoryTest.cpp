// The undo history beside the host's programs and restores: an Undo or Redo across the host's program change
// makes that program current again with the values it had, and the host's program list stays as it was; what
// the host restores before the user's first edit is the starting state, whatever its order; a host that sets
// every parameter back leaves no step that would change nothing, a program's name included.
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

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
constexpr VstInt32 kRate = 6;
constexpr int kRateController = 21;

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

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
