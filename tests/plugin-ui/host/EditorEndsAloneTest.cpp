#include <gtest/gtest.h>

#include "tests/plugin-ui/host/EndedEditorHost.h"

#include <atomic>
#include <ostream>
#include <sstream>

// Two editors whose presets name missing skins, opened one after the other in a test host: the first one's
// first box waits while the second one's has the keyboard, its modal run nested above the first one's on the
// library's thread. The host then ends one of them: closes its editor (effEditClose), ends the instance
// (effClose), or destroys the window that holds the editor. Only that editor's windows end: the other
// editor's box stays up with the keyboard and its chain goes on as the user answers it, and nothing of the
// ended editor shows again or names the host's destroyed window. Without a window manager, and under openbox,
// fluxbox and xfwm4; one library's two editors, or one of each library. A user acts on the screen (Xvfb with
// XTest); skipped without one.

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

enum class EHostEnds
{
    EditorClose,           // effEditClose
    InstanceClose,         // effClose, the editor still open
    HolderWindowDestroyed, // the host destroys the window the editor is in, then closes the editor
    HiddenThenShown        // the host hides its window (as Ardour closes its plug-in window), then shows it
};

struct SEndCase
{
    EEndSetup setup;
    EHostEnds ends;
    bool front;        // the editor ended is the one whose box has the keyboard, not the waiting one
    bool twoLibraries; // the ended editor is the mono library's, the other one the stereo library's
};

std::ostream& operator<<(std::ostream& out, const SEndCase& c)
{
    static const char* const ends[] = {"EditorClose", "InstanceClose", "HolderWindowDestroyed",
                                       "HiddenThenShown"};
    return out << kEndSetupNames[static_cast<int>(c.setup)] << "_" << ends[static_cast<int>(c.ends)] << "_"
               << (c.front ? "Front" : "Waiting") << (c.twoLibraries ? "_TwoLibraries" : "");
}

class EditorEndsAloneTest : public ::testing::TestWithParam<SEndCase>, protected CEndedEditorHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartEndedEditorHost(GetParam().setup))
            GTEST_SKIP() << skip;
        ASSERT_FALSE(ManagerMissing())
            << "no window manager (Debian: apt-get install openbox fluxbox xfwm4 dbus-daemon)";
        ASSERT_NE(m_library, nullptr) << m_loadError;
        void* waitingLibrary = m_library;
        void* frontLibrary = m_library;
        if (GetParam().twoLibraries)
        {
            m_monoLibrary =
                dlopen((std::string(ORVIK_PLUGIN_DIR) + "/ChorusMono.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(m_monoLibrary, nullptr) << dlerror();
            (GetParam().front ? frontLibrary : waitingLibrary) = m_monoLibrary;
            (GetParam().front ? m_front : m_waiting).library = kMonoPluginName;
        }
        m_waiting.effect = NewEffectMissingItsSkin(waitingLibrary);
        m_front.effect = NewEffectMissingItsSkin(frontLibrary);
        ASSERT_NE(m_waiting.effect, nullptr);
        ASSERT_NE(m_front.effect, nullptr);
    }
    void TearDown() override
    {
        for (AEffect* effect : {m_waiting.effect, m_front.effect})
        {
            if (m_host && effect != nullptr)
            {
                m_host->Dispatch(effect, effEditClose);
                m_host->Dispatch(effect, effClose);
            }
        }
        StopEndedEditorHost();
        if (m_monoLibrary != nullptr)
            dlclose(m_monoLibrary);
    }

    void* m_monoLibrary = nullptr;
    SHostedEditor m_waiting;
    SHostedEditor m_front;
};

