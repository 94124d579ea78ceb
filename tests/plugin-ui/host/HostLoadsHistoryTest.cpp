#include "platform/vst/AEffect.h"

#include <gtest/gtest.h>

#include "tests/plugin-ui/HostDriver.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The host's loads and its own values beside the user's history, with the built stereo plug-in's editor open:
// a bank the host loads into the running effect is a step of its own, whatever gesture of the user's it comes
// in; a load while the value entry is open leaves the text the user typed; and once the host has set every
// value a step holds, Undo and Redo pass over that step, and show disabled when nothing is left for them to
// change. The user acts on the screen (Xvfb with XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

// What the host heard.
CHeardGestures g_loadsHeard;

// The last settable parameter ("Shape", after "Phase").
constexpr VstInt32 kLastInput = kPhase + 1;

// The loads of a host: a program change, a program chunk, a bank chunk.
enum class ELoad
{
    Program,
    ProgramChunk,
    Bank,
};

const char* NameOf(ELoad load)
{
    switch (load)
    {
    case ELoad::Program:
        return "program change";
    case ELoad::ProgramChunk:
        return "program chunk";
    case ELoad::Bank:
        return "bank chunk";
    }
    return "";
}

// A normalised value after the plug-in's round trip through the plain value.
bool Near(float a, float b)
{
    return std::abs(a - b) < 1e-4f;
}

class HostLoadsHistoryTest : public ::testing::Test, protected CUndoScreenHost
{
protected:
    void SetUp() override
    {
        g_loadsHeard.Clear();
        if (const char* skip = StartScreenHost("ChorusStereo"))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        // Programs and chunks to load, made by another instance: the current program's Rate 0.15 and Phase
        // 0.80, and program 2's values.
        AEffect* source = CreateEffect(&HostCallback);
        ASSERT_NE(source, nullptr);
        source->setParameter(source, kRate, 0.15f);
        source->setParameter(source, kPhase, 0.8f);
        m_loadedRate = source->getParameter(source, kRate);
        m_loadedPhase = source->getParameter(source, kPhase);
        m_programChunk = ProgramChunk(source);
        void* data = nullptr;
        const VstIntPtr size = source->dispatcher(source, effGetChunk, 0, 0, &data, 0.0f);
        ASSERT_GT(size, 0);
        m_bankChunk.assign(static_cast<const char*>(data), static_cast<size_t>(size - 1));
        source->dispatcher(source, effSetProgram, 0, 2, nullptr, 0.0f);
        m_programRate = source->getParameter(source, kRate);
        source->dispatcher(source, effClose, 0, 0, nullptr, 0.0f);

        m_effect = CreateEffect(&RecordingHostCallback<g_loadsHeard>);
        ASSERT_NE(m_effect, nullptr);
        ShowEditor();
    }
    void TearDown() override
    {
        CloseEffect();
        StopScreenHost();
    }

