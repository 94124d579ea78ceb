#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Enable.h"
#include "datamodel/links/DisconnectAndPause.h"

namespace Orvik::DataModel
{

// The one-way link: watches a source capture object (Src, a TIConstCaptureObject) and pushes its value and
// its edit gestures into a destination (Dst, a TICaptureObject). It never owns its ends and does not watch
// their lifetime: whoever destroys an end first disconnects the link. A link starts disabled; with the
// modify trigger set it transfers only because the source value changed. Single-threaded: the source's
// events, the link and the destination share one thread. A transfer reached through the link's own
// notifications more than kMaxNestedTransfers deep is dropped, so links forming a cycle always settle.
template <class Src, class Dst>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    static constexpr int kMaxNestedTransfers = 32;

    // Binds both ends without transferring anything (the link starts disabled). During construction and
    // destruction the hooks of this class run, not a derived class's overrides.
    TBaseCaptureObjectLink(Src* source, Dst* destination)
    {
        SetSource(source);
        m_destination = destination;
        OnDestinationChanged();
        if (!m_triggerOnModify && m_destination)
            OnSourceValueChanged();
    }

    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    // Detaches from the source and deactivates; the ends are not released.
    ~TBaseCaptureObjectLink() override
    {
        SetSource(nullptr);
        SetActive(false);
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }

    // A different state activates or deactivates the link, then notifies. Activating forwards a gesture
    // running at the source and, without the modify trigger, transfers; deactivating closes a forwarded
    // gesture.
    void Enable(bool on) override
    {
        if (on == m_enabled)
            return;
        SetActive(on);
        m_enableChanged.Notify();
    }

    // Pausing only sets the flag; resuming an enabled link deactivates and reactivates it, so the
    // destination catches up with the source's gesture and value. Never notifies.
    void Pause(bool paused) override
    {
        if (paused == m_paused)
            return;
        m_paused = paused;
        if (!paused && m_enabled)
        {
            SetActive(false);
            SetActive(true);
        }
    }

    // Ends a gesture forwarded to the destination, then drops both ends and the listeners. The enabled
    // state survives.
    void Disconnect() override
    {
        EndForwardedGesture();
        m_destination = nullptr;
        OnDestinationChanged();
        SetSource(nullptr);
    }

    // Moves the listeners to the new source (null allowed). An enabled link is deactivated and reactivated
    // around the exchange, which notifies the enable-changed event twice.
    void SetSource(Src* source)
    {
        const bool wasEnabled = m_enabled;
        Enable(false);
        if (m_source)
        {
            m_source->GetValueChangedEvent()->RemoveListener(&m_valueChangedListener);
            m_source->GetBeginCaptureEvent()->RemoveListener(&m_beginCaptureListener);
            m_source->GetEndCaptureEvent()->RemoveListener(&m_endCaptureListener);
        }
        m_source = source;
        if (m_source)
        {
            m_source->GetValueChangedEvent()->AddListener(&m_valueChangedListener);
            m_source->GetBeginCaptureEvent()->AddListener(&m_beginCaptureListener);
            m_source->GetEndCaptureEvent()->AddListener(&m_endCaptureListener);
        }
        OnSourceChanged();
        Enable(wasEnabled);
    }

    // Replaces the destination (null allowed) and, without the modify trigger, transfers to it. A gesture
    // forwarded to the previous destination is ended there first.
    void SetDestination(Dst* destination)
    {
        if (destination != m_destination)
            EndForwardedGesture();
        m_destination = destination;
        OnDestinationChanged();
        if (!m_triggerOnModify && m_destination)
            OnSourceValueChanged();
    }

    // Stores the flag and does nothing else.
    void SetTriggerOnModify(bool onModifyOnly) { m_triggerOnModify = onModifyOnly; }

    bool IsPaused() const { return m_paused; }
    Src* GetSource() const { return m_source; }
    Dst* GetDestination() const { return m_destination; }

protected:
    // Passes the source's value on; called only when the link is enabled and not paused, except by a
    // derived class's option setters.
    virtual void Transfer() = 0;

    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnSourceChanged() {}
    virtual void OnDestinationChanged() {}

    virtual void OnSourceBeginCapture()
    {
        if (m_paused || !m_enabled || !m_destination)
            return;
        m_captureForwarded = true;
        m_destination->BeginCapture();
    }

    virtual void OnSourceValueChanged()
    {
        if (m_paused || !m_enabled || m_transferDepth >= kMaxNestedTransfers)
            return;
        ++m_transferDepth;
        Transfer();
        --m_transferDepth;
    }

    virtual void OnSourceEndCapture()
    {
        if (m_paused || !m_enabled || !m_destination)
            return;
        m_captureForwarded = false;
        m_destination->EndCapture();
    }

    Src* m_source = nullptr;
    Dst* m_destination = nullptr;
    bool m_triggerOnModify = false;
    // True between a begin-capture passed on to the destination and the matching end.
    bool m_captureForwarded = false;

private:
    void SetActive(bool on)
    {
        if (!m_source)
        {
            m_enabled = on;
            return;
        }
        if (on)
        {
            if (m_enabled)
                return;
            m_enabled = true;
            if (m_source->IsCapturing())
                OnSourceBeginCapture();
            OnActivate();
            if (!m_triggerOnModify)
                OnSourceValueChanged();
            return;
        }
        if (m_captureForwarded)
            OnSourceEndCapture();
        OnDeactivate();
        m_enabled = false;
    }

    void EndForwardedGesture()
    {
        if (!m_captureForwarded || !m_destination)
            return;
        m_captureForwarded = false;
        m_destination->EndCapture();
    }

    Core::TCommand<TBaseCaptureObjectLink> m_valueChangedListener{
        this, &TBaseCaptureObjectLink::OnSourceValueChanged};
    Core::TCommand<TBaseCaptureObjectLink> m_beginCaptureListener{
        this, &TBaseCaptureObjectLink::OnSourceBeginCapture};
    Core::TCommand<TBaseCaptureObjectLink> m_endCaptureListener{this,
                                                                &TBaseCaptureObjectLink::OnSourceEndCapture};
    bool m_enabled = false;
    bool m_paused = false;
    int m_transferDepth = 0;
    Core::CEventProvider m_enableChanged;
};

// The link that copies the source's value into the destination as it is (a curve object keeps its own
// clone, a string object its own copy).
template <class Src, class Dst> class TCaptureObjectLink : public TBaseCaptureObjectLink<Src, Dst>
{
public:
    TCaptureObjectLink(Src* source, Dst* destination) : TBaseCaptureObjectLink<Src, Dst>(source, destination)
    {
    }
    ~TCaptureObjectLink() override = default;

protected:
    void Transfer() override
    {
        if (this->m_source && this->m_destination)
            this->m_destination->SetValue(this->m_source->GetValue());
    }
};

} // namespace Orvik::DataModel
