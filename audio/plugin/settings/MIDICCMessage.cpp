#include "audio/plugin/settings/MIDICCMessage.h"

#include "audio/plugin/settings/StoreIfChanged.h"

namespace Orvik::Audio::Plugin
{

void CMIDICCMessage::SetChannel(int channel)
{
    if (StoreIfChanged(m_channel, channel))
        m_changed.Notify();
}

void CMIDICCMessage::SetNumber(int number)
{
    if (StoreIfChanged(m_number, number))
        m_changed.Notify();
}

void CMIDICCMessage::SetValue(int value)
{
    if (StoreIfChanged(m_value, value))
        m_changed.Notify();
}

void CMIDICCMessage::SetMessage(const IConstMIDICCMessage& message, bool force)
{
    const int value = message.GetValue();
    const int channel = message.GetChannel();
    const int number = message.GetNumber();
    if (!force && number == m_number && value == m_value && channel == m_channel)
        return;
    m_value = value;
    m_number = number;
    m_channel = channel;
    m_changed.Notify();
}

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage* source,
                                                             System::ITimerProvider* timerProvider)
    : m_source(source), m_timerProvider(timerProvider)
{
    m_listener = new Core::TCommand<CConstMIDICCMessageTimerProxy>(
        this, &CConstMIDICCMessageTimerProxy::OnSourceChanged);
    m_source->GetChangedEvent()->AddListener(m_listener);
    m_timer =
        new Core::TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
    m_timerProvider->AddTimer(m_refreshTime, m_timer);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    m_source->GetChangedEvent()->RemoveListenerRef(m_listener, true);
    m_timerProvider->RemoveTimer(m_timer, true);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int milliseconds)
{
    m_refreshTime = milliseconds;
    m_timerProvider->RemoveTimer(m_timer, true);
    m_timer =
        new Core::TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
    m_timerProvider->AddTimer(m_refreshTime, m_timer);
}

void CConstMIDICCMessageTimerProxy::OnSourceChanged()
{
    m_sourceChanged.store(true, std::memory_order_release);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    if (m_sourceChanged.exchange(false, std::memory_order_acq_rel))
        m_changed.Notify();
}

} // namespace Orvik::Audio::Plugin
