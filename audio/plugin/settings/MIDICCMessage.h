#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/events/WaitFreeEventProvider.h"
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

// The last control change an effect received, written on the host's MIDI thread and read on others: each
// value is an atomic int, and every change (a forced one too) also counts up the change count, which readers
// on another thread poll instead of listening. The change event is thread-safe, so a listener may come and go
// on any thread; it runs on the writing thread. The writer takes no lock; a listener added while a change is
// being made may miss that one change.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;
    ~CMIDICCMessage() override = default;

    int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
    int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
    int GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void SetMessage(const IConstMIDICCMessage& message, bool force) override;

    // Counts the changes (wrapping around); a reader that saw another count than before has a change to
    // tell. Raised after the values are stored.
    unsigned GetChangeCount() const { return m_changeCount.load(std::memory_order_acquire); }

private:
    // Remembers whether anyone ever listened, so that the audio thread's writes skip the notification until
    // then.
    class CChangedEvent : public System::CWaitFreeEventProvider
    {
    public:
        void AddListener(Core::ICommand* listener) override
        {
            m_heard.store(true);
            System::CWaitFreeEventProvider::AddListener(listener);
        }
        void AddListenerRef(Core::ICommand* listener) override { AddListener(listener); }
        bool IsHeard() const { return m_heard.load(); }

    private:
        std::atomic<bool> m_heard{false};
    };

    void Changed();

    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<int> m_value{0};
    std::atomic<unsigned> m_changeCount{0};
    CChangedEvent m_changed;
};

// Shows a message owned by another thread: it notes the source's changes and turns them into its own
// notification on the timer provider's thread, at most once per refresh period (50 ms at first). The values
// are read from the source when asked. A CMIDICCMessage source is polled through its change count at each
// tick, so the proxy never joins the source's listeners on the audio thread's side; any other source is
// listened to through its change event, which must then be thread-safe. Borrows the source and the timer
// provider, and must be destroyed before either.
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
    int GetRefreshTime() const override { return m_refreshTime.load(); }

private:
    void OnSourceChanged();
    void OnTimer();

    Core::CEventProvider m_changed;
    // Set on the source's thread, cleared on the timer's: a change racing a tick is at worst notified once
    // more.
    std::atomic<bool> m_sourceChanged{false};
    IConstMIDICCMessage* m_source;
    System::ITimerProvider* m_timerProvider;
    // The polled source, or null when the proxy listens instead; only the timer's thread reads the count
    // seen.
    const CMIDICCMessage* m_polled = nullptr;
    unsigned m_seenCount = 0;
    Core::ICommand* m_listener = nullptr;
    Core::ICommand* m_timer = nullptr;
    std::atomic<int> m_refreshTime{50};
};

} // namespace Orvik::Audio::Plugin
