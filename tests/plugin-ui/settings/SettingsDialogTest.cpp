/*
 * Tests the plug-in settings dialog with Cocoa scripting switched on, so queued panel and menu
 * answers stand in for the user. The fixture builds three named parameters, three rows of MIDI
 * input and output settings, automation switches, four preset flags and a message proxy over one
 * CC message. NewDialog wires all of these into a CPluginSettingsDialog, and Open creates its
 * window without running it. Tests then read the panes' widgets and the fixture's settings back,
 * or use RunWith to drive a modal run through run-loop timers. When an output folder is defined,
 * further tests read window pixels through InWindow to check how each page is drawn.
 */
#include "plugin-ui/settings/PluginSettingsDialog.h"

#include "datamodel/capture/CaptureParam.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/widgets/ButtonMessages.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "widgets/controls/GUIParamTextControl.h"
#include "widgets/system/GUISysParamCheckBox.h"
#include "widgets/system/GUISysParamTextEditBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Cocoa;
using DataModel::Objects::CBool;

// Picks a tab of the native tab view by index; the picture tests use it to show each page in turn.
constinit const Cocoa::TMessage<void(Cocoa::NSInteger)> kSelectTabAt("selectTabViewItemAtIndex:");
// Asks the native control itself, so the tests can check what the user sees as well as the
// widget's own flag.
constinit const Cocoa::TMessage<BOOL()> kIsEnabled("isEnabled");
using DataModel::Objects::CCaptureParam;
using ParamObject = DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>;
using ConstParamObject = DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>;

// Named float parameters; COutputs shows them as the output list.
class CParams : public IInputParams
{
public:
    // Each call appends a row, so the order of calls gives the indices that GetItem and the
    // settings rows share.
    void Add(const char* name, const char* unit, float min, float max)
    {
        auto param = std::make_unique<CCaptureParam>();
        param->SetName(name);
        param->SetUnit(unit);
        param->SetMin(min);
        param->SetMax(max);
        m_params.push_back(std::move(param));
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    // No bounds check: the index must lie in [0, GetCount()).
    const ParamObject& GetConstItem(int index) const override
    {
        return *m_params[static_cast<size_t>(index)];
    }
    ParamObject& GetItem(int index) override { return *m_params[static_cast<size_t>(index)]; }

private:
    // Each parameter sits behind a unique_ptr, so the references GetItem hands out stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// The output list is a view over the same CParams, so the output pages show the same names as the
// input page and no parameter is copied.
class COutputs : public IOutputParams
{
public:
    explicit COutputs(CParams& params) : m_params(&params) {}
    int GetCount() const override { return m_params->GetCount(); }
    const ConstParamObject& GetConstItem(int index) const override { return m_params->GetConstItem(index); }
    ConstParamObject& GetItem(int index) override { return m_params->GetItem(index); }

private:
    // Not owned: the CParams must outlive this object, which the fixture's member order ensures.
    CParams* m_params;
};

// A modal run that plays the step once the dialog is on screen, and ends after two seconds whatever
// happens.
struct CModalStep
{
    // Played by the first timer, inside the modal run.
    std::function<void()> step;
    // Destroyed by the second timer if the step has not already ended the run.
    CPluginSettingsDialog* dialog;
};

// Timer callback; info is the CModalStep that RunWith put in the timer context.
void PlayStep(CFRunLoopTimerRef, void* info)
{
    static_cast<CModalStep*>(info)->step();
}

// Destroying the native window is what ends a run that the step left open. The tests then expect
// IsCreated to be false.
void StopRun(CFRunLoopTimerRef, void* info)
{
    static_cast<CModalStep*>(info)->dialog->DestroyNative();
}

// Schedules two one-shot timers (interval 0) and blocks in dialog.Run. play lives on this stack
// frame, and that is enough because both timers are removed before the frame ends. Returns
// whatever Run returns: true only when Ok confirmed.
bool RunWith(CPluginSettingsDialog& dialog, std::function<void()> step)
{
    CModalStep play{std::move(step), &dialog};
    CFRunLoopTimerContext context{0, &play, nullptr, nullptr, nullptr};
    // Ten milliseconds ahead, so the step is played only once the run has started and the dialog
    // is on screen.
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0, PlayStep, &context);
    // Added in the modal panel mode, because a timer in the default mode would not fire while the
    // modal run spins.
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    CFRunLoopTimerRef stop =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 2, 0, 0, 0, StopRun, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), stop, NSModalPanelRunLoopMode);
    const bool result = dialog.Run();
    // Whichever timer has not fired yet must go before play leaves scope; otherwise it could fire
    // later with a dangling context.
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), stop, NSModalPanelRunLoopMode);
    // Both timers were created here, so this function holds the references it must release.
    CFRelease(timer);
    CFRelease(stop);
    return result;
}

// ASSERT_NE returns from this void function on null. The native perform-click goes through the
// control's own action, as a mouse click would.
void Click(GUI::CWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    GUI::OSX::kPerformClick(widget->GetNativeView(), nullptr);
}

// What a check box shows.
float ValueOf(GUI::CWidget* box)
{
    // The cast is unchecked: the widget must be a check box.
    return static_cast<GUI::Widgets::CCheckBoxBase*>(box)->IsChecked() ? 1.0f : 0.0f;
}

