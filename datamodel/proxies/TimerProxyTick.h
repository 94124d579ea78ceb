#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"
#include "datamodel/proxies/CaptureObjectProxy.h"

#include <algorithm>
#include <atomic>

namespace Orvik::DataModel::Objects
{

// What the timer proxies share: the source's change and gesture events, on whatever thread they fire, only
// raise flags; the timer tick, on the timer provider's thread, turns them into the proxy's own events. A
// gesture that begins is announced before the value it carries, one that ends after its last value; one that
// begins and ends within a period is not announced. The proxy applies a pending change in UpdateValue. A
// derived proxy calls Listen and Start when built and, in its destructor, StopListening and StopTimer before
// it tears down anything the tick reads. The timer provider must outlive the proxy.
class CTimerProxyTick : public virtual Core::IRefreshTime, public virtual IProxyValueUpdate
{
public:
    // A derived proxy has stopped the timer and its listeners by now; this only releases what is left.
    ~CTimerProxyTick() override
    {
        if (m_timerCommand)
            StopTimer();
        delete m_changedListener;
        delete m_beginListener;
        delete m_endListener;
    }

    // Registers the tick anew with the period, also when it is unchanged; a period below 1 ms counts as 1.
    void SetRefreshTime(int milliseconds) override
    {
        const int period = std::max(milliseconds, 1);
        m_timerProvider->RemoveTimer(m_timerCommand, true);
        m_timerCommand = new Core::TCommand<CTimerProxyTick>(this, &CTimerProxyTick::OnTimer);
        m_timerProvider->AddTimer(period, m_timerCommand);
        m_refreshTime = period;
    }

    int GetRefreshTime() const override { return m_refreshTime; }

    // While paused the tick notifies nothing and keeps what is pending for the first tick after resuming.
    bool IsPaused() const { return !m_running.load(); }
    void SetPaused(bool paused) { m_running.store(!paused); }

protected:
    explicit CTimerProxyTick(System::ITimerProvider* timerProvider)
        : m_timerProvider(timerProvider),
          m_changedListener(new Core::TCommand<CTimerProxyTick>(this, &CTimerProxyTick::OnSourceChanged)),
          m_beginListener(new Core::TCommand<CTimerProxyTick>(this, &CTimerProxyTick::OnSourceBeginCapture)),
          m_endListener(new Core::TCommand<CTimerProxyTick>(this, &CTimerProxyTick::OnSourceEndCapture))
    {
    }

    CTimerProxyTick(const CTimerProxyTick&) = delete;
    CTimerProxyTick& operator=(const CTimerProxyTick&) = delete;

    // Listens to the source's events with the listener commands, which stay owned here.
    void Listen(Core::IEventProvider* changed, Core::IEventProvider* beginCapture,
                Core::IEventProvider* endCapture)
    {
        beginCapture->AddListener(m_beginListener);
        endCapture->AddListener(m_endListener);
        changed->AddListener(m_changedListener);
    }

    // Stops listening to the events given to Listen, destroying the listener commands.
    void StopListening(Core::IEventProvider* changed, Core::IEventProvider* beginCapture,
                       Core::IEventProvider* endCapture)
    {
        beginCapture->RemoveListenerRef(m_beginListener, true);
        endCapture->RemoveListenerRef(m_endListener, true);
        changed->RemoveListenerRef(m_changedListener, true);
    }

    // Takes the source's gesture state as the proxy's own and starts the tick at the first period.
    void Start(bool capturing)
    {
        m_capturing.store(capturing);
        m_sourceCapturing.store(capturing);
        SetRefreshTime(kInitialRefreshTime);
    }

    // Removes and destroys the tick; no tick runs once it returns.
    void StopTimer() { m_timerProvider->RemoveTimer(m_timerCommand, true); }

    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_sourceCapturing{false};
    std::atomic<bool> m_valueDirty{false};

private:
    static constexpr int kInitialRefreshTime = 50;

    void OnTimer()
    {
        if (!m_running.load())
            return;
        const bool wasCapturing = m_capturing.load();
        const bool capturing = m_sourceCapturing.load();
        m_capturing.store(capturing);
        if (wasCapturing == capturing)
        {
            UpdateValue();
            return;
        }
        if (capturing)
            m_beginCapture.Notify();
        UpdateValue();
        if (!m_capturing.load())
            m_endCapture.Notify();
    }

    void OnSourceChanged() { m_valueDirty.store(true); }
    void OnSourceBeginCapture() { m_sourceCapturing.store(true); }
    void OnSourceEndCapture() { m_sourceCapturing.store(false); }

    System::ITimerProvider* m_timerProvider;
    Core::ICommand* m_timerCommand = nullptr;
    Core::ICommand* m_changedListener;
    Core::ICommand* m_beginListener;
    Core::ICommand* m_endListener;
    std::atomic<bool> m_running{true};
    int m_refreshTime = 0;
};

} // namespace Orvik::DataModel::Objects
