#pragma once

#include "audio/dsp/params/ParamsValues.h"

namespace Orvik::Audio::DSP
{

// One built-in preset of a filter: a name and one value per input parameter, in input-parameter order and
// plain units.
class ILegacyPreset
{
public:
    // Preset kinds.
    enum : int
    {
        kFixed = 0,  // the values are the preset's parameter values
        kRandom = 1, // a non-zero value marks a parameter that receives a random value when loaded
    };

    virtual int GetType() const = 0;
    // Texts owned by the preset; null when the preset was built without one.
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    virtual const IConstParamsValues& GetValues() const = 0;
    virtual ~ILegacyPreset() = default;
};

// A preset holding its own copies of the name, the comment and the values.
class CLegacyPreset : public ILegacyPreset
{
public:
    // Copies the values and both texts (null stays null).
    CLegacyPreset(int type, const IConstParamsValues& values, const char* name, const char* comment);
    CLegacyPreset(const CLegacyPreset& other);
    CLegacyPreset& operator=(const CLegacyPreset&) = delete;
    ~CLegacyPreset() override;

    int GetType() const override { return m_type; }
    const char* GetName() const override { return m_pName; }
    const char* GetComment() const override { return m_pComment; }
    const IConstParamsValues& GetValues() const override { return m_values; }

private:
    int m_type;
    char* m_pName;
    char* m_pComment;
    CParamsValues m_values;
};

// A filter's list of built-in presets; read-only once built.
class ILegacyPresets
{
public:
    virtual int GetCount() const = 0;
    // Presets of kind kFixed.
    virtual int GetFixedPresetsCount() const = 0;
    // Preset i, for i below the count.
    virtual const ILegacyPreset& GetPreset(int i) const = 0;
    virtual ~ILegacyPresets() = default;
};

// A list holding its own copies of the presets.
class CLegacyPresets : public ILegacyPresets
{
public:
    // Copies count presets from the array; a null array or a count below 1 makes an empty list.
    CLegacyPresets(int count, const CLegacyPreset* presets);
    CLegacyPresets(const CLegacyPresets&) = delete;
    CLegacyPresets& operator=(const CLegacyPresets&) = delete;
    ~CLegacyPresets() override;

    int GetCount() const override { return m_count; }
    int GetFixedPresetsCount() const override { return m_fixedCount; }
    // Outside the list, an empty preset without name.
    const ILegacyPreset& GetPreset(int i) const override;

private:
    CLegacyPreset** m_ppPresets = nullptr;
    int m_count = 0;
    int m_fixedCount = 0;
};

} // namespace Orvik::Audio::DSP