constinit const Cocoa::TMessage<Cocoa::NSInteger()> kNumberOfTabViewItems("numberOfTabViewItems");
constinit const Cocoa::TMessage<Cocoa::id(Cocoa::NSInteger)> kTabViewItemAtIndex("tabViewItemAtIndex:");
constinit const Cocoa::TMessage<Cocoa::id()> kLabel("label");

// The labels of the tabs the tab view shows.
std::vector<std::string> TabLabels(CPluginSettingsDialog& dialog)
{
    // The item count is asked for again on each pass; the tab view does not change during the
    // loop.
    std::vector<std::string> labels;
    Cocoa::id view = dialog.GetTabWidget().GetNativeView();
    for (Cocoa::NSInteger i = 0; i < kNumberOfTabViewItems(view); ++i)
        labels.emplace_back(GUI::OSX::kUTF8String(kLabel(kTabViewItemAtIndex(view, i))));
    return labels;
}

// The texts of a page's labels, in the order they were made.
std::vector<std::string> LabelTexts(CSettingsPane& page)
{
    // Only CTextLightWidget children count. Controls and other light widgets are skipped, so the
    // result is just the fixed texts.
    std::vector<std::string> texts;
    std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(
        page.GetContentWidget().GetLightWidget()->GetChildren());
    for (children->First(); !children->IsDone(); children->Next())
        if (auto* label = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&children->GetCurrentRef()))
            texts.emplace_back(label->GetText().GetValue());
    return texts;
}

// Turns a size into a pair so that EXPECT_EQ can compare and print it.
std::pair<int, int> Pair(const Core::C2DSize& size)
{
    return {size.width, size.height};
}

// The settings a caller hands the dialog: copies of three parameters' MIDI settings for input and output, and
// their automation switches; the preset flags exist only in preset mode.
class SettingsDialogTest : public ::testing::Test
{
protected:
    // Scripting is reset and switched on for each test, before any dialog exists. Input rows get
    // channels 1, 2, 3 and CC numbers 20, 21, 22; every output row gets channel 1. Row 0's range
    // is set to Rate's 0.1 to 20000 and row 1's maximum to Depth's 1.
    void SetUp() override
    {
        Cocoa::Script::Reset();
        Cocoa::Script::SetScriptOnly(true);
        m_params.Add("Rate", "Hz", 0.1f, 20000.0f);
        m_params.Add("Depth", "", 0.0f, 1.0f);
        m_params.Add("Mix", "%", 0.0f, 100.0f);
        m_inputs = CMIDICCSettings(3);
        m_outputs = CMIDICCSettings(3);
        m_automation = CAutomationSettings(3);
        for (int i = 0; i < 3; ++i)
        {
            m_inputs.GetItem(i).SetChannel(i + 1);
            m_inputs.GetItem(i).SetNumber(20 + i);
            m_outputs.GetItem(i).SetChannel(1);
        }
        m_inputs.GetItem(0).SetMin(0.1f);
        m_inputs.GetItem(0).SetMax(20000.0f);
        m_inputs.GetItem(1).SetMax(1.0f);
    }
    // Undoes SetUp in reverse order, so no queued answer carries over into the next test.
    void TearDown() override
    {
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
    }

    // Without outputs, the fixture's output and automation settings are replaced by empty ones,
    // and they stay empty for the rest of the test. When preset is false, all four use-global
    // flags are null, which is global mode: the panes then have no use-global switch.
    std::unique_ptr<CPluginSettingsDialog> NewDialog(bool preset, bool withOutputs = true)
    {
        if (!withOutputs)
        {
            m_outputs = CMIDICCSettings();
            m_automation = CAutomationSettings();
        }
        return std::make_unique<CPluginSettingsDialog>(
            m_proxy.get(), m_path, static_cast<IInputParams*>(&m_params), m_inputs,
            withOutputs ? &m_outputParams : nullptr, m_outputs, m_automation,
            preset ? &m_useGlobalSkin : nullptr, preset ? &m_useGlobalInput : nullptr,
            preset ? &m_useGlobalOutput : nullptr, preset ? &m_useGlobalAutomation : nullptr);
    }
    // Creates the dialog's window as the editor does, without running it.
    void Open(CPluginSettingsDialog& dialog)
    {
        // The window is created hidden. The picture tests call Show(true) afterwards; RunWith's
        // Run puts it on screen.
        dialog.Show(false);
        ASSERT_TRUE(dialog.CreateInNativeWindow(nullptr));
        dialog.SetTitle("Current Preset Settings");
    }
    // Lets the run loop turn for the given time, so that timers tick.
    static void Pump(double seconds)
    {
        // Runs the default mode in 10 ms slices until the time is up, so the proxy's timers on
        // this run loop get their ticks.
        const CFAbsoluteTime end = CFAbsoluteTimeGetCurrent() + seconds;
        while (CFAbsoluteTimeGetCurrent() < end)
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    }
    // Only changes the watched message. The proxy reports it on a later tick of m_timers, which is
    // why the tests pump or wait afterwards.
    void SetMessage(int channel, int number)
    {
        m_message.SetChannel(channel);
        m_message.SetNumber(number);
    }

