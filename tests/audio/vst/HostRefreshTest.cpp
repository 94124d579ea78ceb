// Changes the host did not make (what the editor does with presets, undo, redo and the reset key) reach the
// host as one request to read the parameters again each; the host's own changes and gestures do not.
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

// Host index of the chorus's "Delay" (its fourth input, after "Bypass").
constexpr VstInt32 kDelay = 4;

struct CRefreshCount
{
    int refreshes;
    int automated;
    int gestures;
};

CRefreshCount CountOf(const HostRecorder& host)
{
    return {static_cast<int>(host.Of(audioMasterUpdateDisplay).size()),
            static_cast<int>(host.Of(audioMasterAutomate).size()),
            static_cast<int>(host.Of(audioMasterBeginEdit).size() + host.Of(audioMasterEndEdit).size())};
}

std::vector<float> Parameters(CVSTPlug& plug)
{
    std::vector<float> values;
    for (int i = 0; i <= plug.GetInputParamsCount(); ++i)
        values.push_back(plug.getParameter(i));
    return values;
}

int PresetIndex(Orvik::Audio::Plugin::IPresets& presets, const char* name)
{
    for (int i = 0; i < presets.GetCount(); ++i)
        if (std::string(presets.GetItem(i).GetName()) == name)
            return i;
    return -1;
}

TEST(VSTHostRefresh, EachChangeTheHostDidNotMakeAsksItOnceToReadTheParametersAgain)
{
    CEffectFixture f;
    f.Resume();
    auto& internals = f.plug->GetInternals();
    Orvik::Audio::Plugin::IPresets& presets = internals.GetPresets();
    CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
    internals.GetHistory().SaveState();

    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"factory preset",
         [&]
         {
             presets.GetItem(PresetIndex(presets, "Crazy Voice")).Load();
             internals.GetHistory().SaveState();
         }},
        {"undo", [&] { internals.GetHistory().Undo(); }},
        {"redo", [&] { internals.GetHistory().Redo(); }},
        {"random preset", [&] { presets.GetItem(PresetIndex(presets, "Random")).Load(); }},
        {"reset to the default", [&] { delay.SetValue(delay.GetInfo().GetDefault() + 1.0f); }},
        {"reset key", [&] { delay.SetValue(delay.GetInfo().GetDefault()); }},
    };
    for (const auto& c : cases)
    {
        const std::vector<float> before = Parameters(*f.plug);
        f.host.requests.clear();
        c.change();
        EXPECT_NE(Parameters(*f.plug), before) << c.what << ": the case must change something";
        const CRefreshCount count = CountOf(f.host);
        EXPECT_EQ(count.refreshes, 1) << c.what;
        EXPECT_EQ(count.gestures, 0) << c.what << ": no gesture is invented";
    }
}

TEST(VSTHostRefresh, TheHostsOwnChangesAndGesturesAskForNothing)
{
    CEffectFixture f;
    f.Resume();
    CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
    const std::string program = f.Chunk(true);

    f.host.requests.clear();
    f.Dispatch(effSetProgram, 0, 2);
    f.Dispatch(effSetProgram, 0, 0);
    f.SetChunk(program, true);
    f.plug->setParameter(kDelay, 0.9f);
    EXPECT_EQ(CountOf(f.host).refreshes, 0);

    // A gesture is announced as automation; the host needs nothing more.
    delay.BeginCapture();
    delay.SetValue(delay.GetInfo().GetMin());
    delay.EndCapture();
    const CRefreshCount count = CountOf(f.host);
    EXPECT_EQ(count.refreshes, 0);
    EXPECT_EQ(count.automated, 1);

    // Setting the value it already has changes nothing.
    f.host.requests.clear();
    delay.SetValue(delay.GetValue());
    EXPECT_EQ(CountOf(f.host).refreshes, 0);
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
