#include "tests/audio/support/TestFilters.h"
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// A gain filter (gain 2 by default) that publishes the last sample it wrote as the output "last", in [-1, 1].
struct CMeterFixture : CEffectFixture
{
    CMeterFixture() : CEffectFixture(new OrvikTest::CMeterFilter())
    {
        auto& controller = plug->GetInternals().GetMIDIController();
        Orvik::Audio::Plugin::IMIDICCSetting& midi = controller.GetOutputCCSettings().GetItem(0);
        midi.SetChannel(16);
        midi.SetNumber(20);
        midi.SetMin(-1.0f);
        midi.SetMax(1.0f);
        midi.SetCurve(Orvik::DataModel::Objects::kValueCurveLinear);
        midi.Enable(true);
        automation().Enable(true);
        Resume();
        host.requests.clear();
    }

    Orvik::Audio::Plugin::IAutomationSetting& automation()
    {
        return plug->GetInternals().GetMIDIController().GetAutomationSettings().GetItem(0);
    }

    std::vector<std::string> MIDI() const
    {
        std::vector<std::string> sent;
        for (const HostRecorder::Request& request : host.Of(audioMasterProcessEvents))
            sent.insert(sent.end(), request.midi.begin(), request.midi.end());
        return sent;
    }
};

TEST(VSTOutputs, OutputsReachTheHostAsAutomationAndMIDIControlChanges)
{
    CMeterFixture f;
    EXPECT_EQ(f.Text(effGetParamName, 2), "OUT:last");
    EXPECT_EQ(f.Text(effGetParamLabel, 2), "dB");

    f.Process({std::vector<float>(16, 0.5f)}); // last sample 1.0: the maximum
    EXPECT_EQ(f.plug->getParameter(2), 1.0f);
    EXPECT_EQ(f.MIDI(), std::vector<std::string>{"bf 14 7f"});
    // The gesture was begun by the push at resume and stays open.
    EXPECT_TRUE(f.host.Of(audioMasterBeginEdit).empty());
    EXPECT_TRUE(f.plug->GetOutputAdapters().At(0).IsCapturing());
    ASSERT_EQ(f.host.Of(audioMasterAutomate).size(), 1u);
    EXPECT_EQ(f.host.Of(audioMasterAutomate)[0].index, 2);
    EXPECT_EQ(f.plug->GetOutputAdapters().At(0).GetValue(), 1.0f);

    // Without automation the value still reaches the adapter and the MIDI output, not the host's automation.
    f.automation().Enable(false);
    f.host.requests.clear();
    struct Case
    {
        float input; // the output is twice the input
        const char* midi;
    };
    for (const Case& c : {Case{0.0001f, "bf 14 40"}, Case{-0.125f, "bf 14 30"}, Case{-0.5f, "bf 14 00"}})
    {
        f.host.requests.clear();
        f.Process({std::vector<float>(16, c.input)});
        EXPECT_EQ(f.MIDI(), std::vector<std::string>{c.midi}) << c.input;
        EXPECT_TRUE(f.host.Of(audioMasterAutomate).empty()) << c.input;
        EXPECT_NEAR(f.plug->GetOutputAdapters().At(0).GetValue(), 2.0f * c.input, 1e-6f) << c.input;
    }

    // Channel 1.
    auto& midi = f.plug->GetInternals().GetMIDIController().GetOutputCCSettings().GetItem(0);
    midi.SetChannel(1);
    f.host.requests.clear();
    f.Process({std::vector<float>(16, 0.5f)});
    EXPECT_EQ(f.MIDI(), std::vector<std::string>{"b0 14 7f"});

    // The gesture begun by the push ends with suspend.
    f.host.requests.clear();
    f.Dispatch(effMainsChanged, 0, 0);
    ASSERT_EQ(f.host.Of(audioMasterEndEdit).size(), 1u);
    EXPECT_EQ(f.host.Of(audioMasterEndEdit)[0].index, 2);
}

TEST(VSTOutputs, NothingIsPublishedWhileTheSyncIsNotDue)
{
    CMeterFixture f;
    auto* filter = dynamic_cast<OrvikTest::CMeterFilter*>(f.plug->GetInternals().GetFilter());
    ASSERT_NE(filter, nullptr);
    filter->sync.SetSampleRate(44100.0);
    filter->sync.SetRefreshRate(1.0); // one publication per 44100 samples
    filter->sync.Reset();
    f.Process({std::vector<float>(16, 0.5f)});
    EXPECT_TRUE(f.host.Of(audioMasterProcessEvents).empty());
    EXPECT_TRUE(f.host.Of(audioMasterAutomate).empty());
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// The meter with names longer than a host's text buffers hold.
class CLongNamesFilter : public OrvikTest::CMeterFilter
{
public:
    CLongNamesFilter()
    {
        m_inputParamsInfo.GetVector()[0].SetName("An input name of thirty chars");
        m_inputParamsInfo.GetVector()[0].SetUnit("A unit of twenty-six chars");
        m_outputParamsInfo.GetVector()[0].SetName("Output of 25 characters!");
    }
};

TEST(VSTOutputs, LongNamesAreCutToTheirLimits)
{
    CEffectFixture f(new CLongNamesFilter());
    EXPECT_EQ(f.Text(effGetParamName, 1), "An input name of thirty");
    EXPECT_EQ(f.Text(effGetParamLabel, 1), "A unit of twenty-six ch");
    EXPECT_EQ(f.Text(effGetParamName, 2), "OUT:Output of 25 charac");
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