TEST_P(EditorEndsAloneTest, TheOtherEditorsBoxStaysWithTheKeyboardAndItsChainGoesOn)
{
    const SEndCase& c = GetParam();
    OpenWithFirstBox(m_waiting, 40);
    // The second editor opens while the first one's box is up: its box's run is nested above that one's.
    OpenWithFirstBox(m_front, 760);
    ASSERT_TRUE(m_user->Viewable(m_waiting.box)) << "the first editor's box went; " << m_user->Screen();

    SHostedEditor& ended = c.front ? m_front : m_waiting;
    SHostedEditor& other = c.front ? m_waiting : m_front;
    const Window endedWindow = ended.window;
    const Window endedBox = ended.box;
    switch (c.ends)
    {
    case EHostEnds::EditorClose:
        ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(ended.effect, effEditClose, other.box)) << m_user->Screen();
        break;
    case EHostEnds::InstanceClose:
        ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(ended.effect, effClose, other.box)) << m_user->Screen();
        ended.effect = nullptr;
        break;
    case EHostEnds::HolderWindowDestroyed:
        DestroyHostWindow(endedWindow);
        break;
    case EHostEnds::HiddenThenShown:
        FAIL() << "not an end: see the test of a hidden window below";
    }
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(endedBox); }))
        << "the ended editor's box stayed; " << m_user->Screen();
    // Nothing of it stays as a window, also while the other editor's run nested above its own goes on.
    EXPECT_TRUE(WaitFor([&] { return !InTree(endedBox); }))
        << "the ended editor's box stayed in the X tree; " << m_user->Screen();
    ASSERT_TRUE(m_user->Viewable(other.box)) << m_user->Screen();
    if (c.ends == EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(NoneNamesOrShowsWithoutOwner(endedWindow)) << m_user->Screen();
        // The host's close that follows (it may come long after) changes nothing for the other editor.
        ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(ended.effect, effEditClose, other.box)) << m_user->Screen();
    }

    // The other editor's box has the keyboard (again), and its chain goes on to its end.
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == other.box && m_user->Viewable(other.box); }))
        << "the other editor's box is not up with the keyboard; " << m_user->Screen();
    if (c.front && c.ends != EHostEnds::HolderWindowDestroyed)
    {
        // A window manager that reads the ended box's going late gives the keyboard back to the window that
        // box belonged to, the user having pressed nothing: the other editor's box takes it back.
        XSetInputFocus(m_display, endedWindow, RevertToParent, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == other.box; }))
            << "the keyboard stayed where the window manager put it; " << m_user->Screen();
    }
    const std::string name = other.library;
    EXPECT_EQ(AnswerChainOf(other), (std::vector<std::string>{name, name, kEndedChooserTitle, name}));

    // The ended editor's windows came to an end without showing: once it has left the host's window, no
    // window of ours shows.
    if (c.ends != EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(WaitFor([&] { return !HasChild(endedWindow); }))
            << "the ended editor stayed in its window";
    }
    XSync(m_display, False);
    EXPECT_TRUE(OursShown().empty()) << m_user->Screen();
    if (c.ends == EHostEnds::HolderWindowDestroyed)
    {
        EXPECT_TRUE(NoneNamesOrShowsWithoutOwner(endedWindow)) << m_user->Screen();
        // Opened again in a new window, the editor shows there, and reports its missing skin again: the
        // destroyed window's boxes went unanswered.
        ended.window = PlacedHostWindow(c.front ? 760 : 40, 400);
        EXPECT_TRUE(OpenEditorShown(ended.effect, ended.window)) << m_user->Screen();
        // The user closes the other editor while that first box is up: the box stays, its chain goes on.
        ended.box = AwaitFocusedOf(ended);
        ASSERT_NE(ended.box, 0u) << "no first box with the keyboard; " << m_user->Screen();
        ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(other.effect, effEditClose, ended.box)) << m_user->Screen();
        const std::string endedName = ended.library;
        EXPECT_EQ(AnswerChainOf(ended),
                  (std::vector<std::string>{endedName, endedName, kEndedChooserTitle, endedName}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorEndsAloneTest,
    ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::EditorClose, false, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::InstanceClose, false, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::InstanceClose, true, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HolderWindowDestroyed, false, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HolderWindowDestroyed, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, false, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HolderWindowDestroyed, false, true},
                      SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true, true},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HolderWindowDestroyed, true, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::InstanceClose, true, true},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, true, true},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HolderWindowDestroyed, true, true},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::EditorClose, true, true},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HolderWindowDestroyed, true, true}),
    [](const ::testing::TestParamInfo<SEndCase>& info)
    {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

// Three editors' first boxes, each run nested above the one before: the host closes the middle one. Its box
// leaves the X tree at once, the third editor's box keeps the keyboard, and both chains left go on by keys
// alone, the first editor's box getting the keyboard once the third one's chain ends.
class ThreeEditorsMiddleClosedTest : public EditorEndsAloneTest
{
};

TEST_P(ThreeEditorsMiddleClosedTest, OnlyTheMiddleEditorsBoxGoesAndTheOthersAnswerInTurn)
{
    SHostedEditor third;
    third.effect = NewEffectMissingItsSkin(m_library);
    ASSERT_NE(third.effect, nullptr);
    OpenWithFirstBox(m_waiting, 40);
    OpenWithFirstBox(m_front, 760);
    OpenWithFirstBox(third, 400);
    const Window middleBox = m_front.box;
    ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(m_front.effect, effEditClose, third.box)) << m_user->Screen();
    EXPECT_TRUE(WaitFor([&] { return !InTree(middleBox); }))
        << "the closed editor's box stayed in the X tree; " << m_user->Screen();
    EXPECT_TRUE(m_user->Viewable(m_waiting.box)) << m_user->Screen();
    EXPECT_TRUE(WaitFor([&] { return m_user->Focused() == third.box; })) << m_user->Screen();
    const std::vector<std::string> chain{kPluginName, kPluginName, kEndedChooserTitle, kPluginName};
    EXPECT_EQ(AnswerChainOf(third), chain);
    EXPECT_EQ(AnswerChainOf(m_waiting), chain);
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor([&] { return OursShown().empty(); })) << m_user->Screen();
    m_host->Dispatch(third.effect, effEditClose);
    m_host->Dispatch(third.effect, effClose);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreeEditorsMiddleClosedTest,
                         ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true,
                                                    false},
                                           SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, false},
                                           SEndCase{EEndSetup::Xfwm4, EHostEnds::EditorClose, true, false}),
                         [](const ::testing::TestParamInfo<SEndCase>& info)
                         {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// Both first boxes are up, the second editor's host window covering the first one's box; the user answers the
// second editor's chain by keys. The keyboard goes to the first editor's box, and that box comes above the
// second editor's host window with it: the user sees what they type into.
class ChainEndsOverCoveredBoxTest : public EditorEndsAloneTest
{
};

TEST_P(ChainEndsOverCoveredBoxTest, TheBoxHandedTheKeyboardComesAboveTheOtherEditorsWindow)
{
    // The boxes show in the middle of the screen: the second host window covers that place.
    OpenWithFirstBox(m_waiting, 40);
    OpenWithFirstBox(m_front, 700, 420);
    // A window manager may map the second window below the first one's box: the host raises it.
    XRaiseWindow(m_display, m_front.window);
    XSync(m_display, False);
    ASSERT_TRUE(WaitFor(
        [&] { return StackingPlace(m_display, m_waiting.box) < StackingPlace(m_display, m_front.window); }))
        << "the second editor's window does not cover the first one's box; " << m_user->Screen();
    const std::string frontName = m_front.library;
    EXPECT_EQ(AnswerChainOf(m_front),
              (std::vector<std::string>{frontName, frontName, kEndedChooserTitle, frontName}));
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return m_user->Focused() == m_waiting.box && m_user->Viewable(m_waiting.box) &&
                   StackingPlace(m_display, m_waiting.box) > StackingPlace(m_display, m_front.window);
        }))
        << "the box with the keyboard is not above the other editor's window: at "
        << StackingPlace(m_display, m_waiting.box) << ", that window at "
        << StackingPlace(m_display, m_front.window) << "; " << m_user->Screen();
    const std::string waitingName = m_waiting.library;
    EXPECT_EQ(AnswerChainOf(m_waiting),
              (std::vector<std::string>{waitingName, waitingName, kEndedChooserTitle, waitingName}));
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor([&] { return OursShown().empty(); })) << m_user->Screen();
}

