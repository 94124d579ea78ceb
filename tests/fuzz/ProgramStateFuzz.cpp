// A program state as a host chunk, a preset file or a factory preset brings it: whatever it holds, the
// instance ends with every parameter finite and inside its range, MIDI mappings a MIDI message can carry, and
// a state that it writes and reads back unchanged.
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/audio/plugin/InternalsTestSupport.h"
#include "tests/fuzz/FuzzInput.h"

#include <cmath>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Audio::Plugin;
using Orvik::Fuzzing::FuzzCheck;
namespace PT = Orvik::Audio::Plugin::Testing;

namespace
{

// Unlike the global preferences check, mapping ends here are only required to be finite, not
// inside a parameter's range.
void CheckInstance(PT::CTestInstance& instance)
{
    for (int i = 0; i < instance.params.GetCount(); ++i)
    {
        // Each value is held to the min and max of its own parameter info.
        const float value = instance.params[i].GetValue();
        const DataModel::Objects::IConstParamInfo& info = instance.params[i].GetInfo();
        FuzzCheck(std::isfinite(value), "parameter values are finite");
        FuzzCheck(value >= info.GetMin() && value <= info.GetMax(), "parameter values inside their range");
    }
    CMIDIController& controller = instance.internals.GetMIDIController();
    // The input list then the output list, both walked through the same vector interface.
    for (const Containers::TIVector<IMIDICCSetting>* list :
         {&controller.GetInputCCSettings(), &controller.GetOutputCCSettings()})
    {
        for (int i = 0; i < list->GetCount(); ++i)
        {
            const IMIDICCSetting& setting = list->GetConstItem(i);
            FuzzCheck(setting.GetChannel() >= 0 && setting.GetChannel() <= 16, "channel in 0..16");
            FuzzCheck(setting.GetNumber() >= 0 && setting.GetNumber() <= 127, "controller in 0..127");
            FuzzCheck(std::isfinite(setting.GetMin()) && std::isfinite(setting.GetMax()), "finite range");
        }
    }
    FuzzCheck(instance.internals.GetProgramName() != nullptr, "a program name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped.
    if (size > 1 << 20)
        return 0;
    // Static: built once and shared by every input and by both instances below.
    static PT::CTestStaticSettings settings;

    PT::CTestInstance instance(settings);
    Serialization::CXmlDataObject document("Program", 0);
    // Only text that parses reaches DeSerialize, which must then return true. Otherwise the fresh
    // instance's defaults are what CheckInstance tests.
    if (document.Parse(reinterpret_cast<const char*>(data), static_cast<int>(size)))
        FuzzCheck(instance.internals.DeSerialize(document), "reading a state always succeeds");
    CheckInstance(instance);

    const std::string stored = PT::StateText(instance.internals);
    PT::CTestInstance again(settings);
    Serialization::CXmlDataObject reread("Program", 0);
    FuzzCheck(reread.Parse(stored.c_str(), static_cast<int>(stored.size())), "a written state parses");
    // The read's result is not checked. The text comparison that follows is the test.
    again.internals.DeSerialize(reread);
    FuzzCheck(PT::StateText(again.internals) == stored, "a written state reads back to itself");
    return 0;
}
