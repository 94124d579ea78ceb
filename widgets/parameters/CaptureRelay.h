#pragma once

#include "core/events/EventProvider.h"
#include "core/values/Capture.h"
#include "core/values/Update.h"
#include "core/values/Value.h"

namespace Orvik::DataModel::Controls
{

// Follows the value-changed, begin-capture and end-capture events of one capture object for a viewer: a new
// value runs the viewer's update, a gesture re-fires the viewer's own begin and end events. The object
// followed must outlive the relay or be replaced by Follow first. User-interface thread only.
class CCaptureRelay
{
public:
    CCaptureRelay(Core::IUpdate& update, const Core::INotify& beginCapture, const Core::INotify& endCapture);
    ~CCaptureRelay();

    CCaptureRelay(const CCaptureRelay&) = delete;
    CCaptureRelay& operator=(const CCaptureRelay&) = delete;

    // Leaves the object followed so far and listens to this one (both sides of one capture object).
    void Follow(Core::IValueChangedEventProvider& value, Core::IConstCapture& capture);

private:
    void Leave();

    Core::TCommand<Core::IUpdate> m_valueListener;
    Core::TConstCommand<Core::INotify> m_beginListener;
    Core::TConstCommand<Core::INotify> m_endListener;
    Core::IEventProvider* m_valueEvent = nullptr;
    Core::IEventProvider* m_beginEvent = nullptr;
    Core::IEventProvider* m_endEvent = nullptr;
};

} // namespace Orvik::DataModel::Controls
