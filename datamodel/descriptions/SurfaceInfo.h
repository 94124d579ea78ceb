#pragma once

#include "core/events/Command.h"
#include "datamodel/descriptions/ParamInfo.h"

namespace Orvik::DataModel::Objects
{

// Read access to the description of a surface (a function of two variables): one parameter description
// per axis. Both overloads of an axis getter return the same description.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual IConstParamInfo& GetXInfo() = 0;
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual IConstParamInfo& GetYInfo() = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual IConstParamInfo& GetZInfo() = 0;
    virtual const IConstParamInfo& GetZInfo() const = 0;
};

// A surface description: name, comment (copies, null allowed) and three float axes. A change of any axis
// notifies the surface's change event once per axis notification.
class CSurfaceInfo : public virtual IConstSurfaceInfo
{
public:
    CSurfaceInfo(const char* name = nullptr, const char* comment = nullptr);
    ~CSurfaceInfo() override;

    CSurfaceInfo(const CSurfaceInfo&) = delete;
    CSurfaceInfo& operator=(const CSurfaceInfo&) = delete;

    const char* GetName() const override { return m_name; }
    const char* GetComment() const override { return m_comment; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    IConstParamInfo& GetXInfo() override { return m_x; }
    const IConstParamInfo& GetXInfo() const override { return m_x; }
    IConstParamInfo& GetYInfo() override { return m_y; }
    const IConstParamInfo& GetYInfo() const override { return m_y; }
    IConstParamInfo& GetZInfo() override { return m_z; }
    const IConstParamInfo& GetZInfo() const override { return m_z; }

    // Replace the text and notify, also when unchanged.
    void SetName(const char* name);
    void SetComment(const char* comment);
    // Copy the source into that axis; the axis' notification reaches the surface's change event.
    void SetXInfo(const IConstParamInfo& source) { m_x.CopyFrom(source); }
    void SetYInfo(const IConstParamInfo& source) { m_y.CopyFrom(source); }
    void SetZInfo(const IConstParamInfo& source) { m_z.CopyFrom(source); }

private:
    void OnAxisChanged();

    CParamInfo m_x;
    CParamInfo m_y;
    CParamInfo m_z;
    char* m_name;
    char* m_comment;
    Core::CEventProvider m_changed;
    Core::TCommand<CSurfaceInfo> m_axisListener;
};

} // namespace Orvik::DataModel::Objects
