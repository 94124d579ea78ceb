#pragma once

#include "core/events/EventProvider.h"

namespace Orvik::Core
{

// The observable side of an edit gesture.
class IConstCapture
{
public:
    // The events fired after a gesture began and after it ended; never null, living as long as the object.
    virtual IEventProvider* GetBeginCaptureEvent() = 0;
    virtual IEventProvider* GetEndCaptureEvent() = 0;
    // True from BeginCapture to the matching EndCapture, inside their listeners included.
    virtual bool IsCapturing() const = 0;
    virtual ~IConstCapture() = default;
};

// An edit gesture that can be begun and ended.
class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};

// A stored gesture state. Gestures do not nest: a second BeginCapture is ignored and the first EndCapture
// ends the gesture. The state changes before the event fires. Destroying a capturing object fires nothing.
class CCapture : public virtual ICapture
{
public:
    IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    CEventProvider m_beginCapture;
    CEventProvider m_endCapture;
    bool m_capturing = false;
};

} // namespace Orvik::Core