    // The host loads, from its editor thread; over once the call returned.
    void Load(ELoad load)
    {
        switch (load)
        {
        case ELoad::Program:
            m_host->Dispatch(m_effect, effSetProgram, nullptr, 2);
            return;
        case ELoad::ProgramChunk:
        {
            std::string chunk = m_programChunk;
            EXPECT_EQ(m_host->Dispatch(m_effect, effSetChunk, chunk.data(),
                                       static_cast<VstIntPtr>(chunk.size()), 1),
                      1);
            return;
        }
        case ELoad::Bank:
        {
            std::string chunk = m_bankChunk;
            EXPECT_EQ(m_host->Dispatch(m_effect, effSetChunk, chunk.data(),
                                       static_cast<VstIntPtr>(chunk.size()), 0),
                      1);
            return;
        }
        }
    }
    // The user clicks the knob, which takes the keyboard; over once the host heard the click's gesture end.
    void ClickKnob(VstInt32 index, int knobX)
    {
        const int ends = g_loadsHeard.ends[index].load();
        m_user->Click(m_window, knobX, kGainKnobY);
        ASSERT_TRUE(WaitFor([&] { return g_loadsHeard.ends[index].load() > ends; }))
            << "the click began no gesture";
    }
    // The user drags the knob up in four moves, each heard by the host, and lets go; `meanwhile` runs after
    // the second move, inside the gesture. Over once the host heard the gesture end.
    void Drag(VstInt32 index, int knobX, const std::function<void()>& meanwhile = {})
    {
        const int ends = g_loadsHeard.ends[index].load();
        Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY);
        Orvik::Testing::PressLeftButton(m_display, true);
        for (int move = 1; move <= 4; ++move)
        {
            const int heard = g_loadsHeard.automated[index].load();
            Orvik::Testing::MovePointerTo(m_display, m_window, knobX, kGainKnobY - 10 * move);
            ASSERT_TRUE(WaitFor([&] { return g_loadsHeard.automated[index].load() > heard; }))
                << "the host heard no value of move " << move;
            if (move == 2 && meanwhile)
                meanwhile();
        }
        Orvik::Testing::PressLeftButton(m_display, false);
        ASSERT_TRUE(WaitFor([&] { return g_loadsHeard.ends[index].load() > ends; }))
            << "the drag never ended";
    }
    // The user holds Up over Depth (clicked first) until the server repeated it, `meanwhile` runs, and the
    // user lets go after two more repeats; over once the host heard the hold end.
    void HoldUp(const std::function<void()>& meanwhile)
    {
        ClickKnob(kDepth, kDepthKnobX);
        const int ends = g_loadsHeard.ends[kDepth].load();
        const int heard = g_loadsHeard.automated[kDepth].load();
        const KeyCode up = XKeysymToKeycode(m_display, XK_Up);
        XTestFakeKeyEvent(m_display, up, True, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return g_loadsHeard.automated[kDepth].load() >= heard + 4; }))
            << "the held key was not repeated";
        meanwhile();
        // The hold goes on past what ran meanwhile.
        const int after = g_loadsHeard.automated[kDepth].load();
        EXPECT_TRUE(WaitFor([&] { return g_loadsHeard.automated[kDepth].load() >= after + 2; }))
            << "the hold ended with what ran meanwhile";
        XTestFakeKeyEvent(m_display, up, False, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return g_loadsHeard.ends[kDepth].load() > ends; }))
            << "the hold never ended";
    }
    // 'e' over Depth opens its value entry, and the user types the digit; over once the entry drew anew after
    // the key.
    Window OpenEntryAndType(KeySym digit)
    {
        ClickKnob(kDepth, kDepthKnobX);
        m_user->Key(XK_e);
        const Window entry = m_user->AwaitFocused("Depth");
        if (entry == 0)
        {
            ADD_FAILURE() << "no value entry; " << m_user->Screen();
            return 0;
        }
        // The entry shows Depth's value, all of it selected, until the digit replaces it.
        std::vector<unsigned long> shown;
        EXPECT_TRUE(
            WaitFor([&] { return !(shown = Orvik::Testing::ShownPixels(m_display, entry)).empty(); }));
        m_user->Key(digit);
        EXPECT_TRUE(WaitFor([&] { return Orvik::Testing::ShownPixels(m_display, entry) != shown; }))
            << "the entry did not show what was typed";
        return entry;
    }
    // The user types the digit after the one typed and answers with Return; over once Depth took a value
    // and the host heard the entry's gesture end.
    void TypeAndReturn(KeySym digit)
    {
        const float depth = Parameter(kDepth);
        m_user->Key(digit);
        m_user->Key(XK_Return);
        EXPECT_TRUE(WaitFor([&] { return Parameter(kDepth) != depth; })) << "Return set no value";
        EXPECT_TRUE(
            WaitFor([&] { return g_loadsHeard.ends[kDepth].load() == g_loadsHeard.begins[kDepth].load(); }))
            << "the entry's gesture did not end";
    }
    // Clicks Undo once it shows enabled, and waits until the parameter moved from `now`.
    bool ClickUndoMoving(VstInt32 index, float now)
    {
        if (!WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) != m_undoDisabled; }))
        {
            ADD_FAILURE() << "Undo shows disabled";
            return false;
        }
        m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
        if (!WaitFor([&] { return Parameter(index) != now; }))
        {
            ADD_FAILURE() << "Undo did nothing";
            return false;
        }
        return true;
    }
    // The host's list of programs, as it shows it.
    std::vector<std::string> Programs(AEffect* effect)
    {
        std::vector<std::string> names;
        for (VstInt32 index = 0; index < effect->numPrograms; ++index)
        {
            char text[kVstMaxProgNameLen + 8] = {};
            m_host->Dispatch(effect, effGetProgramNameIndexed, text, 0, index);
            names.emplace_back(text);
        }
        return names;
    }
    // The host's list of programs in a new instance that the effect's bank is loaded into.
    std::vector<std::string> ProgramsOfTheBankReloaded()
    {
        void* data = nullptr;
        const VstIntPtr size = m_host->Dispatch(m_effect, effGetChunk, &data);
        if (size <= 0)
            return {};
        std::string bank(static_cast<const char*>(data), static_cast<size_t>(size - 1));
        AEffect* restored = CreateEffect(&HostCallback);
        if (restored == nullptr)
            return {};
        EXPECT_EQ(m_host->Dispatch(restored, effSetChunk, bank.data(), static_cast<VstIntPtr>(bank.size())), 1);
        std::vector<std::string> names = Programs(restored);
        m_host->Dispatch(restored, effClose);
        return names;
    }
    // The settable parameters' values.
    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (VstInt32 index = 0; index <= kLastInput; ++index)
            values.push_back(Parameter(index));
        return values;
    }
    // The factory preset at the place given in the menu's submenu, its first entry highlighted as it opens;
    // over once the current program took the preset's name.
    void ChooseFactoryPreset(int entry, const char* name)
    {
        m_user->Click(m_window, kMenuButtonX, kMenuButtonY);
        ASSERT_NE(m_user->AwaitMenu(), 0u) << "the editor has no menu";
        m_user->Key(XK_Down);
        m_user->Key(XK_Right);
        for (int down = 1; down < entry; ++down)
            m_user->Key(XK_Down);
        m_user->Key(XK_Return);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                char text[kVstMaxProgNameLen + 8] = {};
                m_host->Dispatch(m_effect, effGetProgramName, text);
                return std::string(text) == name;
            }))
            << "no factory preset was chosen";
    }
    // The host's own "reset to default": it sets every settable parameter to the value a new instance has.
    void HostResetsEveryParameter()
    {
        for (VstInt32 index = 0; index <= kLastInput; ++index)
            m_effect->setParameter(m_effect, index, m_defaults[static_cast<size_t>(index)]);
    }
    void NoteDefaults()
    {
        for (VstInt32 index = 0; index <= kLastInput; ++index)
            m_defaults[static_cast<size_t>(index)] = Parameter(index);
    }

    std::string m_programChunk;
    std::string m_bankChunk;
    float m_loadedRate = 0.0f;
    float m_loadedPhase = 0.0f;
    float m_programRate = 0.0f;
    std::array<float, kLastInput + 1> m_defaults{};
};