// The chain that ends is the host's chain alone (the editors stay open): the cases' end is unused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChainEndsOverCoveredBoxTest,
    ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::EditorClose, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::EditorClose, true, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::EditorClose, true, true}),
    [](const ::testing::TestParamInfo<SEndCase>& info)
    {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

// Both first boxes are up, the second editor's run nested above the first one's; the host hides the window of
// one editor (the one whose box has the keyboard, or the waiting one) and shows it again, as Ardour closes
// and reopens its plug-in window. While it is away the other box has the keyboard; back, its box comes above
// the other editor's windows with the keyboard, and Return there answers that box, never the other one. Each
// chain then goes on to its end by keys alone, the keyboard going to the box still up after the first one.
class TwoBoxesOneHiddenTest : public EditorEndsAloneTest
{
};

TEST_P(TwoBoxesOneHiddenTest, TheBoxBackHasTheKeyboardOnTopAndEachKeyAnswersItsOwnBox)
{
    const SEndCase& c = GetParam();
    OpenWithFirstBox(m_waiting, 40);
    OpenWithFirstBox(m_front, 760);
    SHostedEditor& hidden = c.front ? m_front : m_waiting;
    SHostedEditor& other = c.front ? m_waiting : m_front;

    XUnmapWindow(m_display, hidden.window);
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(hidden.box); }))
        << "the box stayed without its window; " << m_user->Screen();
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == other.box && m_user->Viewable(other.box); }))
        << "the box still up has no keyboard; " << m_user->Screen();

    // Back, the box is on top with the keyboard, whatever the other library raised meanwhile on what it last
    // knew of the keyboard: the user sees the box they type into.
    XMapRaised(m_display, hidden.window);
    XSync(m_display, False);
    const auto onTopWithTheKeyboard = [&]
    {
        return m_user->Viewable(hidden.box) && m_user->Focused() == hidden.box &&
               StackingPlace(m_display, hidden.box) > StackingPlace(m_display, other.box);
    };
    ASSERT_TRUE(m_user->KeyboardSettledOn(hidden.box, onTopWithTheKeyboard))
        << "the box back is not on top with the keyboard: at " << StackingPlace(m_display, hidden.box)
        << ", the other at " << StackingPlace(m_display, other.box) << "; " << m_user->Screen();
    m_user->Key(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(hidden.box); }))
        << "Return did not answer the box with the keyboard; " << m_user->Screen();
    EXPECT_TRUE(m_user->Viewable(other.box)) << "Return answered the other editor's box";

    // The inner run's chain goes on first, the outer one's after it; each library runs its own.
    const std::string hiddenName = hidden.library;
    const std::string otherName = other.library;
    const std::vector<std::string> hiddensRest{hiddenName, kEndedChooserTitle, hiddenName};
    const std::vector<std::string> othersChain{otherName, otherName, kEndedChooserTitle, otherName};
    if (c.front || c.twoLibraries)
    {
        EXPECT_EQ(AnswerChainOf(hidden, 3), hiddensRest);
        EXPECT_EQ(AnswerChainOf(other), othersChain);
    }
    else
    {
        EXPECT_EQ(AnswerChainOf(other), othersChain);
        EXPECT_EQ(AnswerChainOf(hidden, 3), hiddensRest);
    }
    XSync(m_display, False);
    EXPECT_TRUE(WaitFor([&] { return OursShown().empty(); })) << m_user->Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoBoxesOneHiddenTest,
    ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::HiddenThenShown, true, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HiddenThenShown, false, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HiddenThenShown, true, false},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HiddenThenShown, false, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HiddenThenShown, true, false},
                      SEndCase{EEndSetup::Fluxbox, EHostEnds::HiddenThenShown, false, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HiddenThenShown, true, false},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HiddenThenShown, false, false},
                      SEndCase{EEndSetup::NoManager, EHostEnds::HiddenThenShown, true, true},
                      SEndCase{EEndSetup::Openbox, EHostEnds::HiddenThenShown, true, true},
                      SEndCase{EEndSetup::Xfwm4, EHostEnds::HiddenThenShown, false, true}),
    [](const ::testing::TestParamInfo<SEndCase>& info)
    {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });


