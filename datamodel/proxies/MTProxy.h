#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/LivenessToken.h"
#include "core/threads/ThreadInvoker.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/proxies/ProxyThread.h"

#include <atomic>
#include <cassert>

namespace Orvik::DataModel
{

// A read-only capture object of one thread's model (the proxy thread) that stands for a source capture object
// of another thread's model (the source thread). It keeps its own copy of the value (in a Slot) and of the
// gesture state, changed and announced only on the proxy thread. Its listeners on the source run on the
// source thread: they store what changed and post an update to the proxy thread; an update that runs after
// the proxy was destroyed does nothing. GetInfo hands out the source's own description, unsynchronised. Build
// and use the proxy on the proxy thread; the constructor and the destructor wait for the source thread to
// attach and detach the listeners, so the source thread must never wait for the proxy thread while the proxy
// thread waits for it. The source must outlive the proxy and fire its events on the source thread.
//
// V is the type GetValue answers. The Slot holds the shown value and the source's pending one:
//   V Get() const                proxy thread: the shown value;
//   void Connect(V value)        source thread, while the proxy thread waits: shows the source's value;
//   bool Store(V value)          source thread: keeps the source's new value; answers whether to post an
//   update; bool Take()                  proxy thread: shows the pending value; answers whether the shown one
//   changed.
template <class C, class Info, class V, class Slot>
class TConstMTProxy : public virtual TIConstCaptureObjectProxy<C>
{
public:
    // Returns connected, showing the source's value and gesture state.
    TConstMTProxy(C* source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker* sourceInvoker)
        : m_proxyInvoker(proxyInvoker), m_sourceInvoker(sourceInvoker), m_source(source),
          m_updateCommand(this, &TConstMTProxy::UpdateValue),
          m_captureStateCommand(this, &TConstMTProxy::UpdateCaptureState)
    {
        assert(IsInvokerThread(m_proxyInvoker));
        m_sourceInvoker->Invoke(new Core::TCommand<TConstMTProxy>(this, &TConstMTProxy::ConnectSource), true);
    }

    // Detaches from the source on the source thread; an open gesture stays open on the source.
    ~TConstMTProxy() override
    {
        m_liveness.Revoke();
        m_sourceInvoker->Invoke(new Core::TCommand<TConstMTProxy>(this, &TConstMTProxy::DisconnectSource),
                                true);
    }

