#include "plugin-ui/settings/PluginSettingsDialog.h"

#include "datamodel/capture/CaptureParam.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXTimerProvider.h"
#include "gui/widgets/ButtonMessages.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "widgets/system/GUISysParamCheckBox.h"
#include "widgets/system/GUISysParamTextEditBox.h"

#include <gtest/gtest.h>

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

constinit const Cocoa::TMessage<void(Cocoa::NSInteger)> kSelectTabAt("selectTabViewItemAtIndex:");
using DataModel::Objects::CCaptureParam;
using ParamObject = DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>;
using ConstParamObject = DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>;

// Named float parameters; COutputs shows them as the output list.
class CParams : public IInputParams
{
public:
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
    const ParamObject& GetConstItem(int index) const override
    {
        return *m_params[static_cast<size_t>(index)];
    }
    ParamObject& GetItem(int index) override { return *m_params[static_cast<size_t>(index)]; }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

class COutputs : public IOutputParams
{
public:
    explicit COutputs(CParams& params) : m_params(&params) {}
    int GetCount() const override { return m_params->GetCount(); }
    const ConstParamObject& GetConstItem(int index) const override { return m_params->GetConstItem(index); }
    ConstParamObject& GetItem(int index) override { return m_params->GetItem(index); }

private:
    CParams* m_params;
};

// A modal run that plays the step once the dialog is on screen, and ends after two seconds whatever
// happens.
struct CModalStep
{
    std::function<void()> step;
    CPluginSettingsDialog* dialog;
};

void PlayStep(CFRunLoopTimerRef, void* info)
{
    static_cast<CModalStep*>(info)->step();
}

void StopRun(CFRunLoopTimerRef, void* info)
{
    static_cast<CModalStep*>(info)->dialog->DestroyNative();
}

bool RunWith(CPluginSettingsDialog& dialog, std::function<void()> step)
{
    CModalStep play{std::move(step), &dialog};
    CFRunLoopTimerContext context{0, &play, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef timer =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0, 0, 0, PlayStep, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    CFRunLoopTimerRef stop =
        CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 2, 0, 0, 0, StopRun, &context);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), stop, NSModalPanelRunLoopMode);
    const bool result = dialog.Run();
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), timer, NSModalPanelRunLoopMode);
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), stop, NSModalPanelRunLoopMode);
    CFRelease(timer);
    CFRelease(stop);
    return result;
}

void Click(GUI::CWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    GUI::OSX::kPerformClick(widget->GetNativeView(), nullptr);
}

// What a check box shows.
float ValueOf(GUI::CWidget* box)
{
    return static_cast<GUI::Widgets::CCheckBoxBase*>(box)->IsChecked() ? 1.0f : 0.0f;
}

constinit const Cocoa::TMessage<Cocoa::NSInteger()> kNumberOfTabViewItems("numberOfTabViewItems");
constinit const Cocoa::TMessage<Cocoa::id(Cocoa::NSInteger)> kTabViewItemAtIndex("tabViewItemAtIndex:");
constinit const Cocoa::TMessage<Cocoa::id()> kLabel("label");

// The labels of the tabs the tab view shows.
std::vector<std::string> TabLabels(CPluginSettingsDialog& dialog)
{
    std::vector<std::string> labels;
    Cocoa::id view = dialog.GetTabWidget().GetNativeView();
    for (Cocoa::NSInteger i = 0; i < kNumberOfTabViewItems(view); ++i)
        labels.emplace_back(GUI::OSX::kUTF8String(kLabel(kTabViewItemAtIndex(view, i))));
    return labels;
}

// The texts of a page's labels, in the order they were made.
std::vector<std::string> LabelTexts(CSettingsPane& page)
{
    std::vector<std::string> texts;
    std::unique_ptr<Containers::TI2WaysIterator<GUI::ILightWidget>> children(
        page.GetContentWidget().GetLightWidget()->GetChildren());
    for (children->First(); !children->IsDone(); children->Next())
        if (auto* label = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&children->GetCurrentRef()))
            texts.emplace_back(label->GetText().GetValue());
    return texts;
}

std::pair<int, int> Pair(const Core::C2DSize& size)
{
    return {size.width, size.height};
}