    // Declared first, so it is destroyed last, after every object that may have autoreleased into
    // it.
    GUI::CAutoreleasePool m_pool;
    CParams m_params;
    // Declared after m_params, so it is built from an already constructed CParams.
    COutputs m_outputParams{m_params};
    CMIDICCSettings m_inputs;
    CMIDICCSettings m_outputs;
    CAutomationSettings m_automation;
    // The skin path the Skin page edits in place; the Browse and Escape tests read it back.
    DataModel::CCaptureText m_path{"/nowhere/skin.xml"};
    CBool m_useGlobalSkin{false};
    CBool m_useGlobalInput{false};
    CBool m_useGlobalOutput{false};
    CBool m_useGlobalAutomation{false};
    CMIDICCMessage m_message;
    // The editor's timer provider: ticks on this thread's run loop, outside modal runs.
    GUI::COSXTimerProvider m_timers{CFRunLoopGetCurrent()};
    // Declared after m_timers, so it is destroyed before the timer provider it uses. The dialog
    // gets only its raw pointer.
    std::unique_ptr<CConstMIDICCMessageTimerProxy> m_proxy =
        std::make_unique<CConstMIDICCMessageTimerProxy>(&m_message, &m_timers);
};

TEST_F(SettingsDialogTest, TheTabsFollowTheSettingsCountsAndTheSizesAreFixed)
{
    {
        auto dialog = NewDialog(false);
        Open(*dialog);
        EXPECT_EQ(TabLabels(*dialog),
                  (std::vector<std::string>{"Skin", "MIDI Input", "MIDI Output", "Automation Output"}));
        // The tab widget's size is the same whatever the number of tabs.
        EXPECT_EQ(Pair(dialog->GetTabWidget().GetSize()), std::make_pair(680, 540));
        const Core::C2DPoint ok = dialog->GetOkButton().GetPosition();
        const Core::C2DPoint cancel = dialog->GetCancelButton().GetPosition();
        // Ok and Cancel sit on one row, with Cancel 5 pixels to the right of Ok's right edge.
        EXPECT_EQ(cancel.x, ok.x + dialog->GetOkButton().GetSize().width + 5) << "Ok, 5 pixels, then Cancel";
        EXPECT_EQ(ok.y, cancel.y);
        // At least 544: the 540-pixel-high tab widget plus a 4-pixel margin above it.
        EXPECT_GE(ok.y, 4 + 540) << "below the tab widget";
        const int clientWidth = dialog->GetContent()->GetSize().width;
        // Cancel's right edge lies 6 pixels inside the client width.
        EXPECT_EQ(cancel.x + dialog->GetCancelButton().GetSize().width, clientWidth - 4 - 2)
            << "right-aligned";
    }
    {
        // The chorus: inputs only, so "Skin" and "MIDI Input".
        auto dialog = NewDialog(false, false);
        Open(*dialog);
        EXPECT_EQ(TabLabels(*dialog), (std::vector<std::string>{"Skin", "MIDI Input"}));
    }
    {
        // With the input settings empty as well, only the Skin tab is left.
        m_inputs = CMIDICCSettings();
        auto dialog = NewDialog(false, false);
        Open(*dialog);
        EXPECT_EQ(TabLabels(*dialog), (std::vector<std::string>{"Skin"}));
    }
}

TEST_F(SettingsDialogTest, OnlyOkConfirmsAndASecondWindowRegistersNoSecondCommand)
{
    // The window is created, destroyed and created again before the first run. Ok must still end
    // that run with true and destroy the window.
    auto dialog = NewDialog(false);
    Open(*dialog);
    dialog->DestroyNative();
    Open(*dialog);
    EXPECT_TRUE(RunWith(*dialog, [&] { dialog->GetOkButton().Click(); }));
    EXPECT_FALSE(dialog->IsCreated());

    Open(*dialog);
    // Cancel ends the run with false.
    EXPECT_FALSE(RunWith(*dialog, [&] { dialog->GetCancelButton().Click(); }));

    // Changes made before Escape stay in the dialog's copies only: the run answers false.
    Open(*dialog);
    // Taken before the run, because the step runs inside it and needs the window to send the key
    // to.
    Cocoa::id window = dialog->GetNativeHandle();
    EXPECT_FALSE(RunWith(*dialog,
                         [&]
                         {
                             m_path.SetValue("/changed.xml");
                             Cocoa::Testing::CWindowDriver(window).KeyDown("\x1b");
                         }));
    EXPECT_FALSE(dialog->IsCreated());

    Open(*dialog);
    // Closing the window through its close box answers false as well.
    EXPECT_FALSE(RunWith(*dialog, [&] { GUI::OSX::kClose(dialog->GetNativeHandle()); })) << "the close box";
}