// The host sets Rate 0.60 and Phase 0.30, then loads a bank whose current program has Rate 0.15 and Phase
// 0.80: before the user drags Depth, during the drag, while the user holds a key on Depth, and while Depth's
// value entry is open with a digit typed. One Undo after the user's edit leaves the loaded Rate and Phase:
// the load is a step of its own.
TEST_F(HostLoadsHistoryTest, ABankLoadedIntoTheRunningEffectIsAStepOfItsOwn)
{
    struct Case
    {
        const char* when;
        std::function<void(const std::function<void()>& load)> edit;
    };
    const Case cases[] = {
        {"before a drag",
         [&](const std::function<void()>& load)
         {
             load();
             Drag(kDepth, kDepthKnobX);
         }},
        {"during a drag", [&](const std::function<void()>& load) { Drag(kDepth, kDepthKnobX, load); }},
        {"during a held key", [&](const std::function<void()>& load) { HoldUp(load); }},
        {"during the value entry",
         [&](const std::function<void()>& load)
         {
             ASSERT_NE(OpenEntryAndType(XK_3), 0u);
             load();
             TypeAndReturn(XK_7);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.when);
        m_effect->setParameter(m_effect, kRate, 0.6f);
        m_effect->setParameter(m_effect, kPhase, 0.3f);
        c.edit([&] { Load(ELoad::Bank); });
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Near(Parameter(kRate), m_loadedRate)) << Parameter(kRate);
        const float edited = Parameter(kDepth);
        ASSERT_TRUE(ClickUndoMoving(kDepth, edited));
        EXPECT_TRUE(Near(Parameter(kRate), m_loadedRate))
            << "Undo took the load back: Rate " << Parameter(kRate);
        EXPECT_TRUE(Near(Parameter(kPhase), m_loadedPhase))
            << "Undo took the load back: Phase " << Parameter(kPhase);
        EXPECT_EQ(g_loadsHeard.begins[kDepth].load(), g_loadsHeard.ends[kDepth].load());
    }
}