    TConstMTProxy(const TConstMTProxy&) = delete;
    TConstMTProxy& operator=(const TConstMTProxy&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    V GetValue() const override { return m_value.Get(); }
    Info& GetInfo() override { return m_source->GetInfo(); }
    const Info& GetInfo() const override { return m_source->GetInfo(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }

    // Proxy thread: shows the source's latest value when it changed, and notifies.
    void UpdateValue() override
    {
        if (m_value.Take())
            m_valueChanged.Notify();
    }

protected:
    // Source thread.
    void ConnectSource()
    {
        m_beginListener = new Core::TCommand<TConstMTProxy>(this, &TConstMTProxy::OnSourceBeginCapture);
        m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
        m_endListener = new Core::TCommand<TConstMTProxy>(this, &TConstMTProxy::OnSourceEndCapture);
        m_source->GetEndCaptureEvent()->AddListener(m_endListener);
        m_valueListener = new Core::TCommand<TConstMTProxy>(this, &TConstMTProxy::OnSourceValueChanged);
        m_source->GetValueChangedEvent()->AddListener(m_valueListener);
        m_value.Connect(m_source->GetValue());
        const bool capturing = m_source->IsCapturing();
        m_capturing.store(capturing, std::memory_order_relaxed);
        m_pendingCapturing.store(capturing, std::memory_order_relaxed);
    }

    // Source thread: once it returned, no listener of the proxy runs or can start.
    void DisconnectSource()
    {
        m_source->GetBeginCaptureEvent()->RemoveListenerRef(m_beginListener, true);
        m_source->GetEndCaptureEvent()->RemoveListenerRef(m_endListener, true);
        m_source->GetValueChangedEvent()->RemoveListenerRef(m_valueListener, true);
    }

    // Source thread.
    void OnSourceValueChanged()
    {
        if (m_value.Store(m_source->GetValue()))
            Post(m_updateCommand);
    }

    // The gesture state follows the value's rule: posted when no update is queued, and the update clears
    // the mark before it reads the state.
    void OnSourceBeginCapture() { StoreCaptureState(true); }
    void OnSourceEndCapture() { StoreCaptureState(false); }

    void StoreCaptureState(bool capturing)
    {
        m_pendingCapturing.store(capturing, std::memory_order_relaxed);
        if (!m_captureStateQueued.exchange(true, std::memory_order_acq_rel))
            Post(m_captureStateCommand);
    }

    // Proxy thread.
    void UpdateCaptureState()
    {
        m_captureStateQueued.exchange(false, std::memory_order_acq_rel);
        const bool capturing = m_pendingCapturing.load(std::memory_order_relaxed);
        if (capturing == m_capturing.load(std::memory_order_relaxed))
            return;
        m_capturing.store(capturing, std::memory_order_relaxed);
        if (capturing)
            m_beginCapture.Notify();
        else
            m_endCapture.Notify();
    }

    // Queues a run of the command on the proxy thread that does nothing once the proxy is gone.
    void Post(const Core::TCommand<TConstMTProxy>& command)
    {
        m_proxyInvoker->InvokeAsync(new System::TGuardedCommand<Core::TCommand<TConstMTProxy>>(
                                        System::CLivenessWatch(m_liveness), command),
                                    true);
    }

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    System::IThreadInvoker* m_proxyInvoker;
    System::IThreadInvoker* m_sourceInvoker;
    Slot m_value;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_pendingCapturing{false};
    std::atomic<bool> m_captureStateQueued{false};
    C* m_source;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    Core::TCommand<TConstMTProxy> m_updateCommand;
    Core::TCommand<TConstMTProxy> m_captureStateCommand;
    System::CLivenessToken m_liveness;
};

// The settable form: BeginCapture and EndCapture change and announce the proxy's own gesture state at once
// and run the same call on the source, waiting on the proxy thread until the source thread has run it; they
// are forwarded also when the proxy is already in that state. SetValue is the derived proxy's.
template <class M, class C, class Info, class V, class Slot>
class TMTProxy : public virtual TICaptureObjectProxy<C, M>, public TConstMTProxy<C, Info, V, Slot>
{
    using Base = TConstMTProxy<C, Info, V, Slot>;

public:
    TMTProxy(M* source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker* sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker), m_settableSource(source)
    {
    }
    ~TMTProxy() override = default;

    void BeginCapture() override
    {
        const bool was = this->m_capturing.exchange(true, std::memory_order_relaxed);
        this->m_sourceInvoker->Invoke(
            new Core::TCommand<Core::ICapture>(m_settableSource, &Core::ICapture::BeginCapture), true);
        if (!was)
            this->m_beginCapture.Notify();
    }

    void EndCapture() override
    {
        const bool was = this->m_capturing.exchange(false, std::memory_order_relaxed);
        this->m_sourceInvoker->Invoke(
            new Core::TCommand<Core::ICapture>(m_settableSource, &Core::ICapture::EndCapture), true);
        if (was)
            this->m_endCapture.Notify();
    }

protected:
    // Runs the source's SetValue on the source thread and waits for it.
    void SetSourceValue(V value)
    {
        using CSet = Core::TArgCommand<Core::TIValue<V>, V>;
        this->m_sourceInvoker->Invoke(
            new Core::TArgCommandWrapper<CSet>(CSet(m_settableSource, &Core::TIValue<V>::SetValue), value),
            true);
    }

private:
    M* m_settableSource;
};

} // namespace Orvik::DataModel
