#pragma once

#include "core/strings/CharString.h"
#include "core/strings/CharStringHash.h"

#include <set>
#include <unordered_set>

namespace Orvik::SkinEngine
{

// Which object names a skin or model asked for, so that only those objects are created and registered.
// The masks answer a registration's question "which of this object's names are wanted": bit 0 the id
// itself, bit 1 its descriptions (".info", or ".x_info"/".y_info"/".z_info"), bit 2 ".default", bit 3
// ".min", bit 4 ".max".
class ISkinModelExposure
{
public:
    // Records a requested name; a name with "*" requests every name it matches ("*" standing for any run
    // of characters). A null name is the empty name.
    virtual void AddExposedName(const char* name) = 0;
    virtual int GetParamExposure(const char* id) = 0;
    // 1 when the id is requested, else 0 (strings, actions, collections).
    virtual int GetObjectExposure(const char* id) = 0;
    virtual int GetCurveExposure(const char* id) = 0;
    virtual int GetSurfaceExposure(const char* id) = 0;
    virtual bool IsExposed(const char* name) = 0;
    virtual ~ISkinModelExposure() = default;
};

// The exposure filter of one skin model. Names only accumulate (no removal); exact names are found by
// one hash lookup, only the others walk the few patterns. Names are case-sensitive. One thread.
class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    CSkinModelExposure() = default;
    ~CSkinModelExposure() override = default;

    CSkinModelExposure(const CSkinModelExposure&) = delete;
    CSkinModelExposure& operator=(const CSkinModelExposure&) = delete;

    void AddExposedName(const char* name) override;
    int GetParamExposure(const char* id) override;
    int GetObjectExposure(const char* id) override;
    int GetCurveExposure(const char* id) override;
    int GetSurfaceExposure(const char* id) override;
    bool IsExposed(const char* name) override;

private:
    // Whether the id followed by the suffix is requested.
    bool IsSuffixExposed(const char* id, const char* suffix);

    std::unordered_set<Core::CCharString, CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>
        m_names;
    std::set<Core::CCharString> m_patterns;
    // Scratch text for derived names, kept to avoid an allocation per question.
    Core::CCharString m_derivedName;
};

} // namespace Orvik::SkinEngine