// What the host heard of Depth's gestures.
std::atomic<int> g_holderBegins{0};
std::atomic<int> g_holderEnds{0};

VstIntPtr HolderHostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterBeginEdit && index == kDepth)
        g_holderBegins.fetch_add(1);
    if (opcode == audioMasterEndEdit && index == kDepth)
        g_holderEnds.fetch_add(1);
    return 0;
}

struct SHolderCase
{
    EEndSetup setup;
    EOpenInEditor open;
};

std::ostream& operator<<(std::ostream& out, const SHolderCase& c)
{
    static const char* const opens[] = {"ValueEntry", "Menu", "About", "Settings", "FilePanel"};
    return out << kEndSetupNames[static_cast<int>(c.setup)] << "_" << opens[static_cast<int>(c.open)];
}

// One editor, its value entry, menu, a box or a dialog open, and the host destroys the window that holds it
// without closing the editor first: what was open ends as cancelled (the entry's gesture ends, its value
// unset), nothing of ours shows or names the destroyed window, the host's close that follows is harmless, and
// the editor opened again in a new window works, its boxes included. The cases opened from the menu run
// without a window manager: under one, the manager's own hold on the pointer after the activating click may
// keep the menu from taking it (the menu then waits for it), which these cases are not about.
class EditorHolderDestroyedTest : public ::testing::TestWithParam<SHolderCase>, protected CEndedEditorHost
{
protected:
    void SetUp() override
    {
        g_holderBegins.store(0);
        g_holderEnds.store(0);
        if (const char* skip = StartEndedEditorHost(GetParam().setup))
            GTEST_SKIP() << skip;
        ASSERT_FALSE(ManagerMissing())
            << "no window manager (Debian: apt-get install openbox fluxbox xfwm4 dbus-daemon)";
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_effect = CreateEffect(&HolderHostCallback);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        if (m_host && m_effect != nullptr)
        {
            m_host->Dispatch(m_effect, effEditClose);
            m_host->Dispatch(m_effect, effClose);
        }
        StopEndedEditorHost();
    }
    AEffect* m_effect = nullptr;
};