// The settings a caller hands the dialog: copies of three parameters' MIDI settings for input and output, and
// their automation switches; the preset flags exist only in preset mode.
class SettingsDialogTest : public ::testing::Test
{
protected:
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
    void TearDown() override
    {
        Cocoa::Script::SetScriptOnly(false);
        Cocoa::Script::Reset();
    }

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
        dialog.Show(false);
        ASSERT_TRUE(dialog.CreateInNativeWindow(nullptr));
        dialog.SetTitle("Current Preset Settings");
    }
    // Lets the run loop turn for the given time, so that timers tick.
    static void Pump(double seconds)
    {
        const CFAbsoluteTime end = CFAbsoluteTimeGetCurrent() + seconds;
        while (CFAbsoluteTimeGetCurrent() < end)
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    }
    void SetMessage(int channel, int number)
    {
        m_message.SetChannel(channel);
        m_message.SetNumber(number);
    }

    GUI::CAutoreleasePool m_pool;
    CParams m_params;
    COutputs m_outputParams{m_params};
    CMIDICCSettings m_inputs;
    CMIDICCSettings m_outputs;
    CAutomationSettings m_automation;
    DataModel::CCaptureText m_path{"/nowhere/skin.xml"};
    CBool m_useGlobalSkin{false};
    CBool m_useGlobalInput{false};
    CBool m_useGlobalOutput{false};
    CBool m_useGlobalAutomation{false};
    CMIDICCMessage m_message;
    // The editor's timer provider: ticks on this thread's run loop, outside modal runs.
    GUI::COSXTimerProvider m_timers{CFRunLoopGetCurrent()};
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
        EXPECT_EQ(Pair(dialog->GetTabWidget().GetSize()), std::make_pair(680, 540));
        const Core::C2DPoint ok = dialog->GetOkButton().GetPosition();
        const Core::C2DPoint cancel = dialog->GetCancelButton().GetPosition();
        EXPECT_EQ(cancel.x, ok.x + dialog->GetOkButton().GetSize().width + 5) << "Ok, 5 pixels, then Cancel";
        EXPECT_EQ(ok.y, cancel.y);
        EXPECT_GE(ok.y, 4 + 540) << "below the tab widget";
        const int clientWidth = dialog->GetContent()->GetSize().width;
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
        m_inputs = CMIDICCSettings();
        auto dialog = NewDialog(false, false);
        Open(*dialog);
        EXPECT_EQ(TabLabels(*dialog), (std::vector<std::string>{"Skin"}));
    }
}

TEST_F(SettingsDialogTest, OnlyOkConfirmsAndASecondWindowRegistersNoSecondCommand)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    dialog->DestroyNative();
    Open(*dialog);
    EXPECT_TRUE(RunWith(*dialog, [&] { dialog->GetOkButton().Click(); }));
    EXPECT_FALSE(dialog->IsCreated());

    Open(*dialog);
    EXPECT_FALSE(RunWith(*dialog, [&] { dialog->GetCancelButton().Click(); }));

    // Changes made before Escape stay in the dialog's copies only: the run answers false.
    Open(*dialog);
    Cocoa::id window = dialog->GetNativeHandle();
    EXPECT_FALSE(RunWith(*dialog,
                         [&]
                         {
                             m_path.SetValue("/changed.xml");
                             Cocoa::Testing::CWindowDriver(window).KeyDown("\x1b");
                         }));
    EXPECT_FALSE(dialog->IsCreated());

    Open(*dialog);
    EXPECT_FALSE(RunWith(*dialog, [&] { GUI::OSX::kClose(dialog->GetNativeHandle()); })) << "the close box";
}

TEST_F(SettingsDialogTest, TheChannelHeaderAndRangeFollowThePage)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    const std::vector<std::string> header{"Parameter Name",  "Channel", "(0-16)",   "CC",  "(0-127)",
                                          "Enable",          "MIDI",    "Response", "Min", "Max",
                                          "All Parameters ", "Rate",    "Depth",    "Mix"};
    EXPECT_EQ(LabelTexts(dialog->GetMIDIInputPane()), header);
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
    EXPECT_EQ(inputBox->GetControl().GetConstParam()->GetInfo().GetMin(), 0.0f) << "any channel";
    EXPECT_EQ(outputBox->GetControl().GetConstParam()->GetInfo().GetMin(), 1.0f);
    EXPECT_STREQ(inputBox->GetControl().GetValue(), "1");
    inputBox->GetControl().SetValue("3.9");
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 3);
    inputBox->GetControl().SetValue("40");
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 16) << "the box keeps the value in range";
}

