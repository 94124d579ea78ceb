/*
 * Implements two kinds of presets of an effect instance. An XML preset reads the object named
 * "Preset" plus its index from the instance's presets data, for its name or as the whole state. A
 * legacy preset reads entry i of the filter's built-in list and writes its values into the
 * connected input parameters. Each collection creates one preset per index when it is built. That
 * count is "PresetCount", clamped, for the XML presets and the filter's count for the legacy ones,
 * and every preset keeps only the instance pointer and its index.
 */
#include "audio/plugin/presets/Preset.h"

#include "audio/plugin/internals/AudioPluginInternals.h"
#include "core/system/RandomGenerator.h"
#include "serialization/containers/ContainerSerializer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orvik::Audio::Plugin
{

namespace
{

constexpr int kFixedPreset = 0;
constexpr int kRandomPreset = 1;

// The item name of preset i in the presets data.
class CPresetName
{
public:
    explicit CPresetName(int index) : m_names("Preset") { m_name = m_names.Element(index); }
    const char* Get() const { return m_name; }

private:
    Serialization::CContainerItemNames m_names;
    const char* m_name;
};

// A random value in [minimum, maximum) of the description (the minimum when the range is empty).
float RandomValue(System::CRandomGenerator& random, const DataModel::Objects::IConstParamInfo& info)
{
    const float low = info.GetMin();
    const float high = info.GetMax();
    // Written as a negated comparison so that a NaN bound also lands here; a range of 5 to 5
    // returns 5.
    if (!(high > low))
        return low;
    const float value = random.GetFloat(low, high);
    // Single-precision rounding can reach the maximum, which the range leaves out.
    return value < high ? std::max(value, low) : std::nextafter(high, low);
}

} // namespace

bool CProgramNameDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* name = nullptr;
    // A successful read that still yields a null string counts as no name, so m_name keeps its
    // earlier text.
    const bool read = stream.ReadString("progName", name) && name;
    if (read)
        m_name.Assign(name);
    // Runs on both paths; when nothing was read, deleting the initial null does nothing.
    delete[] name;
    return read;
}

const char* CAudioPluginXMLPreset::GetName()
{
    if (!m_internals)
        return "";
    CProgramNameDeSerializer reader;
    // The temporary CPresetName lives until the end of this full expression, so its name stays
    // valid during ReadObject.
    if (m_internals->GetPresetsData().ReadObject(CPresetName(m_index).Get(), reader))
        m_name.Assign(reader.GetName());
    return m_name.GetText();
}

void CAudioPluginXMLPreset::Load()
{
    if (m_internals)
        m_internals->GetPresetsData().ReadObject(CPresetName(m_index).Get(), *m_internals);
}

const char* CAudioPluginLegacyPreset::GetName()
{
    if (!m_internals)
        return "";
    const DSP::ILegacyPresets& presets = m_internals->GetFilter()->GetLegacyPresets();
    // The index is checked against the count at each call, not only when the preset was built.
    if (m_index < 0 || m_index >= presets.GetCount())
        return "";
    return presets.GetPreset(m_index).GetName();
}

void CAudioPluginLegacyPreset::Load()
{
    if (!m_internals)
        return;
    const DSP::ILegacyPresets& presets = m_internals->GetFilter()->GetLegacyPresets();
    if (m_index < 0 || m_index >= presets.GetCount())
        return;
    const DSP::ILegacyPreset& preset = presets.GetPreset(m_index);
    // The mutex is recursive, so a thread that already holds the state lock can call Load without
    // blocking itself.
    const std::lock_guard<std::recursive_mutex> guard(m_internals->GetStateLock());
    // Lives until Load returns, so it spans every parameter write and SetProgramName.
    const CUserChangesScope oneChange(*m_internals);
    if (IInputParams* params = m_internals->GetInputParams())
    {
        const int count = params->GetCount();
        const DSP::IConstParamsValues& values = preset.GetValues();
        if (count > 0)
            params->GetItem(0).SetValue(0.0f);
        if (preset.GetType() == kFixedPreset)
        {
            // Preset value i-1 goes to parameter i. With 4 parameters and 5 values, parameters 1
            // to 3 take values 0 to 2. With 2 values, parameter 3 keeps its value.
            for (int i = 1; i < count && i - 1 < values.GetCount(); ++i)
                CAudioPluginInternalsBase::SetStoredParamValue(*params, i, values.GetValue(i - 1));
        }
        else if (preset.GetType() == kRandomPreset)
        {
            System::CRandomGenerator random;
            for (int i = 1; i < count && i - 1 < values.GetCount(); ++i)
            {
                // Here the stored value only marks which parameters to randomise; with 0 the
                // parameter is left as it is.
                if (values.GetValue(i - 1) != 0.0f)
                    params->GetItem(i).SetValue(RandomValue(random, params->GetItem(i).GetInfo()));
            }
        }
    }
    // Outside the parameters branch, so the name changes even when no input parameters are
    // connected.
    m_internals->SetProgramName(preset.GetName());
}

CAudioPluginXMLPresets::CAudioPluginXMLPresets(CAudioPluginInternalsBase* internals)
{
    int count = 0;
    internals->GetPresetsData().ReadInt("PresetCount", count);
    // A negative count becomes 0, and 5000 becomes 1024.
    count = std::clamp(count, 0, kMaxPresets);
    GetVector().SetSize(count, true);
    for (int i = 0; i < count; ++i)
        GetVector()[i] = CAudioPluginXMLPreset(internals, i);
}

CAudioPluginLegacyPresets::CAudioPluginLegacyPresets(CAudioPluginInternalsBase* internals)
{
    // Unlike the XML count, this count is used without clamping.
    const int count = internals->GetFilter()->GetLegacyPresets().GetCount();
    GetVector().SetSize(count, true);
    for (int i = 0; i < count; ++i)
        GetVector()[i] = CAudioPluginLegacyPreset(internals, i);
}

} // namespace Orvik::Audio::Plugin
