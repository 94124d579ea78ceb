/*
 * Answers which names a skin requested, keeping exact names in a hash set and names containing a
 * wildcard in an ordered set. The Get*Exposure methods build bit masks by asking about the id
 * alone and about the id with fixed suffixes appended.
 */
#include "skin/language/model/SkinModelExposure.h"

namespace Orvik::SkinEngine
{

void CSkinModelExposure::AddExposedName(const char* name)
{
    // A name with a wildcard goes to m_patterns, which keeps m_names to a single hash probe per
    // question.
    if (Core::CCharString::HasWildcard(name))
        m_patterns.emplace(name);
    else
        m_names.emplace(name);
}

bool CSkinModelExposure::IsExposed(const char* name)
{
    // A null name is treated as empty text, so both the lookup and the pattern match have a string
    // to work on.
    const char* text = name != nullptr ? name : "";
    if (m_names.find(Core::CCharString(text)) != m_names.end())
        return true;
    // The patterns are walked only after the exact lookup fails, and the first pattern that
    // matches ends the walk.
    for (const Core::CCharString& pattern : m_patterns)
    {
        if (Core::CCharString::MatchWildcard(text, pattern.GetText(), true, '\0'))
            return true;
    }
    return false;
}

bool CSkinModelExposure::IsSuffixExposed(const char* id, const char* suffix)
{
    // Each call overwrites m_derivedName, so its text stays valid only until the next
    // IsSuffixExposed.
    m_derivedName.Assign(id);
    m_derivedName.Append(suffix, false);
    return IsExposed(m_derivedName.GetText());
}

int CSkinModelExposure::GetParamExposure(const char* id)
{
    // For example, if "gain" and "gain.max" were requested, the mask is 1 | 16 = 17.
    int mask = IsExposed(id) ? 1 : 0;
    if (IsSuffixExposed(id, ".info"))
        mask |= 2;
    if (IsSuffixExposed(id, ".default"))
        mask |= 4;
    if (IsSuffixExposed(id, ".min"))
        mask |= 8;
    if (IsSuffixExposed(id, ".max"))
        mask |= 16;
    return mask;
}

int CSkinModelExposure::GetObjectExposure(const char* id)
{
    return IsExposed(id) ? 1 : 0;
}

int CSkinModelExposure::GetCurveExposure(const char* id)
{
    int mask = IsExposed(id) ? 1 : 0;
    // Either axis description sets bit 1, and || stops at the first suffix that matches.
    if (IsSuffixExposed(id, ".x_info") || IsSuffixExposed(id, ".y_info"))
        mask |= 2;
    return mask;
}

int CSkinModelExposure::GetSurfaceExposure(const char* id)
{
    int mask = IsExposed(id) ? 1 : 0;
    if (IsSuffixExposed(id, ".x_info") || IsSuffixExposed(id, ".y_info") || IsSuffixExposed(id, ".z_info"))
        mask |= 2;
    return mask;
}

} // namespace Orvik::SkinEngine