TEST_F(SettingsDialogTest, TheChannelHeaderAndRangeFollowThePage)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    // "All Parameters " keeps its trailing space as the pane writes it. The three parameter names
    // follow in Add order.
    const std::vector<std::string> header{"Parameter Name",  "Channel", "(0-16)",   "CC",  "(0-127)",
                                          "Enable",          "MIDI",    "Response", "Min", "Max",
                                          "All Parameters ", "Rate",    "Depth",    "Mix"};
    EXPECT_EQ(LabelTexts(dialog->GetMIDIInputPane()), header);
    // The output header differs only in the channel range, because an output needs a real channel.
    std::vector<std::string> outputHeader = header;
    outputHeader[2] = "(1-16)";
    EXPECT_EQ(LabelTexts(dialog->GetMIDIOutputPane()), outputHeader);
    EXPECT_EQ(LabelTexts(dialog->GetAutomationPane()),
              (std::vector<std::string>{"Parameter Name", "Enable", "Automation", "All Parameters ", "Rate",
                                        "Depth", "Mix"}));
    EXPECT_EQ(LabelTexts(dialog->GetSkinPane()), std::vector<std::string>{"Skin file path:"})
        << "global mode";
    auto* inputBox = static_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(
        dialog->GetMIDIInputPane().GetRow(0)->channel);
    auto* outputBox = static_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(
        dialog->GetMIDIOutputPane().GetRow(0)->channel);
    // The input channel box accepts 0 and the output box does not, which matches the (0-16) and
    // (1-16) headings.
    EXPECT_EQ(inputBox->GetControl().GetConstParam()->GetInfo().GetMin(), 0.0f) << "any channel";
    EXPECT_EQ(outputBox->GetControl().GetConstParam()->GetInfo().GetMin(), 1.0f);
    EXPECT_STREQ(inputBox->GetControl().GetValue(), "1");
    // "3.9" is stored as channel 3 and "40" as 16: the box truncates the value and clamps it into
    // its range before it writes the setting.
    inputBox->GetControl().SetValue("3.9");
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 3);
    inputBox->GetControl().SetValue("40");
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 16) << "the box keeps the value in range";
}

TEST_F(SettingsDialogTest, TheAllParametersRowDrivesEveryRowButOpeningChangesNothing)
{
    // Only automation row 1 is off beforehand, so the All box starts unticked, and the checks
    // below show that opening the dialog does not tick it.
    m_automation.GetItem(1).Enable(false);
    auto dialog = NewDialog(false);
    Open(*dialog);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_inputs.GetItem(i).GetChannel(), i + 1) << "opening the page keeps the stored values";
        EXPECT_FALSE(m_inputs.GetItem(i).IsEnabled());
    }
    EXPECT_FALSE(m_automation.GetItem(1).IsEnabled());

    CMIDICCSettingsPane& pane = dialog->GetMIDIInputPane();
    // Queued before the click, so the scripted popup answers with item 9. Every row's curve must
    // then equal 9.
    Cocoa::Script::QueueMenuAnswer(9); // "Slow 2"
    Click(pane.GetAllRow().response);
    Click(pane.GetAllRow().enable);
    static_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(pane.GetAllRow().channel)
        ->GetControl()
        .SetValue("5");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_inputs.GetItem(i).GetCurve(), static_cast<EParamValueCurve>(9));
        EXPECT_TRUE(m_inputs.GetItem(i).IsEnabled());
        EXPECT_EQ(m_inputs.GetItem(i).GetChannel(), 5);
        EXPECT_EQ(ValueOf(pane.GetRow(i)->enable), 1.0f) << "each row's box shows it";
    }
    // Unticking a single row changes neither the other rows nor the All box.
    Click(pane.GetRow(2)->enable);
    EXPECT_FALSE(m_inputs.GetItem(2).IsEnabled());
    EXPECT_TRUE(m_inputs.GetItem(0).IsEnabled()) << "one row leaves the others";
    EXPECT_EQ(ValueOf(pane.GetAllRow().enable), 1.0f) << "and the All Parameters box";

    CAutomationSettingsPane& automation = dialog->GetAutomationPane();
    // The first click ticks every row and the second unticks them; the All box therefore decides
    // for every row.
    Click(automation.GetAllCheckBox());
    Click(automation.GetAllCheckBox());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_automation.GetItem(i).IsEnabled()) << "unticking unticks every row";
    // One ticked row out of three leaves the All box unticked.
    Click(automation.GetRowCheckBox(0));
    EXPECT_TRUE(m_automation.GetItem(0).IsEnabled());
    EXPECT_FALSE(m_automation.GetItem(1).IsEnabled());
    EXPECT_EQ(ValueOf(automation.GetAllCheckBox()), 0.0f);
}

TEST_F(SettingsDialogTest, LearnIsExclusiveAndFollowsTheMessagesThroughTheProxy)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    CMIDICCSettingsPane& pane = dialog->GetMIDIInputPane();
    // Without Learn switched on, the message reaches the proxy after 120 ms of pumping but changes
    // no row.
    SetMessage(7, 74);
    Pump(0.12);
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 20) << "no Learn on: nothing changes";

    // Switching Learn on takes the proxy's last message at once, without waiting for a tick.
    Click(pane.GetRow(0)->learn);
    EXPECT_EQ(pane.GetLearnValue(0)->GetValue(), 1.0f);
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 7) << "switching Learn on takes the last message at once";
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 74);

    // Only one row can learn at a time, so row 2's Learn switches row 0's off.
    Click(pane.GetRow(2)->learn);
    EXPECT_EQ(pane.GetLearnValue(0)->GetValue(), 0.0f) << "row 3's Learn switches row 1's off";
    EXPECT_EQ(pane.GetLearnValue(2)->GetValue(), 1.0f);
    SetMessage(9, 11);
    Pump(0.12);
    EXPECT_EQ(m_inputs.GetItem(2).GetChannel(), 9);
    EXPECT_EQ(m_inputs.GetItem(2).GetNumber(), 11);
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 74) << "a row whose Learn is off stays";
    // The dialog goes first and then the proxy, since the dialog holds the proxy's raw pointer.
    dialog.reset();
    m_proxy.reset();
}

