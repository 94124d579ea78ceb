#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Capture.h"

namespace Orvik::DataModel::Objects
{

// One input of a value-at-position parameter: the observed object (not owned, may be null), its gesture
// flag and the listeners kept on it. A change of the input's value notifies the parameter's value-changed
// event; the parameter's gesture begins with the first input gesture and ends with the last one.
template <class Source> class TEvaluatorInput
{
public:
    // The parameter whose gesture state the flags make up, and its three events; all outlive the input.
    TEvaluatorInput(const Core::IConstCapture* owner, Core::CEventProvider* valueChanged,
                    Core::CEventProvider* beginCapture, Core::CEventProvider* endCapture)
        : m_owner(owner), m_beginCapture(beginCapture), m_endCapture(endCapture),
          m_valueListener(valueChanged, &Core::CEventProvider::Notify)
    {
    }
    ~TEvaluatorInput() { Connect(nullptr); }

    TEvaluatorInput(const TEvaluatorInput&) = delete;
    TEvaluatorInput& operator=(const TEvaluatorInput&) = delete;

    Source* Get() const { return m_source; }
    bool IsCapturing() const { return m_capturing; }

    // Moves the listeners from the current object, if any, to the given one. Notifies nothing and leaves the
    // gesture flag as it is.
    void Connect(Source* source)
    {
        if (m_source)
        {
            m_source->GetValueChangedEvent()->RemoveListener(&m_valueListener);
            m_source->GetBeginCaptureEvent()->RemoveListenerRef(m_beginListener, true);
            m_source->GetEndCaptureEvent()->RemoveListenerRef(m_endListener, true);
        }
        m_source = source;
        if (!m_source)
            return;
        m_source->GetValueChangedEvent()->AddListener(&m_valueListener);
        m_beginListener = new Core::TCommand<TEvaluatorInput>(this, &TEvaluatorInput::OnBeginCapture);
        m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
        m_endListener = new Core::TCommand<TEvaluatorInput>(this, &TEvaluatorInput::OnEndCapture);
        m_source->GetEndCaptureEvent()->AddListener(m_endListener);
    }

private:
    void OnBeginCapture()
    {
        const bool was = m_owner->IsCapturing();
        m_capturing = true;
        if (!was)
            m_beginCapture->Notify();
    }

    void OnEndCapture()
    {
        const bool was = m_owner->IsCapturing();
        m_capturing = false;
        if (was && !m_owner->IsCapturing())
            m_endCapture->Notify();
    }

    const Core::IConstCapture* m_owner;
    Core::CEventProvider* m_beginCapture;
    Core::CEventProvider* m_endCapture;
    Core::TConstCommand<Core::CEventProvider> m_valueListener;
    Source* m_source = nullptr;
    bool m_capturing = false;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
};

} // namespace Orvik::DataModel::Objects
