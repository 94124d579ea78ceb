#pragma once

#include "core/events/Command.h"
#include "core/memory/Ownership.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "math/functions/Function.h"

namespace Orvik::DataModel::Objects
{

// Read access to the description of a curve (a function of one variable): one
// parameter description per axis and the curve's default. Both overloads of an
// axis getter return the same description.
class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual IConstParamInfo& GetXInfo() = 0;
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual IConstParamInfo& GetYInfo() = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    // Held by the description and valid until it changes; a caller that keeps it
    // clones it.
    virtual const Math::IFunction& GetDefaultCurve() const = 0;
};

// A curve description: name, comment (copies, null allowed), two float axes and
// an optional default curve. Without a copied default curve, the default is the
// constant of the Y axis' default and follows it. A change of an axis notifies
// the curve's change event once per axis notification.
class CCurveInfo : public virtual IConstCurveInfo
{
public:
    CCurveInfo(const char* name = nullptr, const char* comment = nullptr);
    // Copies axes, texts and a clone of the source's default curve.
    explicit CCurveInfo(const IConstCurveInfo& source);
    CCurveInfo(const CCurveInfo& other) : CCurveInfo(static_cast<const IConstCurveInfo&>(other)) {}
    CCurveInfo& operator=(const CCurveInfo& other);
    ~CCurveInfo() override;

    const char* GetName() const override { return m_name; }
    const char* GetComment() const override { return m_comment; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }
    IConstParamInfo& GetXInfo() override { return m_x; }
    const IConstParamInfo& GetXInfo() const override { return m_x; }
    IConstParamInfo& GetYInfo() override { return m_y; }
    const IConstParamInfo& GetYInfo() const override { return m_y; }
    const Math::IFunction& GetDefaultCurve() const override;

    // Replace the text and notify, also when unchanged.
    void SetName(const char* name);
    void SetComment(const char* comment);
    // Copy the source into that axis; the axis' notification reaches the curve's
    // change event.
    void SetXInfo(const IConstParamInfo& source) { m_x.CopyFrom(source); }
    void SetYInfo(const IConstParamInfo& source) { m_y.CopyFrom(source); }

    // Copies axes, texts and a clone of the source's default curve, which no
    // longer follows the Y axis, then notifies once. The source may be this
    // description.
    void CopyFrom(const IConstCurveInfo& source);

private:
    void ConnectAxes();
    void DisconnectAxes();
    void OnAxisChanged();

    CParamInfo m_x;
    CParamInfo m_y;
    char* m_name;
    char* m_comment;
    Core::CEventProvider m_changed;
    Core::TCommand<CCurveInfo> m_axisListener;
    Core::TOwnership<const Math::IFunction> m_defaultCurve;
    mutable Core::TOwnership<const Math::IFunction> m_constantCurve;
};

} // namespace Orvik::DataModel::Objects