TEST_F(SettingsDialogTest, LearnBeforeAnyControlChangeKeepsTheRowAndTakesTheNextOne)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    CMIDICCSettingsPane& pane = dialog->GetMIDIInputPane();
    // The row as SetUp left it: channel 1, number 20.
    const int channel = m_inputs.GetItem(0).GetChannel();
    const int number = m_inputs.GetItem(0).GetNumber();
    Click(pane.GetRow(0)->learn);
    ASSERT_EQ(pane.GetLearnValue(0)->GetValue(), 1.0f);
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), channel) << "no control change received yet: nothing to take";
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), number);
    Click(pane.GetRow(0)->learn);
    EXPECT_EQ(pane.GetLearnValue(0)->GetValue(), 0.0f);
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), channel) << "off again without a message: the row as it was";
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), number);

    // Learn is on again and the proxy has not yet seen a control change.
    Click(pane.GetRow(0)->learn);
    SetMessage(3, 7);
    // The new message reaches the row only on a proxy tick, so the loop turns the run loop until
    // number 7 arrives. The 30-second guard keeps a failing test from hanging.
    const CFAbsoluteTime guard = CFAbsoluteTimeGetCurrent() + 30;
    while (m_inputs.GetItem(0).GetNumber() != 7 && CFAbsoluteTimeGetCurrent() < guard)
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 3) << "the next control change is taken";
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 7);
    dialog.reset();
    m_proxy.reset();
}

TEST_F(SettingsDialogTest, UseGlobalDisablesEveryControlOfThePage)
{
    // Preset mode with the input and skin pages on their global settings; the output and
    // automation pages stay local.
    m_useGlobalInput.SetValue(true);
    m_useGlobalSkin.SetValue(true);
    auto dialog = NewDialog(true);
    Open(*dialog);
    CMIDICCSettingsPane& pane = dialog->GetMIDIInputPane();
    // The All row's three controls, then five per parameter row; the same list as TableWidgets.
    auto controls = [&]
    {
        std::vector<GUI::CWidget*> all{pane.GetAllRow().channel, pane.GetAllRow().enable,
                                       pane.GetAllRow().response};
        for (int i = 0; i < pane.GetRowCount(); ++i)
            for (GUI::CWidget* w : {pane.GetRow(i)->channel, pane.GetRow(i)->number, pane.GetRow(i)->enable,
                                    pane.GetRow(i)->learn, pane.GetRow(i)->response})
                all.push_back(w);
        return all;
    };
    for (GUI::CWidget* widget : controls())
    {
        EXPECT_FALSE(widget->IsEnabled());
        EXPECT_FALSE(kIsEnabled(widget->GetNativeView())) << "the control itself, as the user sees it";
    }
    EXPECT_FALSE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_FALSE(dialog->GetSkinPane().GetBrowseButton().IsEnabled());

    // The switch is bound to m_useGlobalInput, so unticking it writes false there.
    Click(pane.GetUseGlobalCheckBox());
    EXPECT_FALSE(m_useGlobalInput.GetValue());
    for (GUI::CWidget* widget : controls())
    {
        EXPECT_TRUE(widget->IsEnabled()) << "unticking enables them all";
        EXPECT_TRUE(kIsEnabled(widget->GetNativeView()));
    }
    // The skin page stays disabled until its own switch is unticked.
    EXPECT_FALSE(dialog->GetSkinPane().GetPathEditBox().IsEnabled()) << "each page has its own switch";
    Click(dialog->GetSkinPane().GetUseGlobalCheckBox());
    EXPECT_TRUE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_TRUE(dialog->GetSkinPane().GetBrowseButton().IsEnabled());
    // Ticking the input switch again disables the Learn buttons as well.
    Click(pane.GetUseGlobalCheckBox());
    EXPECT_FALSE(pane.GetRow(2)->learn->IsEnabled());
}

TEST_F(SettingsDialogTest, GlobalModeHasNoSwitchAndEverythingStaysEnabled)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    // Global mode has no use-global link, so every control stays enabled.
    EXPECT_EQ(dialog->GetMIDIInputPane().GetUseGlobalLink(), nullptr);
    EXPECT_EQ(dialog->GetSkinPane().GetUseGlobalLink(), nullptr);
    EXPECT_TRUE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_TRUE(dialog->GetMIDIInputPane().GetRow(1)->learn->IsEnabled());
}

