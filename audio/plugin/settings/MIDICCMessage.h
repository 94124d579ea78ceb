#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{

// A received MIDI control change: channel (1 to 16), controller number and value (0 to 127).
class IConstMIDICCMessage
{
public:
    virtual int GetChannel() const = 0;
    virtual int GetNumber() const = 0;
    virtual int GetValue() const = 0;
    // Fired after the message changed (or was forced).
    virtual Core::IEventProvider* GetChangedEvent() = 0;
    virtual ~IConstMIDICCMessage() = default;
};

class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(int channel) = 0;
    virtual void SetNumber(int number) = 0;
    virtual void SetValue(int value) = 0;
    // Takes the other message's three values and fires once; without force, equal values do nothing.
    virtual void SetMessage(const IConstMIDICCMessage& message, bool force) = 0;
};

// The last control change an effect received. Written on the host's MIDI thread without a lock (each value is
// one 32-bit int) and with a plain event provider: other threads read it through a timer proxy.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;
    ~CMIDICCMessage() override = default;

    int GetChannel() const override { return m_channel; }
    int GetNumber() const override { return m_number; }
    int GetValue() const override { return m_value; }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void SetMessage(const IConstMIDICCMessage& message, bool force) override;

private:
    int m_channel = 0;
    int m_number = 0;
    int m_value = 0;
    Core::CEventProvider m_changed;
};

// Shows a message owned by another thread: it notes the source's changes and turns them into its own
// notification on the timer provider's thread, at most once per refresh period (50 ms at first). The values
// are read from the source when asked. Borrows the source and the timer provider, and must be destroyed
// before either.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
{
public:
    CConstMIDICCMessageTimerProxy(IConstMIDICCMessage* source, System::ITimerProvider* timerProvider);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    ~CConstMIDICCMessageTimerProxy() override;

    int GetChannel() const override { return m_source->GetChannel(); }
    int GetNumber() const override { return m_source->GetNumber(); }
    int GetValue() const override { return m_source->GetValue(); }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    // Replaces the timer by one of the new period.
    void SetRefreshTime(int milliseconds) override;
    int GetRefreshTime() const override { return m_refreshTime; }

private:
    void OnSourceChanged();
    void OnTimer();

    Core::CEventProvider m_changed;
    // Set on the source's thread, cleared on the timer's: a change racing a tick is at worst notified once
    // more.
    std::atomic<bool> m_sourceChanged{false};
    IConstMIDICCMessage* m_source;
    System::ITimerProvider* m_timerProvider;
    Core::ICommand* m_listener = nullptr;
    Core::ICommand* m_timer = nullptr;
    int m_refreshTime = 50;
};

} // namespace Orvik::Audio::Plugin
