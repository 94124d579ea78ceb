/*
 * Keeps the last MIDI control change in three atomic ints, and a timer proxy reports it on another
 * thread. Each setter calls Changed only on a real change. Changed raises the change count and
 * notifies only once someone has listened. The proxy either polls that count or sets a flag from
 * the source's event, and each tick turns either into at most one notification.
 */
#include "audio/plugin/settings/MIDICCMessage.h"

namespace Orvik::Audio::Plugin
{

void CMIDICCMessage::Changed()
{
    // The increment comes after the relaxed stores, and its release pairs with GetChangeCount's
    // acquire. A poller that sees the new count therefore also sees those values.
    m_changeCount.fetch_add(1, std::memory_order_acq_rel);
    if (m_changed.IsHeard())
        m_changed.Notify();
}

void CMIDICCMessage::SetChannel(int channel)
{
    if (m_channel.exchange(channel, std::memory_order_relaxed) != channel)
        Changed();
}

void CMIDICCMessage::SetNumber(int number)
{
    if (m_number.exchange(number, std::memory_order_relaxed) != number)
        Changed();
}

void CMIDICCMessage::SetValue(int value)
{
    if (m_value.exchange(value, std::memory_order_relaxed) != value)
        Changed();
}

void CMIDICCMessage::SetMessage(const IConstMIDICCMessage& message, bool force)
{
    const int value = message.GetValue();
    const int channel = message.GetChannel();
    const int number = message.GetNumber();
    // With force, equal values still count as a change and fire.
    if (!force && number == GetNumber() && value == GetValue() && channel == GetChannel())
        return;
    m_value.store(value, std::memory_order_relaxed);
    m_number.store(number, std::memory_order_relaxed);
    m_channel.store(channel, std::memory_order_relaxed);
    Changed();
}

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage* source,
                                                             System::ITimerProvider* timerProvider)
    : m_source(source), m_timerProvider(timerProvider), m_polled(dynamic_cast<const CMIDICCMessage*>(source))
{
    if (m_polled)
    {
        // Starting from the current count means changes made before the proxy existed are not
        // reported.
        m_seenCount = m_polled->GetChangeCount();
    }
    else
    {
        m_listener = new Core::TCommand<CConstMIDICCMessageTimerProxy>(
            this, &CConstMIDICCMessageTimerProxy::OnSourceChanged);
        m_source->GetChangedEvent()->AddListener(m_listener);
    }
    m_timer =
        new Core::TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
    m_timerProvider->AddTimer(m_refreshTime, m_timer);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    // m_listener is set only for a source that is not polled, so a polled source is never touched
    // here.
    if (m_listener)
        m_source->GetChangedEvent()->RemoveListenerRef(m_listener, true);
    m_timerProvider->RemoveTimer(m_timer, true);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int milliseconds)
{
    m_refreshTime.store(milliseconds);
    // The old timer goes before the new one is added, so only one timer of this proxy runs.
    m_timerProvider->RemoveTimer(m_timer, true);
    m_timer =
        new Core::TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
    m_timerProvider->AddTimer(milliseconds, m_timer);
}

void CConstMIDICCMessageTimerProxy::OnSourceChanged()
{
    m_sourceChanged.store(true, std::memory_order_release);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    // The flag is cleared before it is checked, so a change arriving after this line is kept for
    // the next tick.
    bool changed = m_sourceChanged.exchange(false, std::memory_order_acq_rel);
    if (m_polled)
    {
        const unsigned count = m_polled->GetChangeCount();
        // With 7 seen and a count of 9, one notification fires and 9 becomes the seen count.
        changed = changed || count != m_seenCount;
        m_seenCount = count;
    }
    if (changed)
        m_changed.Notify();
}

} // namespace Orvik::Audio::Plugin