TEST_F(SettingsDialogTest, WithoutAMessageProxyLearnChangesNothing)
{
    // The dialog is built with a null proxy.
    m_proxy.reset();
    auto dialog = NewDialog(false);
    Open(*dialog);
    Click(dialog->GetMIDIInputPane().GetRow(1)->learn);
    // Learn still switches on, but row 1 keeps SetUp's channel 2 and number 21, since there is no
    // message to take.
    EXPECT_EQ(dialog->GetMIDIInputPane().GetLearnValue(1)->GetValue(), 1.0f);
    EXPECT_EQ(m_inputs.GetItem(1).GetChannel(), 2);
    EXPECT_EQ(m_inputs.GetItem(1).GetNumber(), 21);
}

TEST_F(SettingsDialogTest, BrowseTakesTheChosenFileAndCancelKeepsThePath)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    // The answer is queued before Browse, so the scripted open panel returns OK with that path,
    // which is written into m_path.
    Cocoa::Script::QueuePanelAnswer(NSModalResponseOK, "/skins/blue.xml");
    dialog->GetSkinPane().Browse();
    EXPECT_STREQ(m_path.GetValue(), "/skins/blue.xml");
    // A cancelled panel leaves the path as it was, whether Browse is called directly or reached
    // through the button.
    Cocoa::Script::QueuePanelAnswer(NSModalResponseCancel);
    Click(&dialog->GetSkinPane().GetBrowseButton());
    EXPECT_STREQ(m_path.GetValue(), "/skins/blue.xml");
}

