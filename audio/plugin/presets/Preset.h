#pragma once

#include "core/containers/DynamicCollection.h"
#include "core/strings/CharString.h"
#include "serialization/streams/Serializable.h"

namespace Orvik::Audio::Plugin
{

class CAudioPluginInternalsBase;

// One factory preset of an effect instance.
class IPreset
{
public:
    // Owned by the preset; valid until the next call.
    virtual const char* GetName() = 0;
    // Applies the preset to the instance it belongs to.
    virtual void Load() = 0;
    virtual ~IPreset() = default;
};

// Reads only the program name ("progName") of a stored program state.
class CProgramNameDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    // False when there is no "progName"; the name then stays as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetName() const { return m_name.GetText(); }

private:
    Core::CCharString m_name;
};

// A preset of an effect instance (borrowed) found by its index; without an instance it has no name and loads
// nothing.
class CInstancePreset : public virtual IPreset
{
protected:
    CInstancePreset() = default;
    CInstancePreset(CAudioPluginInternalsBase* internals, int index) : m_internals(internals), m_index(index)
    {
    }

    CAudioPluginInternalsBase* m_internals = nullptr;
    int m_index = 0;
};

// Preset i of the factory presets file: the object "Preset" + i of the instance's presets data, a complete
// program state. Borrows the instance.
class CAudioPluginXMLPreset : public CInstancePreset
{
public:
    CAudioPluginXMLPreset() = default;
    CAudioPluginXMLPreset(CAudioPluginInternalsBase* internals, int index) : CInstancePreset(internals, index)
    {
    }

    // The preset's "progName", read again at every call; the last name read (at first "") when it cannot be.
    const char* GetName() override;
    // Reads the preset's state into the instance; a missing preset changes nothing.
    void Load() override;

private:
    Core::CCharString m_name;
};

// Built-in preset i of the instance's filter. Borrows the instance.
class CAudioPluginLegacyPreset : public CInstancePreset
{
public:
    CAudioPluginLegacyPreset() = default;
    CAudioPluginLegacyPreset(CAudioPluginInternalsBase* internals, int index)
        : CInstancePreset(internals, index)
    {
    }

    // The built-in preset's name; "" when there is no such preset.
    const char* GetName() override;
    // Switches bypass off and sets the filter's parameters from the preset through the connected parameter
    // objects: a fixed preset sets every parameter to its value, a random one gives each parameter whose
    // value is not 0 a random value in [minimum, maximum) of its description; then the program takes the
    // preset's name (also without connected parameters).
    void Load() override;
};

using CXMLPresetsBase = CoreUtilities::TDynamicCollection<
    CAudioPluginXMLPreset, IPreset, Containers::TIVector<IPreset>,
    Core::TNCDynamicVector<CAudioPluginXMLPreset, Core::CStepGrowthStrategy>>;
using CLegacyPresetsBase = CoreUtilities::TDynamicCollection<
    CAudioPluginLegacyPreset, IPreset, Containers::TIVector<IPreset>,
    Core::TNCDynamicVector<CAudioPluginLegacyPreset, Core::CStepGrowthStrategy>>;

// The factory presets of the presets file: "PresetCount" of them (0 when missing; at most 1024).
class CAudioPluginXMLPresets : public CXMLPresetsBase
{
public:
    static constexpr int kMaxPresets = 1024;

    explicit CAudioPluginXMLPresets(CAudioPluginInternalsBase* internals);
};

// One preset per built-in preset of the instance's filter.
class CAudioPluginLegacyPresets : public CLegacyPresetsBase
{
public:
    explicit CAudioPluginLegacyPresets(CAudioPluginInternalsBase* internals);
};

} // namespace Orvik::Audio::Plugin