TEST_P(EditorHolderDestroyedTest, WhatWasOpenEndsAndTheEditorWorksInANewWindow)
{
    const Window window = PlacedHostWindow(40, 40);
    ASSERT_TRUE(OpenEditorShown(m_effect, window));
    ASSERT_TRUE(Activate(window)) << m_user->Screen();
    const float depth = m_effect->getParameter(m_effect, kDepth);
    switch (GetParam().open)
    {
    case EOpenInEditor::ValueEntry:
    {
        m_user->Click(window, kDepthKnobX, kGainKnobY);
        ASSERT_TRUE(WaitFor([] { return g_holderEnds.load() > 0; })) << "the click began no gesture";
        const int begins = g_holderBegins.load();
        m_user->Key(XK_e);
        ASSERT_NE(m_user->AwaitFocusedTitled("Depth"), 0u) << "no value entry; " << m_user->Screen();
        ASSERT_TRUE(WaitFor([&] { return g_holderBegins.load() > begins; })) << "the entry began no gesture";
        m_user->Key(XK_3);
        m_user->Key(XK_7);
        break;
    }
    case EOpenInEditor::Menu:
        m_user->Click(window, kMenuButtonX, kMenuButtonY);
        ASSERT_NE(m_user->AwaitMenu(), 0u);
        break;
    case EOpenInEditor::About:
    case EOpenInEditor::Settings:
    case EOpenInEditor::FilePanel:
        ASSERT_NE(OpenFromMenu(window, GetParam().open), 0u) << "nothing opened; " << m_user->Screen();
        break;
    }

    DestroyHostWindow(window);
    EXPECT_TRUE(WaitFor([&] { return OursShown().empty(); })) << m_user->Screen();
    EXPECT_TRUE(NoneNamesOrShowsWithoutOwner(window)) << m_user->Screen();
    EXPECT_FALSE(m_user->InputHeldElsewhere()) << "the menu's hold on the keyboard and pointer stayed";
    EXPECT_TRUE(WaitFor([] { return g_holderEnds.load() == g_holderBegins.load(); }))
        << "a gesture of Depth is left open: " << g_holderBegins.load() << " begun, " << g_holderEnds.load()
        << " ended";
    EXPECT_EQ(m_effect->getParameter(m_effect, kDepth), depth) << "the unanswered entry set Depth";

    m_host->Dispatch(m_effect, effEditClose);
    const Window again = PlacedHostWindow(40, 400);
    ASSERT_TRUE(OpenEditorShown(m_effect, again)) << m_user->Screen();
    // Its boxes show again: a preset the host sets whose skin is missing brings one, over the new window.
    std::string chunk = WithPresetSkin(ProgramChunk(m_effect), m_folder.Path() + "/gone.xml");
    m_host->Dispatch(m_effect, effSetChunk, chunk.data(), static_cast<VstIntPtr>(chunk.size()), 1);
    const Window box = m_user->AwaitFocusedTitled(kPluginName);
    ASSERT_NE(box, 0u) << "the editor opened again shows no box; " << m_user->Screen();
    EXPECT_EQ(OwnerOf(box), again);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorHolderDestroyedTest,
                         ::testing::Values(SHolderCase{EEndSetup::NoManager, EOpenInEditor::ValueEntry},
                                           SHolderCase{EEndSetup::NoManager, EOpenInEditor::Menu},
                                           SHolderCase{EEndSetup::NoManager, EOpenInEditor::About},
                                           SHolderCase{EEndSetup::NoManager, EOpenInEditor::Settings},
                                           SHolderCase{EEndSetup::NoManager, EOpenInEditor::FilePanel},
                                           SHolderCase{EEndSetup::Openbox, EOpenInEditor::ValueEntry}),
                         [](const ::testing::TestParamInfo<SHolderCase>& info)
                         {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// In place of the first editor's box, its About box, settings dialog or file panel is open (without a window
// manager, which the menu that opens them is not about) when the second editor opens with its box; the host
// then closes the first editor or ends its instance: only the first editor's window goes, and the second
// editor's box keeps the keyboard and its chain goes on.
struct SBesideCase
{
    EOpenInEditor open;
    EHostEnds ends;
};

std::ostream& operator<<(std::ostream& out, const SBesideCase& c)
{
    static const char* const opens[] = {"ValueEntry", "Menu", "About", "Settings", "FilePanel"};
    return out << opens[static_cast<int>(c.open)]
               << (c.ends == EHostEnds::InstanceClose ? "_InstanceClose" : "_EditorClose");
}

class EditorEndsBesideADialogTest : public ::testing::TestWithParam<SBesideCase>, protected CEndedEditorHost
{
protected:
    void SetUp() override
    {
        if (const char* skip = StartEndedEditorHost(EEndSetup::NoManager))
            GTEST_SKIP() << skip;
        ASSERT_NE(m_library, nullptr) << m_loadError;
        m_first = CreateEffect(&HostCallback);
        m_second.effect = NewEffectMissingItsSkin(m_library);
        ASSERT_NE(m_first, nullptr);
        ASSERT_NE(m_second.effect, nullptr);
    }
    void TearDown() override
    {
        for (AEffect* effect : {m_first, m_second.effect})
        {
            if (m_host && effect != nullptr)
            {
                m_host->Dispatch(effect, effEditClose);
                m_host->Dispatch(effect, effClose);
            }
        }
        StopEndedEditorHost();
    }

    AEffect* m_first = nullptr;
    SHostedEditor m_second;
};

TEST_P(EditorEndsBesideADialogTest, OnlyTheClosedEditorsDialogGoes)
{
    const auto [open, ends] = GetParam();
    const Window window = PlacedHostWindow(40, 40);
    ASSERT_TRUE(OpenEditorShown(m_first, window));
    const Window dialog = OpenFromMenu(window, open);
    ASSERT_NE(dialog, 0u) << "nothing opened; " << m_user->Screen();
    OpenWithFirstBox(m_second, 760);
    ASSERT_TRUE(m_user->Viewable(dialog)) << "the first editor's window went; " << m_user->Screen();

    ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(
        m_first, ends == EHostEnds::InstanceClose ? effClose : effEditClose, m_second.box))
        << m_user->Screen();
    if (ends == EHostEnds::InstanceClose)
        m_first = nullptr;
    EXPECT_TRUE(WaitFor([&] { return !m_user->Viewable(dialog); })) << "the closed editor's window stayed";
    EXPECT_TRUE(WaitFor([&] { return !InTree(dialog); }))
        << "the closed editor's window stayed in the X tree";
    ASSERT_TRUE(WaitFor([&] { return m_user->Focused() == m_second.box && m_user->Viewable(m_second.box); }))
        << "the other editor's box is not up with the keyboard; " << m_user->Screen();
    EXPECT_EQ(AnswerChainOf(m_second),
              (std::vector<std::string>{kPluginName, kPluginName, kEndedChooserTitle, kPluginName}));
    EXPECT_TRUE(WaitFor([&] { return !HasChild(window); })) << "the closed editor stayed in its window";
    XSync(m_display, False);
    EXPECT_TRUE(OursShown().empty()) << m_user->Screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorEndsBesideADialogTest,
                         ::testing::Values(SBesideCase{EOpenInEditor::About, EHostEnds::EditorClose},
                                           SBesideCase{EOpenInEditor::Settings, EHostEnds::EditorClose},
                                           SBesideCase{EOpenInEditor::FilePanel, EHostEnds::EditorClose},
                                           SBesideCase{EOpenInEditor::Settings, EHostEnds::InstanceClose}),
                         [](const ::testing::TestParamInfo<SBesideCase>& info)
                         {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// The host ends both instances while the second editor's box is up, the first one's held beneath it: both
// calls return, and both editors leave their windows with nothing of ours left on the screen.
class EditorsBothEndedTest : public EditorEndsAloneTest
{
};

TEST_P(EditorsBothEndedTest, BothCloseAndNothingOfOursStays)
{
    OpenWithFirstBox(m_waiting, 40);
    OpenWithFirstBox(m_front, 760);
    ASSERT_TRUE(ReturnsWhileTheOtherBoxIsUp(m_waiting.effect, effClose, m_front.box)) << m_user->Screen();
    m_waiting.effect = nullptr;
    m_host->Dispatch(m_front.effect, effClose);
    m_front.effect = nullptr;
    EXPECT_TRUE(WaitFor([&] { return !HasChild(m_waiting.window) && !HasChild(m_front.window); }))
        << "an editor stayed in its window";
    XSync(m_display, False);
    EXPECT_TRUE(OursShown().empty()) << m_user->Screen();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorsBothEndedTest,
                         ::testing::Values(SEndCase{EEndSetup::NoManager, EHostEnds::InstanceClose, false,
                                                    false}));

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
