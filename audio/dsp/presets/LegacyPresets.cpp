/*
 * Builds presets and preset lists that own deep copies of what they are given. Each preset
 * duplicates its texts and values, and the list copies every preset into its own array, counting
 * those of kind kFixed as it goes.
 */
#include "audio/dsp/presets/LegacyPresets.h"

#include <cstring>

namespace Orvik::Audio::DSP
{

namespace
{

// A new array holding the text and its terminator, freed by the preset's destructor with delete[];
// null gives null.
char* CopyText(const char* text)
{
    if (!text)
    {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

CLegacyPreset::CLegacyPreset(int type, const IConstParamsValues& values, const char* name,
                             const char* comment)
    : m_type(type), m_pName(CopyText(name)), m_pComment(CopyText(comment)), m_values(values)
{
}

CLegacyPreset::CLegacyPreset(const CLegacyPreset& other)
    : CLegacyPreset(other.m_type, other.GetValues(), other.m_pName, other.m_pComment)
{
}

CLegacyPreset::~CLegacyPreset()
{
    delete[] m_pName;
    delete[] m_pComment;
}

CLegacyPresets::CLegacyPresets(int count, const CLegacyPreset* presets)
{
    if (!presets || count <= 0)
    {
        return;
    }
    m_ppPresets = new CLegacyPreset*[static_cast<size_t>(count)];
    int randomCount = 0;
    for (int i = 0; i < count; ++i)
    {
        m_ppPresets[i] = new CLegacyPreset(presets[i]);
        // Any kind other than kFixed counts against the fixed count: 5 presets of which 2 have
        // kind 1 give a fixed count of 3.
        if (m_ppPresets[i]->GetType() != ILegacyPreset::kFixed)
        {
            ++randomCount;
        }
    }
    m_count = count;
    m_fixedCount = count - randomCount;
}

CLegacyPresets::~CLegacyPresets()
{
    for (int i = 0; i < m_count; ++i)
    {
        delete m_ppPresets[i];
    }
    delete[] m_ppPresets;
}

const ILegacyPreset& CLegacyPresets::GetPreset(int i) const
{
    // Built on the first call, whatever the index: kind kFixed, no values and no texts.
    static const CLegacyPreset s_none(ILegacyPreset::kFixed, CParamsValues(), nullptr, nullptr);
    if (i < 0 || i >= m_count)
    {
        return s_none;
    }
    return *m_ppPresets[i];
}

} // namespace Orvik::Audio::DSP
