// A "global.pref" file as the user's disk holds it: whatever it contains, the defaults read from it stay
// within the ranges the plug-in relies on (channels 0..16, controllers 0..127, range ends inside their
// parameter's range, a finite non-negative refresh rate), and what is saved again reads back to itself.
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/fuzz/FuzzInput.h"

#include <cmath>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

using CParamInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

// Gives the settings a fixed first path, which names a folder not expected to exist, and an empty
// second path.
class CFuzzPaths : public CAudioPluginFilePathsBase
{
public:
    CFuzzPaths() { SetPaths("/nonexistent/data", ""); }
};

// Parameter i gets the range [-i, 10 + i], e.g. i = 3 gives [-3, 13]. Because each range differs,
// a setting held to the wrong parameter's range can fail the check.
void Fill(CParamInfos& infos, int count)
{
    infos.GetVector().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        infos.GetVector()[i].SetMin(-1.0f * static_cast<float>(i));
        infos.GetVector()[i].SetMax(10.0f + static_cast<float>(i));
    }
}

// The settings as XML text. It is empty when GetText yields no text, so two failed prints compare
// equal.
std::string Stored(const CAudioPluginDefaultSettings& settings)
{
    Serialization::CXmlDataObject document(CAudioPluginDefaultSettings::kRootElement, 0);
    settings.Serialize(document);
    char* text = nullptr;
    document.GetText(text);
    const std::unique_ptr<char[]> owner(text);
    return text ? std::string(text) : std::string();
}

void CheckSettings(CAudioPluginDefaultSettings& settings, const CParamInfos& inputs,
                   const CParamInfos& outputs)
{
    // Side 0 checks the input settings against inputs, side 1 the output settings against outputs.
    // Each copy is sized to its parameter count.
    for (int side = 0; side < 2; ++side)
    {
        const CParamInfos& infos = side == 0 ? inputs : outputs;
        CMIDICCSettings copies(infos.GetCount());
        if (side == 0)
            settings.GetInputCCSettings(copies);
        else
            settings.GetOutputCCSettings(copies);
        for (int i = 0; i < copies.GetCount(); ++i)
        {
            const IMIDICCSetting& setting = copies.GetConstItem(i);
            FuzzCheck(setting.GetChannel() >= 0 && setting.GetChannel() <= 16, "channel in 0..16");
            FuzzCheck(setting.GetNumber() >= 0 && setting.GetNumber() <= 127, "controller in 0..127");
            FuzzCheck(setting.GetCurve() >= 0 && setting.GetCurve() <= 12, "curve in the table");
            const float low = infos.GetConstItem(i).GetMin();
            const float high = infos.GetConstItem(i).GetMax();
            // Both ends must lie inside parameter i's own range, e.g. [-2, 12] for input 2.
            FuzzCheck(setting.GetMin() >= low && setting.GetMin() <= high, "minimum inside its parameter");
            FuzzCheck(setting.GetMax() >= low && setting.GetMax() <= high, "maximum inside its parameter");
        }
    }
    const double rate = settings.GetOutputRefreshRate();
    FuzzCheck(std::isfinite(rate) && rate >= 0.0, "finite non-negative refresh rate");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CParamInfos inputs;
    CParamInfos outputs;
    // Four inputs and two outputs give each side several settings to check.
    Fill(inputs, 4);
    Fill(outputs, 2);
    CFuzzPaths paths;

    CAudioPluginDefaultSettings settings(&paths);
    // Init runs before any input is applied, so an unparsable file still leaves settings that
    // CheckSettings can test.
    settings.Init(inputs, outputs);
    Serialization::CXmlDataObject document(CAudioPluginDefaultSettings::kRootElement, 0);
    // Input that does not parse skips DeSerialize; the defaults from Init are then what gets
    // checked.
    if (document.Parse(reinterpret_cast<const char*>(data), static_cast<int>(size)))
        settings.DeSerialize(document);
    CheckSettings(settings, inputs, outputs);

    // What is saved reads back to the same stored form.
    const std::string saved = Stored(settings);
    Serialization::CXmlDataObject reread(CAudioPluginDefaultSettings::kRootElement, 0);
    FuzzCheck(reread.Parse(saved.c_str(), static_cast<int>(saved.size())), "a saved form parses");
    // A fresh object with the same parameters reads the saved text. Equal stored text then shows
    // the round trip lost nothing.
    CAudioPluginDefaultSettings again(&paths);
    again.Init(inputs, outputs);
    FuzzCheck(again.DeSerialize(reread), "a saved form reads without complaint");
    FuzzCheck(Stored(again) == saved, "a saved form reads back to itself");
    return 0;
}
