/*
 * Keeps a viewer's position in step with one borrowed parameter. SetParam moves the value and
 * gesture listeners to that parameter and installs its description on the viewer's own axis. Value
 * changes and axis changes both end in Refresh. The parameter's begin and end events drive only
 * the mirrored parameter capture, never the viewer's own gesture flag.
 */
#include "widgets/parameters/ParamViewer.h"

namespace Orvik::DataModel::Controls
{

CBaseParamViewer::CBaseParamViewer(IConstParamObject& object)
    : CParamViewerConfig(object.GetInfo()), m_object(&object),
      m_valueListener(this, &CBaseParamViewer::Update),
      m_beginListener(this, &CBaseParamViewer::OnParamBeginCapture),
      m_endListener(this, &CBaseParamViewer::OnParamEndCapture),
      m_configListener(this, &CBaseParamViewer::Refresh)
{
    // Subscribed before SetParam, so installing the description there already reaches Refresh
    // through this listener.
    CParamViewerConfig::GetChangedEvent()->AddListener(&m_configListener);
    SetParam(object);
}

CBaseParamViewer::~CBaseParamViewer()
{
    m_object->GetValueChangedEvent()->RemoveListener(&m_valueListener);
    m_object->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
    m_object->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    CParamViewerConfig::GetChangedEvent()->RemoveListener(&m_configListener);
}

void CBaseParamViewer::SetParam(IConstParamObject& object)
{
    m_object->GetValueChangedEvent()->RemoveListener(&m_valueListener);
    m_object->GetBeginCaptureEvent()->RemoveListener(&m_beginListener);
    m_object->GetEndCaptureEvent()->RemoveListener(&m_endListener);
    m_object = &object;
    m_object->GetValueChangedEvent()->AddListener(&m_valueListener);
    m_object->GetBeginCaptureEvent()->AddListener(&m_beginListener);
    m_object->GetEndCaptureEvent()->AddListener(&m_endListener);
    SetParamInfo(object.GetInfo());
    Refresh();
}

void CBaseParamViewer::Refresh()
{
    const float position = ValueToPosition(m_object->GetValue(), true);
    // A clamped position is never NaN, so this test does catch an unchanged position.
    if (position == m_position)
        return;
    m_position = position;
    m_positionChanged.Notify();
}

} // namespace Orvik::DataModel::Controls
