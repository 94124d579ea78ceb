/*
 * Listens to one capture object's value and gesture events and forwards them to the update and
 * notifiers given at construction. Follow switches that subscription; Leave and the destructor
 * drop it.
 */
#include "widgets/parameters/CaptureRelay.h"

namespace Orvik::DataModel::Controls
{

CCaptureRelay::CCaptureRelay(Core::IUpdate& update, const Core::INotify& beginCapture,
                             const Core::INotify& endCapture)
    : m_valueListener(&update, &Core::IUpdate::Update),
      m_beginListener(&beginCapture, &Core::INotify::Notify),
      m_endListener(&endCapture, &Core::INotify::Notify)
{
}

CCaptureRelay::~CCaptureRelay()
{
    Leave();
}

void CCaptureRelay::Follow(Core::IValueChangedEventProvider& value, Core::IConstCapture& capture)
{
    // Leaving first means a second Follow moves the listeners instead of adding them twice.
    Leave();
    m_valueEvent = value.GetValueChangedEvent();
    m_beginEvent = capture.GetBeginCaptureEvent();
    m_endEvent = capture.GetEndCaptureEvent();
    m_valueEvent->AddListener(&m_valueListener);
    m_beginEvent->AddListener(&m_beginListener);
    m_endEvent->AddListener(&m_endListener);
}

void CCaptureRelay::Leave()
{
    // The three event pointers are set and cleared together, so a null value event means nothing
    // is followed.
    if (!m_valueEvent)
        return;
    m_valueEvent->RemoveListener(&m_valueListener);
    m_beginEvent->RemoveListener(&m_beginListener);
    m_endEvent->RemoveListener(&m_endListener);
    m_valueEvent = m_beginEvent = m_endEvent = nullptr;
}

} // namespace Orvik::DataModel::Controls
