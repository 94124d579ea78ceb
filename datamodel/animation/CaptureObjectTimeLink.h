#pragma once

#include "core/events/Command.h"
#include "core/threads/TimerProvider.h"
#include "core/values/RefreshTime.h"
#include "datamodel/animation/TickClock.h"
#include "datamodel/links/CaptureObjectLink.h"
#include "platform/system/MachTime.h"

#include <cstdint>

namespace Orvik::DataModel
{

// A link that glides the destination from its present value to the source's over a fixed duration (250 ms
// by default) in steps driven by a timer, instead of copying at once. Each transfer restarts the glide from
// the destination's present value. A gesture of the source is begun on the destination at once and ended
// when the glide that follows the source's end finishes. Disabling or pausing stops new transfers, not a
// glide under way. The timer is registered for the link's whole life; the ticks, the source's events and
// the calls all come on the timer provider's thread. Derived classes prepare a glide and write its steps.
template <class Src, class Dst>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<Src, Dst>, public virtual Core::IRefreshTime
{
public:
    // The timer provider must outlive the link. A null clock measures with the Mach clock.
    TCaptureObjectTimeLink(System::ITimerProvider* timerProvider, Src* source, Dst* destination,
                           const ITickClock* clock = nullptr)
        : TBaseCaptureObjectLink<Src, Dst>(source, destination), m_timerProvider(timerProvider),
          m_clock(clock ? clock : CMachTickClock::GetInstance())
    {
        mach_timebase_info(&m_timeBase);
        Core::ICommand* command = &m_timerCommand;
        m_timerProvider->RemoveTimer(command, false);
        m_timerProvider->AddTimer(m_refreshTime, &m_timerCommand);
    }

    ~TCaptureObjectTimeLink() override
    {
        Core::ICommand* command = &m_timerCommand;
        m_timerProvider->RemoveTimer(command, false);
    }

    // A period below 1 ms counts as 1 ms; only a different period registers the timer anew.
    void SetRefreshTime(int milliseconds) override
    {
        if (milliseconds < 1)
            milliseconds = 1;
        if (milliseconds == m_refreshTime)
            return;
        m_refreshTime = milliseconds;
        Core::ICommand* command = &m_timerCommand;
        m_timerProvider->RemoveTimer(command, false);
        m_timerProvider->AddTimer(m_refreshTime, &m_timerCommand);
    }

    int GetRefreshTime() const override { return m_refreshTime; }

    // 0 or less copies at once, without waiting for a tick.
    virtual void SetDuration(int milliseconds) { m_duration = milliseconds; }

    // True only while a glide step writes the destination, so observers can tell the link's own writes.
    bool IsInterpolating() const { return m_interpolating; }
    bool IsGliding() const { return m_gliding; }

protected:
    // Captures the start and the target of a glide; false when there is nothing to glide.
    virtual bool PrepareGlide() = 0;
    // Writes the step at fraction (0 to 1) of the glide; false when the glide can stop.
    virtual bool Interpolate(double fraction) = 0;

    // Starts a glide (and finishes it at once with no duration).
    void Transfer() override
    {
        m_startTicks = m_clock->GetTicks();
        m_gliding = PrepareGlide();
        if (m_duration <= 0.0)
            OnTimer();
    }

    void OnSourceBeginCapture() override
    {
        if (this->IsEnabled() && !this->IsPaused() && this->m_destination)
        {
            this->m_captureForwarded = true;
            this->m_destination->BeginCapture();
        }
        m_endCapturePending = false;
    }

    // The destination's gesture ends when the current glide, or the next one, finishes.
    void OnSourceEndCapture() override { m_endCapturePending = true; }

private:
    void OnTimer()
    {
        if (!m_gliding)
            return;
        const uint64_t elapsed = m_clock->GetTicks() - m_startTicks;
        double fraction = 1.0;
        if (m_duration > 0.0)
        {
            fraction =
                static_cast<double>(elapsed) * m_timeBase.numer / (m_timeBase.denom * 1000000.0) / m_duration;
        }
        if (fraction >= 1.0)
            fraction = 1.0;
        if (fraction <= 0.0)
            fraction = 0.0;
        m_interpolating = true;
        const bool more = Interpolate(fraction);
        m_interpolating = false;
        if (fraction != 1.0 && more)
            return;
        m_gliding = false;
        if (m_endCapturePending)
        {
            this->m_captureForwarded = false;
            if (this->m_destination)
                this->m_destination->EndCapture();
            m_endCapturePending = false;
        }
    }

    // The stopwatch of the glide: its start, and the time base that turns ticks into milliseconds.
    uint64_t m_startTicks = 0;
    mach_timebase_info_data_t m_timeBase{1, 1};
    bool m_gliding = false;
    bool m_interpolating = false;
    bool m_endCapturePending = false;
    System::ITimerProvider* m_timerProvider;
    double m_duration = 250.0;
    int m_refreshTime = 50;
    Core::TCommand<TCaptureObjectTimeLink> m_timerCommand{this, &TCaptureObjectTimeLink::OnTimer};
    const ITickClock* m_clock;
};

} // namespace Orvik::DataModel