// 'e' over Depth, "3" typed, then the host loads (a program, a program chunk, a bank): the entry keeps the
// user's "3", so "7" and Return give Depth 37 %, a step of its own after the load's: one Undo leaves the
// loaded state.
TEST_F(HostLoadsHistoryTest, ALoadWhileTheValueEntryIsOpenLeavesTheTypedText)
{
    // The program change last: the chunks' program is program 0.
    for (const ELoad load : {ELoad::ProgramChunk, ELoad::Bank, ELoad::Program})
    {
        SCOPED_TRACE(NameOf(load));
        // Rate and Depth where no load puts them: the load changes what the entry is over.
        m_effect->setParameter(m_effect, kRate, 0.6f);
        m_effect->setParameter(m_effect, kDepth, 0.55f);
        ASSERT_NE(OpenEntryAndType(XK_3), 0u);
        Load(load);
        const float loadedRate = Parameter(kRate);
        const float loadedDepth = Parameter(kDepth);
        EXPECT_FALSE(Near(loadedDepth, 0.55f)) << "the load left Depth as it was";
        EXPECT_TRUE(Near(loadedRate, load == ELoad::Program ? m_programRate : m_loadedRate)) << loadedRate;
        TypeAndReturn(XK_7);
        EXPECT_TRUE(Near(Parameter(kDepth), 0.37f)) << "Depth took " << Parameter(kDepth) * 100.0f << " %";
        ASSERT_TRUE(ClickUndoMoving(kDepth, Parameter(kDepth)));
        EXPECT_TRUE(Near(Parameter(kDepth), loadedDepth)) << Parameter(kDepth);
        EXPECT_TRUE(Near(Parameter(kRate), loadedRate)) << "Undo took the load back";
    }
}

// The host sets Phase; the user drags Depth, Rate and Phase (three steps) and undoes the last; the host then
// resets every parameter to its default. Every step is left with nothing to change: Undo and Redo show
// disabled, and a click on either changes nothing.
TEST_F(HostLoadsHistoryTest, AfterTheHostsResetOfEveryParameterUndoAndRedoShowDisabled)
{
    NoteDefaults();
    // Phase's value before its drag, which Undo brings back, is one the reset changes.
    m_effect->setParameter(m_effect, kPhase, 0.3f);
    Drag(kDepth, kDepthKnobX);
    Drag(kRate, kRateKnobX);
    Drag(kPhase, kPhaseKnobX);
    ASSERT_TRUE(ClickUndoMoving(kPhase, Parameter(kPhase)));
    ASSERT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kRedoButtonX) != m_redoDisabled; }))
        << "Redo shows disabled";

    HostResetsEveryParameter();
    EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) == m_undoDisabled; }))
        << "Undo still shows enabled";
    EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kRedoButtonX) == m_redoDisabled; }))
        << "Redo still shows enabled";
    const int automated = g_loadsHeard.automated[kDepth].load() + g_loadsHeard.automated[kRate].load() +
                          g_loadsHeard.automated[kPhase].load();
    m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    // A click that went through would be told to the host: a drag after them shows they were handled.
    Drag(kGain, kGainKnobX);
    EXPECT_EQ(g_loadsHeard.automated[kDepth].load() + g_loadsHeard.automated[kRate].load() +
                  g_loadsHeard.automated[kPhase].load(),
              automated);
    for (VstInt32 index = kDepth; index <= kPhase; ++index)
        EXPECT_TRUE(Near(Parameter(index), m_defaults[static_cast<size_t>(index)])) << "parameter " << index;
}