TEST_F(SettingsDialogTest, TheAllParametersRowDrivesEveryRowButOpeningChangesNothing)
{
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
    Click(pane.GetRow(2)->enable);
    EXPECT_FALSE(m_inputs.GetItem(2).IsEnabled());
    EXPECT_TRUE(m_inputs.GetItem(0).IsEnabled()) << "one row leaves the others";
    EXPECT_EQ(ValueOf(pane.GetAllRow().enable), 1.0f) << "and the All Parameters box";

    CAutomationSettingsPane& automation = dialog->GetAutomationPane();
    Click(automation.GetAllCheckBox());
    Click(automation.GetAllCheckBox());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_automation.GetItem(i).IsEnabled()) << "unticking unticks every row";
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
    SetMessage(7, 74);
    Pump(0.12);
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 20) << "no Learn on: nothing changes";

    Click(pane.GetRow(0)->learn);
    EXPECT_EQ(pane.GetLearnValue(0)->GetValue(), 1.0f);
    EXPECT_EQ(m_inputs.GetItem(0).GetChannel(), 7) << "switching Learn on takes the last message at once";
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 74);

    Click(pane.GetRow(2)->learn);
    EXPECT_EQ(pane.GetLearnValue(0)->GetValue(), 0.0f) << "row 3's Learn switches row 1's off";
    EXPECT_EQ(pane.GetLearnValue(2)->GetValue(), 1.0f);
    SetMessage(9, 11);
    Pump(0.12);
    EXPECT_EQ(m_inputs.GetItem(2).GetChannel(), 9);
    EXPECT_EQ(m_inputs.GetItem(2).GetNumber(), 11);
    EXPECT_EQ(m_inputs.GetItem(0).GetNumber(), 74) << "a row whose Learn is off stays";
    dialog.reset();
    m_proxy.reset();
}

TEST_F(SettingsDialogTest, UseGlobalDisablesEveryControlOfThePage)
{
    m_useGlobalInput.SetValue(true);
    m_useGlobalSkin.SetValue(true);
    auto dialog = NewDialog(true);
    Open(*dialog);
    CMIDICCSettingsPane& pane = dialog->GetMIDIInputPane();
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
        EXPECT_FALSE(widget->IsEnabled());
    EXPECT_FALSE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_FALSE(dialog->GetSkinPane().GetBrowseButton().IsEnabled());

    Click(pane.GetUseGlobalCheckBox());
    EXPECT_FALSE(m_useGlobalInput.GetValue());
    for (GUI::CWidget* widget : controls())
        EXPECT_TRUE(widget->IsEnabled()) << "unticking enables them all";
    EXPECT_FALSE(dialog->GetSkinPane().GetPathEditBox().IsEnabled()) << "each page has its own switch";
    Click(dialog->GetSkinPane().GetUseGlobalCheckBox());
    EXPECT_TRUE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_TRUE(dialog->GetSkinPane().GetBrowseButton().IsEnabled());
    Click(pane.GetUseGlobalCheckBox());
    EXPECT_FALSE(pane.GetRow(2)->learn->IsEnabled());
}

TEST_F(SettingsDialogTest, GlobalModeHasNoSwitchAndEverythingStaysEnabled)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    EXPECT_EQ(dialog->GetMIDIInputPane().GetUseGlobalLink(), nullptr);
    EXPECT_EQ(dialog->GetSkinPane().GetUseGlobalLink(), nullptr);
    EXPECT_TRUE(dialog->GetSkinPane().GetPathEditBox().IsEnabled());
    EXPECT_TRUE(dialog->GetMIDIInputPane().GetRow(1)->learn->IsEnabled());
}

TEST_F(SettingsDialogTest, WithoutAMessageProxyLearnChangesNothing)
{
    m_proxy.reset();
    auto dialog = NewDialog(false);
    Open(*dialog);
    Click(dialog->GetMIDIInputPane().GetRow(1)->learn);
    EXPECT_EQ(dialog->GetMIDIInputPane().GetLearnValue(1)->GetValue(), 1.0f);
    EXPECT_EQ(m_inputs.GetItem(1).GetChannel(), 2);
    EXPECT_EQ(m_inputs.GetItem(1).GetNumber(), 21);
}

TEST_F(SettingsDialogTest, BrowseTakesTheChosenFileAndCancelKeepsThePath)
{
    auto dialog = NewDialog(false);
    Open(*dialog);
    Cocoa::Script::QueuePanelAnswer(NSModalResponseOK, "/skins/blue.xml");
    dialog->GetSkinPane().Browse();
    EXPECT_STREQ(m_path.GetValue(), "/skins/blue.xml");
    Cocoa::Script::QueuePanelAnswer(NSModalResponseCancel);
    Click(&dialog->GetSkinPane().GetBrowseButton());
    EXPECT_STREQ(m_path.GetValue(), "/skins/blue.xml");
}

#ifdef ORVIK_TEST_OUTPUT_DIR
TEST_F(SettingsDialogTest, EachPaneIsWrittenAsAPicture)
{
    auto dialog = NewDialog(true);
    Open(*dialog);
    dialog->Show(true);
    const char* names[] = {"skin", "midi-input", "midi-output", "automation"};
    for (int i = 0; i < 4; ++i)
    {
        kSelectTabAt(dialog->GetTabWidget().GetNativeView(), i);
        const std::string path = std::string(ORVIK_TEST_OUTPUT_DIR) + "/settings-" + names[i] + ".png";
        EXPECT_TRUE(Cocoa::Testing::WriteWindowPNG(dialog->GetNativeHandle(), path)) << path;
    }
}
#endif

} // namespace
} // namespace Orvik::Audio::Plugin
