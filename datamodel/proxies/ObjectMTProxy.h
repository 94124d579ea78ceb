#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/LivenessToken.h"
#include "core/threads/ThreadInvoker.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/proxies/ProxyThread.h"

#include <atomic>
#include <cassert>

namespace Orvik::DataModel
{

// The multi-thread proxy of a curve or surface (Fn: the function interface), built and used like
// TConstCaptureValueMTProxy. It owns a copy of the source's function, replaced on the proxy thread. On the
// source thread every change of the source is copied into one pending slot; at most one update is queued at
// a time, and it takes the newest copy, the older ones being destroyed unseen.
template <class C, class Info, class Fn>
class TConstObjectMTProxy : public virtual TIConstCaptureObjectProxy<C>
{
public:
    // Returns connected, showing a copy of the source's function and its gesture state.
    TConstObjectMTProxy(C* source, System::IThreadInvoker* proxyInvoker,
                        System::IThreadInvoker* sourceInvoker)
        : m_proxyInvoker(proxyInvoker), m_sourceInvoker(sourceInvoker), m_source(source),
          m_updateCommand(this, &TConstObjectMTProxy::UpdateValue),
          m_captureStateCommand(this, &TConstObjectMTProxy::UpdateCaptureState)
    {
        assert(IsInvokerThread(m_proxyInvoker));
        m_sourceInvoker->Invoke(
            new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::ConnectSource), true);
    }

    // Detaches from the source on the source thread; an open gesture stays open on the source.
    ~TConstObjectMTProxy() override
    {
        m_liveness.Revoke();
        m_sourceInvoker->Invoke(
            new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::DisconnectSource), true);
        delete m_current;
        Core::CAutoLock lock(&m_pendingLock);
        delete m_pending;
    }

    TConstObjectMTProxy(const TConstObjectMTProxy&) = delete;
    TConstObjectMTProxy& operator=(const TConstObjectMTProxy&) = delete;

    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    // The proxy's copy, valid until the next UpdateValue or SetValue.
    const Fn& GetValue() const override { return *m_current; }
    Info& GetInfo() override { return m_source->GetInfo(); }
    const Info& GetInfo() const override { return m_source->GetInfo(); }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }

    // Proxy thread: shows the newest pending copy, if any, and notifies.
    void UpdateValue() override
    {
        Fn* fresh;
        {
            Core::CAutoLock lock(&m_pendingLock);
            fresh = m_pending;
            m_pending = nullptr;
        }
        if (!fresh)
            return;
        delete m_current;
        m_current = fresh;
        m_valueChanged.Notify();
    }

protected:
    // Source thread.
    void ConnectSource()
    {
        m_beginListener =
            new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::OnSourceBeginCapture);
        m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
        m_endListener =
            new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::OnSourceEndCapture);
        m_source->GetEndCaptureEvent()->AddListener(m_endListener);
        m_valueListener =
            new Core::TCommand<TConstObjectMTProxy>(this, &TConstObjectMTProxy::OnSourceValueChanged);
        m_source->GetValueChangedEvent()->AddListener(m_valueListener);
        m_current = m_source->GetValue().Clone();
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
        Fn* copy = m_source->GetValue().Clone();
        Fn* older;
        {
            Core::CAutoLock lock(&m_pendingLock);
            older = m_pending;
            m_pending = copy;
        }
        delete older;
        if (!older)
            Post(m_updateCommand);
    }

    void OnSourceBeginCapture()
    {
        m_pendingCapturing.store(true, std::memory_order_relaxed);
        if (!m_capturing.load(std::memory_order_relaxed))
            Post(m_captureStateCommand);
    }

    void OnSourceEndCapture()
    {
        m_pendingCapturing.store(false, std::memory_order_relaxed);
        if (m_capturing.load(std::memory_order_relaxed))
            Post(m_captureStateCommand);
    }

    // Proxy thread.
    void UpdateCaptureState()
    {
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
    void Post(const Core::TCommand<TConstObjectMTProxy>& command)
    {
        m_proxyInvoker->InvokeAsync(new System::TGuardedCommand<Core::TCommand<TConstObjectMTProxy>>(
                                        System::CLivenessWatch(m_liveness), command),
                                    true);
    }

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    System::IThreadInvoker* m_proxyInvoker;
    System::IThreadInvoker* m_sourceInvoker;
    System::CCriticalSection m_pendingLock;
    Fn* m_current = nullptr;
    Fn* m_pending = nullptr;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_pendingCapturing{false};
    C* m_source;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    Core::TCommand<TConstObjectMTProxy> m_updateCommand;
    Core::TCommand<TConstObjectMTProxy> m_captureStateCommand;
    System::CLivenessToken m_liveness;
};

// The settable form. SetValue shows a copy of the given function at once without notifying, and runs the
// source's SetValue on the source thread, waiting for it; the notification follows when the source's own
// change comes back. Gestures are forwarded as in TCaptureValueMTProxy.
template <class M, class C, class Info, class Fn>
class TObjectMTProxy : public virtual TICaptureObjectProxy<C, M>, public TConstObjectMTProxy<C, Info, Fn>
{
    using Base = TConstObjectMTProxy<C, Info, Fn>;

public:
    TObjectMTProxy(M* source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker* sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker), m_settableSource(source)
    {
    }
    ~TObjectMTProxy() override = default;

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

    // The function may be the proxy's own current copy: the previous copy is destroyed only after the source
    // has taken the function.
    void SetValue(const Fn& function) override
    {
        Fn* previous = this->m_current;
        this->m_current = function.Clone();
        using CSet = Core::TArgCommand<Core::TIValue<const Fn&>, const Fn&>;
        this->m_sourceInvoker->Invoke(
            new Core::TArgCommandWrapper<CSet>(CSet(m_settableSource, &Core::TIValue<const Fn&>::SetValue),
                                               function),
            true);
        delete previous;
    }

private:
    M* m_settableSource;
};

} // namespace Orvik::DataModel