// A new instance restored as hosts restore a session (a bank alone; a program, then the bank; the bank, then a
// program; the bank, then every parameter), its editor open before the restore or opened after it: the
// user's first drag is the one step, and its Undo leaves Undo disabled with what the host restored.
TEST_F(HostLoadsHistoryTest, ARestoredInstanceStartsWithNothingToUndo)
{
    const struct
    {
        const char* order;
        std::function<void()> restore;
    } orders[] = {
        {"bank alone", [&] { Load(ELoad::Bank); }},
        {"program, then bank",
         [&]
         {
             Load(ELoad::Program);
             Load(ELoad::Bank);
         }},
        {"bank, then program",
         [&]
         {
             Load(ELoad::Bank);
             Load(ELoad::Program);
         }},
        {"bank, then every parameter",
         [&]
         {
             Load(ELoad::Bank);
             for (VstInt32 index = 0; index <= kLastInput; ++index)
                 m_effect->setParameter(m_effect, index, 0.05f * static_cast<float>(index));
         }},
    };
    for (const auto& order : orders)
    {
        for (const bool editorFirst : {true, false})
        {
            SCOPED_TRACE(std::string(order.order) + (editorFirst ? ", editor open before" : ", editor after"));
            CloseEffect();
            m_effect = CreateEffect(&RecordingHostCallback<g_loadsHeard>);
            ASSERT_NE(m_effect, nullptr);
            if (editorFirst)
            {
                ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
            }
            order.restore();
            if (!editorFirst)
            {
                ASSERT_TRUE(OpenEditorShown(m_effect, m_window));
            }
            const float rate = Parameter(kRate);
            Drag(kGain, kGainKnobX);
            ASSERT_TRUE(ClickUndoMoving(kGain, Parameter(kGain)));
            EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) == m_undoDisabled; }))
                << "Undo still shows enabled: the restore left a step";
            EXPECT_TRUE(Near(Parameter(kRate), rate)) << Parameter(kRate);
        }
    }
}

// Four rounds in one instance: the user chooses a factory preset in the editor's menu (which names the current
// program after it) and drags Depth and Rate; the host then resets every parameter. Every step is left with
// nothing to change, the preset's name being no change: Undo and Redo show disabled after each round, so no
// click on them is left that changes nothing.
TEST_F(HostLoadsHistoryTest, AfterEachRoundOfPresetDragsAndTheHostsResetNoUndoOrRedoIsLeft)
{
    NoteDefaults();
    // The presets by their place in the submenu: none whose Depth a drag up leaves at its top.
    const struct
    {
        int entry;
        const char* name;
    } presets[] = {{1, "Clean Chorus"}, {2, "Drive Chorus"}, {5, "De-pitch"}, {6, "Short Delay"}};
    for (int round = 1; round <= 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ChooseFactoryPreset(presets[round - 1].entry, presets[round - 1].name);
        Drag(kDepth, kDepthKnobX);
        Drag(kRate, kRateKnobX);

        HostResetsEveryParameter();
        EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) == m_undoDisabled; }))
            << "Undo still shows enabled";
        EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kRedoButtonX) == m_redoDisabled; }))
            << "Redo still shows enabled";
        for (VstInt32 index = kGain; index <= kPhase; ++index)
            EXPECT_TRUE(Near(Parameter(index), m_defaults[static_cast<size_t>(index)])) << "parameter " << index;
    }
}

// The user drags Gain, the host changes program (listing its programs; the program's Gain is the one a new
// instance has), and the user drags Depth and Rate; the host resets every parameter. The later drags are left
// with nothing to change, the program change with which program is current: one Undo passes over the drags and
// makes the program before current again, with the host's values and the user's Gain; the next takes back the
// Gain drag, and nothing is left to undo. Redo makes the host's program current again. No program is renamed:
// the host's list is the same throughout, and so is that of a new instance the bank is loaded into.
TEST_F(HostLoadsHistoryTest, UndoPassesOverTheStepsTheHostsResetLeftWithNothingToChange)
{
    NoteDefaults();
    const auto program = [&] { return m_host->Dispatch(m_effect, effGetProgram); };
    const std::vector<std::string> listed = Programs(m_effect);
    Drag(kGain, kGainKnobX);
    const float gain = Parameter(kGain);
    m_host->Dispatch(m_effect, effSetProgram, nullptr, 2);
    ASSERT_EQ(program(), 2);
    ASSERT_TRUE(Near(Parameter(kGain), m_defaults[kGain]));
    Drag(kDepth, kDepthKnobX);
    Drag(kRate, kRateKnobX);

    HostResetsEveryParameter();
    ASSERT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) != m_undoDisabled; }))
        << "Undo shows disabled";
    m_user->Click(m_window, kUndoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return program() == 0; })) << "one Undo did not reach the program change";
    EXPECT_EQ(Programs(m_effect), listed);
    for (VstInt32 index = kDepth; index <= kPhase; ++index)
        EXPECT_TRUE(Near(Parameter(index), m_defaults[static_cast<size_t>(index)])) << "parameter " << index;
    EXPECT_EQ(Parameter(kGain), gain);
    ASSERT_TRUE(ClickUndoMoving(kGain, gain));
    EXPECT_TRUE(Near(Parameter(kGain), m_defaults[kGain]));
    EXPECT_EQ(program(), 0);
    EXPECT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kUndoButtonX) == m_undoDisabled; }))
        << "Undo still shows enabled";

    ASSERT_TRUE(WaitFor([&] { return UndoRowButton(m_window, kRedoButtonX) != m_redoDisabled; }))
        << "Redo shows disabled";
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    ASSERT_TRUE(WaitFor([&] { return Parameter(kGain) == gain; })) << "Redo did not take the Gain drag again";
    m_user->Click(m_window, kRedoButtonX, kUndoRedoY);
    EXPECT_TRUE(WaitFor([&] { return program() == 2; })) << "Redo did not make the host's program current";
    EXPECT_EQ(Programs(m_effect), listed);

    EXPECT_EQ(ProgramsOfTheBankReloaded(), listed);
}

