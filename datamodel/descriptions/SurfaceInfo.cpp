/*
 * Keeps a surface's name and comment as owned copies and relays every change notification of the
 * three axis descriptions to the surface's own change event. One shared listener does this,
 * attached in the constructor and detached in the destructor.
 */
#include "datamodel/descriptions/SurfaceInfo.h"

#include "datamodel/descriptions/TextCopy.h"

namespace Orvik::DataModel::Objects
{

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : m_name(CopyText(name)), m_comment(CopyText(comment)), m_axisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    m_x.GetChangedEvent()->AddListener(&m_axisListener);
    m_y.GetChangedEvent()->AddListener(&m_axisListener);
    m_z.GetChangedEvent()->AddListener(&m_axisListener);
}

CSurfaceInfo::~CSurfaceInfo()
{
    delete[] m_name;
    delete[] m_comment;
    // Detach here because the listener member is destroyed before the axes, whose events would
    // otherwise keep a dangling pointer.
    m_x.GetChangedEvent()->RemoveListener(&m_axisListener);
    m_y.GetChangedEvent()->RemoveListener(&m_axisListener);
    m_z.GetChangedEvent()->RemoveListener(&m_axisListener);
}

void CSurfaceInfo::SetName(const char* name)
{
    ReplaceText(m_name, name);
    m_changed.Notify();
}

void CSurfaceInfo::SetComment(const char* comment)
{
    ReplaceText(m_comment, comment);
    m_changed.Notify();
}

void CSurfaceInfo::OnAxisChanged()
{
    m_changed.Notify();
}

} // namespace Orvik::DataModel::Objects
