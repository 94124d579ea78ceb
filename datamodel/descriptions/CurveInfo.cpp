/*
 * Keeps a curve description whose two axis descriptions feed their change notifications into the
 * curve's own event through one listener. When no default curve was copied in, GetDefaultCurve
 * builds a constant curve from the Y default on demand and caches it until an axis changes.
 */
#include "datamodel/descriptions/CurveInfo.h"

#include "datamodel/descriptions/TextCopy.h"
#include "math/functions/ConstantFunction.h"

namespace Orvik::DataModel::Objects
{

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : m_name(CopyText(name)), m_comment(CopyText(comment)), m_axisListener(this, &CCurveInfo::OnAxisChanged),
      m_defaultCurve(nullptr, 1), m_constantCurve(nullptr, 1)
{
    ConnectAxes();
}

CCurveInfo::CCurveInfo(const IConstCurveInfo& source)
    : m_name(CopyText(source.GetName())), m_comment(CopyText(source.GetComment())),
      m_axisListener(this, &CCurveInfo::OnAxisChanged), m_defaultCurve(source.GetDefaultCurve().Clone(), 1),
      m_constantCurve(nullptr, 1)
{
    m_x.CopyFrom(source.GetXInfo());
    m_y.CopyFrom(source.GetYInfo());
    ConnectAxes();
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    CopyFrom(other);
    return *this;
}

CCurveInfo::~CCurveInfo()
{
    delete[] m_name;
    delete[] m_comment;
    // The listener member is destroyed before the axes, so it is first removed from their events.
    DisconnectAxes();
}

const Math::IFunction& CCurveInfo::GetDefaultCurve() const
{
    if (m_defaultCurve.Get())
        return *m_defaultCurve.Get();
    // Built lazily and cached in the mutable member; for example, a Y default of 0.5 gives the
    // constant 0.5 until OnAxisChanged clears it.
    if (m_constantCurve.Get() == nullptr)
        m_constantCurve.Set(new Math::CConstantFunction(m_y.GetDefault()), 1);
    return *m_constantCurve.Get();
}

void CCurveInfo::SetName(const char* name)
{
    ReplaceText(m_name, name);
    m_changed.Notify();
}

void CCurveInfo::SetComment(const char* comment)
{
    ReplaceText(m_comment, comment);
    m_changed.Notify();
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& source)
{
    // Detached so that the axes' own notifications during the copy do not reach this event; one
    // notification follows at the end.
    DisconnectAxes();
    m_x.CopyFrom(source.GetXInfo());
    m_y.CopyFrom(source.GetYInfo());
    ReplaceText(m_comment, source.GetComment());
    ReplaceText(m_name, source.GetName());
    // Cloned before the held curves go, since the source may be this description.
    const Math::IFunction* defaultCurve = source.GetDefaultCurve().Clone();
    m_constantCurve.Set(nullptr, 1);
    m_defaultCurve.Set(defaultCurve, 1);
    ConnectAxes();
    m_changed.Notify();
}

void CCurveInfo::ConnectAxes()
{
    DisconnectAxes();
    m_x.GetChangedEvent()->AddListener(&m_axisListener);
    m_y.GetChangedEvent()->AddListener(&m_axisListener);
}

void CCurveInfo::DisconnectAxes()
{
    m_x.GetChangedEvent()->RemoveListener(&m_axisListener);
    m_y.GetChangedEvent()->RemoveListener(&m_axisListener);
}

void CCurveInfo::OnAxisChanged()
{
    m_constantCurve.Set(nullptr, 1);
    m_changed.Notify();
}

} // namespace Orvik::DataModel::Objects
