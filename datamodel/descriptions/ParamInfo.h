#pragma once

#include "core/memory/Ownership.h"
#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/descriptions/ObjectInfo.h"

namespace Orvik::DataModel::Objects
{

// Kinds of parameter value (the type code of a parameter description).
enum EParamType : int
{
    kParamTypeBool = 0,
    kParamTypeInt = 1, // also used for enumerations
    kParamTypeFloat = 2,
    kParamTypeIntLike = 3, // shown like the integer kinds; nothing assigns it
};

// Read access to a parameter description: kind, name, unit and comment, range and default (in the
// parameter's plain units), and the converter that gives the text shown for a value.
class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    virtual int GetType() const = 0;
    virtual const char* GetUnit() const = 0;
    // The converter stays owned by the description; never null.
    virtual const IParamValueToText* GetValueToText() const = 0;
    virtual float GetMin() const = 0;
    virtual float GetDefault() const = 0;
    virtual float GetMax() const = 0;
};

// Write access to a parameter description. Every change notifies the description's change event.
class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    virtual void SetType(int type) = 0;
    void SetName(const char* name) override = 0;
    virtual void SetUnit(const char* unit) = 0;
    void SetComment(const char* comment) override = 0;
    virtual void SetMin(float value) = 0;
    virtual void SetDefault(float value) = 0;
    virtual void SetMax(float value) = 0;
    // Owned 1: the description deletes the converter when it is replaced or the description dies.
    virtual void SetValueToText(IParamValueToText* converter, int owned) = 0;
    virtual void CopyFrom(const IConstParamInfo& source) = 0;
};

// The description of a float parameter. Name, unit and comment are copies that may be null. The range is
// not enforced (minimum <= default <= maximum is the owner's business). Number setters notify only a change
// (a NaN is ignored); text setters, SetValueToText and CopyFrom notify every time.
class CParamInfo : public virtual IParamInfo
{
public:
    // A null converter is replaced by the default one of the type ("%.0f" for the integer kinds, "%.2f"
    // otherwise, content "{value}"), which the description owns whatever flag is passed.
    explicit CParamInfo(int type = kParamTypeFloat, const char* name = "", const char* unit = "",
                        const char* comment = "", IParamValueToText* converter = nullptr, float min = 0.0f,
                        float max = 0.0f, float defaultValue = 0.0f, int owned = 1);
    // Copies take every field and own a clone of the source's converter; listeners are not copied.
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& source);
    CParamInfo& operator=(const CParamInfo& other);
    ~CParamInfo() override;

    // A converter that formats the type's values in the default way; owned by the caller.
    static IParamValueToText* CreateDefaultValueToText(int type);

    const char* GetName() const override { return m_name; }
    const char* GetComment() const override { return m_comment; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    int GetType() const override { return m_type; }
    const char* GetUnit() const override { return m_unit; }
    const IParamValueToText* GetValueToText() const override { return m_converter.Get(); }
    float GetMin() const override { return m_min; }
    float GetDefault() const override { return m_default; }
    float GetMax() const override { return m_max; }

    void SetType(int type) override;
    void SetName(const char* name) override;
    void SetUnit(const char* unit) override;
    void SetComment(const char* comment) override;
    void SetMin(float value) override;
    void SetDefault(float value) override;
    void SetMax(float value) override;
    // A null converter installs the type's default converter instead, owned.
    void SetValueToText(IParamValueToText* converter, int owned) override;
    // Copies every field and an owned clone of the source's converter, then notifies once; the source may be
    // this description.
    void CopyFrom(const IConstParamInfo& source) override;

private:
    // Stores a different value and notifies; equal values and NaN change nothing.
    void SetNumber(float& field, float value);

    int m_type;
    char* m_name = nullptr;
    char* m_unit = nullptr;
    char* m_comment = nullptr;
    float m_min;
    float m_max;
    float m_default;
    Core::TOwnership<IParamValueToText> m_converter;
    Core::CEventProvider m_changed;
};

} // namespace Orvik::DataModel::Objects