#ifdef ORVIK_TEST_OUTPUT_DIR
// A rectangle of a window's content pixels, columns and rows counted from the top left, right and bottom
// excluded.
struct SPixels
{
    // Right and bottom are one past the last column and row, so right - left is the width.
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Where the rectangle (position, size) of the view's own coordinates, top-left based, shows in the window.
SPixels InWindow(Cocoa::id window, Cocoa::id view, Core::C2DPoint position, Core::C2DSize size)
{
    // The corners are placed in the view's bounds first, counting y from the top when the view is
    // flipped and from the bottom when it is not. They are then converted to window coordinates,
    // whose y grows upwards, and flipped against the content view's height. Example: with a
    // content height of 600 and converted corner y values of 500 and 480, top is 100 and bottom is
    // 120.
    const NSRect bounds = GUI::OSX::kBounds(view);
    const auto y = [&](int fromTop)
    {
        return GUI::OSX::kIsFlipped(view) ? bounds.origin.y + fromTop
                                          : bounds.origin.y + bounds.size.height - fromTop;
    };
    const NSPoint a =
        GUI::OSX::kConvertPointToView(view, NSPoint{bounds.origin.x + position.x, y(position.y)}, nullptr);
    const NSPoint b = GUI::OSX::kConvertPointToView(
        view, NSPoint{bounds.origin.x + position.x + size.width, y(position.y + size.height)}, nullptr);
    const CGFloat height = GUI::OSX::kFrame(GUI::OSX::kContentView(window)).size.height;
    SPixels pixels;
    // min and max, because after the flip either corner may be the upper or the left one.
    pixels.left = static_cast<int>(std::min(a.x, b.x));
    pixels.right = static_cast<int>(std::max(a.x, b.x));
    pixels.top = static_cast<int>(height - std::max(a.y, b.y));
    pixels.bottom = static_cast<int>(height - std::min(a.y, b.y));
    return pixels;
}

SPixels InWindow(Cocoa::id window, GUI::CWidget& widget)
{
    // The widget's whole bounds, from its own top-left corner.
    return InWindow(window, widget.GetNativeView(), Core::C2DPoint(0, 0), widget.GetSize());
}

// The pixels of the rectangle, row by row.
std::vector<uint32_t> Read(Cocoa::id window, const SPixels& area)
{
    // Row-major order, so two reads of the same area can be compared element by element.
    std::vector<uint32_t> pixels;
    for (int row = area.top; row < area.bottom; ++row)
        for (int column = area.left; column < area.right; ++column)
            pixels.push_back(Cocoa::Testing::WindowPixel(window, column, row));
    return pixels;
}

uint32_t Brightness(uint32_t pixel)
{
    // The mean of bits 16-23, 8-15 and 0-7, with the top byte ignored. Example: 0x00FF8040 gives
    // (255 + 128 + 64) / 3 = 149, which counts as light against the tests' threshold of 128.
    return ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3;
}

// A page's table controls, where the window shows them: its native widgets and, on the MIDI pages, the
// range texts (light widgets of the content).
std::vector<SPixels> ControlAreas(Cocoa::id window, CSettingsPane& page,
                                  const std::vector<GUI::CWidget*>& widgets)
{
    // The native widgets come first, in the given order, and the page's parameter text controls
    // follow. The result therefore has at least as many entries as widgets.
    std::vector<SPixels> areas;
    for (GUI::CWidget* widget : widgets)
        areas.push_back(InWindow(window, *widget));
    std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(
        page.GetContentWidget().GetLightWidget()->GetChildren());
    for (children->First(); !children->IsDone(); children->Next())
        if (auto* text =
                dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(&children->GetCurrentRef()))
            areas.push_back(InWindow(window, page.GetContentWidget().GetNativeView(),
                                     text->GetPositionInHost(), text->GetSize()));
    return areas;
}

// For three parameters this gives 3 + 5 × 3 = 18 widgets, All row first.
std::vector<GUI::CWidget*> TableWidgets(CMIDICCSettingsPane& pane)
{
    std::vector<GUI::CWidget*> all{pane.GetAllRow().channel, pane.GetAllRow().enable,
                                   pane.GetAllRow().response};
    for (int i = 0; i < pane.GetRowCount(); ++i)
        for (GUI::CWidget* w : {pane.GetRow(i)->channel, pane.GetRow(i)->number, pane.GetRow(i)->enable,
                                pane.GetRow(i)->learn, pane.GetRow(i)->response})
            all.push_back(w);
    return all;
}

// Each page as the user sees it, with "Use global setting" off and then on: every control of the page's
// table must look different once it is disabled, and every tab's label must show whole, inside its tab.
TEST_F(SettingsDialogTest, EachPaneIsWrittenAsAPicture)
{
    // Preset mode, so every page has a use-global switch. All flags start false, so the first
    // click on a switch ticks it.
    auto dialog = NewDialog(true);
    Open(*dialog);
    dialog->Show(true);
    const Cocoa::id window = dialog->GetNativeHandle();
    struct Page
    {
        const char* name;
        CSettingsPane* pane;
        std::vector<GUI::CWidget*> controls;
    };
    CAutomationSettingsPane& automation = dialog->GetAutomationPane();
    std::vector<GUI::CWidget*> automationBoxes{automation.GetAllCheckBox()};
    for (int i = 0; i < automation.GetRowCount(); ++i)
        automationBoxes.push_back(automation.GetRowCheckBox(i));
    const Page pages[] = {
        {"skin",
         &dialog->GetSkinPane(),
         {&dialog->GetSkinPane().GetPathEditBox(), &dialog->GetSkinPane().GetBrowseButton()}},
        {"midi-input", &dialog->GetMIDIInputPane(), TableWidgets(dialog->GetMIDIInputPane())},
        {"midi-output", &dialog->GetMIDIOutputPane(), TableWidgets(dialog->GetMIDIOutputPane())},
        {"automation", &automation, automationBoxes},
    };
    // The index selects the tab as well, so the order of pages must match the order of the tabs.
    for (int i = 0; i < 4; ++i)
    {
        const Page& page = pages[i];
        SCOPED_TRACE(page.name);
        kSelectTabAt(dialog->GetTabWidget().GetNativeView(), i);
        const std::string path = std::string(ORVIK_TEST_OUTPUT_DIR) + "/settings-" + page.name;
        EXPECT_TRUE(Cocoa::Testing::WriteWindowPNG(window, path + ".png")) << path;
        const std::vector<SPixels> areas = ControlAreas(window, *page.pane, page.controls);
        // Widgets first, then range texts. The ASSERT stops before the comparisons index enabled
        // if an area went missing.
        ASSERT_GE(areas.size(), page.controls.size());
        std::vector<std::vector<uint32_t>> enabled;
        for (const SPixels& area : areas)
            enabled.push_back(Read(window, area));

        // Ticking the switch disables the page. Each area must be more than 4 pixels each way and
        // must read differently from the enabled picture.
        Click(page.pane->GetUseGlobalCheckBox());
        EXPECT_TRUE(Cocoa::Testing::WriteWindowPNG(window, path + "-global.png")) << path;
        for (size_t c = 0; c < areas.size(); ++c)
        {
            const SPixels& area = areas[c];
            EXPECT_GT(area.right - area.left, 4) << "control " << c;
            EXPECT_GT(area.bottom - area.top, 4) << "control " << c;
            EXPECT_TRUE(Read(window, area) != enabled[c])
                << "control " << c << " at " << area.left << "," << area.top << " looks the same disabled";
        }
        // Unticking must restore every area pixel for pixel.
        Click(page.pane->GetUseGlobalCheckBox());
        for (size_t c = 0; c < areas.size(); ++c)
            EXPECT_TRUE(Read(window, areas[c]) == enabled[c]) << "control " << c << " enabled again";
    }

    // The tab strip: below its top edge, each tab is framed by two dark columns; its label's dark pixels
    // keep clear of both, so none is cut.
    const SPixels tabs = InWindow(window, dialog->GetTabWidget());
    // Three rows below the strip's top edge, a dark column (brightness under 128) is taken as a
    // tab's frame.
    const int edgeRow = tabs.top + 3;
    std::vector<int> edges;
    for (int column = tabs.left; column < tabs.right; ++column)
        if (Brightness(Cocoa::Testing::WindowPixel(window, column, edgeRow)) < 128)
            edges.push_back(column);
    // Four framed tabs give at least five dark columns, one at each boundary.
    ASSERT_GE(edges.size(), 5u) << "four framed tabs";
    int labelled = 0;
    // Gaps narrower than 20 columns, such as two adjacent dark columns of one frame line, are not
    // tabs. Example: edges 100 and 180 give left 101 and right 180; dark label columns from 110 to
    // 170 leave 9 pixels clear on each side.
    for (size_t e = 0; e + 1 < edges.size(); ++e)
    {
        const int left = edges[e] + 1, right = edges[e + 1];
        if (right - left < 20)
            continue;
        int first = -1, last = -1;
        for (int column = left; column < right; ++column)
            for (int row = tabs.top + 6; row < tabs.top + 20; ++row)
                if (Brightness(Cocoa::Testing::WindowPixel(window, column, row)) < 128)
                {
                    if (first < 0)
                        first = column;
                    last = column;
                }
        if (first < 0)
            continue;
        ++labelled;
        EXPECT_GE(first - left, 3) << "the label of the tab at " << left << " touches its left edge";
        EXPECT_GE(right - 1 - last, 3) << "the label of the tab at " << left << " touches its right edge";
    }
    // Each of the four tabs must have shown a label.
    EXPECT_EQ(labelled, 4);
}

// A page's labels (the texts that are no controls), where the window shows them.
std::vector<SPixels> LabelAreas(Cocoa::id window, CSettingsPane& page)
{
    // The same children that LabelTexts reads, turned into window areas instead of texts.
    std::vector<SPixels> areas;
    std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(
        page.GetContentWidget().GetLightWidget()->GetChildren());
    for (children->First(); !children->IsDone(); children->Next())
        if (auto* label = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&children->GetCurrentRef()))
            areas.push_back(InWindow(window, page.GetContentWidget().GetNativeView(),
                                     label->GetPositionInHost(), label->GetSize()));
    return areas;
}