// The user chooses Vibrato in the editor's menu, which names the current program after it, and clicks Undo
// and Redo: fresh, after a drag, and with the host's program change between. Each Undo that stays on the
// program gives it back its name with its values, each Redo the preset's; the host's program change is undone
// and redone with every program under its own name. The host's list is read after every click, and a bank
// saved after the Undo, loaded into a new instance, lists the names of before.
TEST_F(HostLoadsHistoryTest, AnEditorsPresetUndoneTakesItsNameBackAndIsRedoneWithIt)
{
    constexpr int kVibratoEntry = 8;
    const std::vector<std::string> listed = Programs(m_effect);
    std::vector<std::string> vibrato = listed;
    vibrato[0] = "Vibrato";
    const auto program = [&] { return m_host->Dispatch(m_effect, effGetProgram); };
    // One click on Undo or Redo once it shows enabled; over once the values or the program changed.
    const auto click = [&](bool redo, VstIntPtr toProgram, const std::vector<std::string>& toList)
    {
        const int x = redo ? kRedoButtonX : kUndoButtonX;
        const std::vector<unsigned long>& disabled = redo ? m_redoDisabled : m_undoDisabled;
        ASSERT_TRUE(WaitFor([&] { return UndoRowButton(m_window, x) != disabled; }))
            << (redo ? "Redo" : "Undo") << " shows disabled";
        const std::vector<float> before = Values();
        const VstIntPtr was = program();
        m_user->Click(m_window, x, kUndoRedoY);
        ASSERT_TRUE(WaitFor([&] { return Values() != before || program() != was; }))
            << (redo ? "Redo" : "Undo") << " changed nothing";
        EXPECT_EQ(program(), toProgram);
        EXPECT_EQ(Programs(m_effect), toList);
    };

    {
        SCOPED_TRACE("fresh");
        const std::vector<float> before = Values();
        ChooseFactoryPreset(kVibratoEntry, "Vibrato");
        EXPECT_EQ(Programs(m_effect), vibrato);
        click(false, 0, listed);
        EXPECT_EQ(Values(), before);
        click(true, 0, vibrato);
        click(false, 0, listed);
    }
    {
        SCOPED_TRACE("after a drag");
        Drag(kGain, kGainKnobX);
        const std::vector<float> dragged = Values();
        ChooseFactoryPreset(kVibratoEntry, "Vibrato");
        click(false, 0, listed);
        EXPECT_EQ(Values(), dragged);
        click(true, 0, vibrato);
        click(false, 0, listed);
    }
    {
        SCOPED_TRACE("the host's program change between");
        ChooseFactoryPreset(kVibratoEntry, "Vibrato");
        m_host->Dispatch(m_effect, effSetProgram, nullptr, 2);
        ASSERT_EQ(program(), 2);
        EXPECT_EQ(Programs(m_effect), vibrato);
        click(false, 0, vibrato);
        click(false, 0, listed);
        click(true, 0, vibrato);
        click(true, 2, vibrato);
        click(false, 0, vibrato);
        click(false, 0, listed);
    }

    EXPECT_EQ(ProgramsOfTheBankReloaded(), listed);
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