// Ticking and unticking "Use global skin" or "Use global setting" changes the controls only: every label of
// the page (the parameter names, the column headings, the switch's own) shows as before, at once, without
// the tab being switched.
TEST_F(SettingsDialogTest, SwitchingUseGlobalLeavesEveryLabelOfThePageDrawn)
{
    auto dialog = NewDialog(true);
    Open(*dialog);
    dialog->Show(true);
    const Cocoa::id window = dialog->GetNativeHandle();
    const struct
    {
        const char* name;
        CSettingsPane* pane;
    } pages[] = {{"skin", &dialog->GetSkinPane()},
                 {"midi-input", &dialog->GetMIDIInputPane()},
                 {"midi-output", &dialog->GetMIDIOutputPane()},
                 {"automation", &dialog->GetAutomationPane()}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(pages[i].name);
        kSelectTabAt(dialog->GetTabWidget().GetNativeView(), i);
        const std::vector<SPixels> areas = LabelAreas(window, *pages[i].pane);
        ASSERT_FALSE(areas.empty());
        std::vector<std::vector<uint32_t>> shown;
        for (const SPixels& area : areas)
            shown.push_back(Read(window, area));
        // The labels are compared after the tick and again after the untick, each time against the
        // first reading, without switching tabs in between.
        for (const char* step : {"ticked", "unticked"})
        {
            Click(pages[i].pane->GetUseGlobalCheckBox());
            for (size_t l = 0; l < areas.size(); ++l)
                EXPECT_TRUE(Read(window, areas[l]) == shown[l])
                    << "label " << l << " at " << areas[l].left << "," << areas[l].top << " changed once "
                    << step;
        }
    }
}

// Each page, as the window shows it, is one background inside the tab view's frame: the row and the column
// just inside every edge of the frame are all of the colour behind the first control, and the frame's edges
// stay drawn (dark) beside them.
TEST_F(SettingsDialogTest, EachPageIsOneBackgroundInsideTheTabFrame)
{
    auto dialog = NewDialog(true);
    Open(*dialog);
    dialog->Show(true);
    const Cocoa::id window = dialog->GetNativeHandle();
    const SPixels tabs = InWindow(window, dialog->GetTabWidget());
    // The page below the strip of tab labels, with its one-pixel frame.
    constexpr int kStripHeight = 24;
    // The frame's edges are inclusive here, so bottom and right are the last row and column, not
    // one past them.
    const int top = tabs.top + kStripHeight, bottom = tabs.bottom - 1, left = tabs.left,
              right = tabs.right - 1;
    // At least 20 rows between the strip and the bottom edge, so the rings below lie inside the
    // page.
    ASSERT_GT(bottom - top, 20);
    const char* const names[] = {"skin", "midi-input", "midi-output", "automation"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        kSelectTabAt(dialog->GetTabWidget().GetNativeView(), i);
        // The colour 3 pixels in from the frame's top-left corner counts as the page's background.
        const uint32_t background = Cocoa::Testing::WindowPixel(window, left + 3, top + 3);
        int stray = 0;
        int uncovered = 0;
        // Left and right sides: the column just inside each edge must match the background, and
        // each edge column must stay dark.
        for (int row = top + 1; row < bottom; ++row)
        {
            for (int column : {left + 1, right - 1})
                stray += Cocoa::Testing::WindowPixel(window, column, row) != background;
            for (int column : {left, right})
                uncovered += Brightness(Cocoa::Testing::WindowPixel(window, column, row)) >= 128;
        }
        // Top and bottom sides, checked the same way along the rows.
        for (int column = left + 1; column < right; ++column)
        {
            for (int row : {top + 1, bottom - 1})
                stray += Cocoa::Testing::WindowPixel(window, column, row) != background;
            for (int row : {top, bottom})
                uncovered += Brightness(Cocoa::Testing::WindowPixel(window, column, row)) >= 128;
        }
        EXPECT_EQ(stray, 0) << "pixels inside the frame unlike the background behind the controls";
        EXPECT_EQ(uncovered, 0) << "pixels of the frame covered";
    }
}
#endif

} // namespace
} // namespace Orvik::Audio::Plugin
