#pragma once

#include "core/events/Command.h"
#include "core/numbers/FloatToInt.h"
#include "core/threads/TimerProvider.h"
#include "core/timers/PreciseCPUWatch.h"
#include "datamodel/recorders/RecorderTiming.h"

namespace Orvik::DataModel::Objects
{

// The timing a recorder shares with the others: the timer tick, its period, the duration of the history and
// the number of samples of the History that follow from both, the pause switch and the stopwatch that stamps
// the samples. Each tick that finds the clock running executes the sample command, which the clock owns.
// Runs on the timer provider's thread; the history and the timer provider must outlive the clock. Removes
// the tick when destroyed, so the recorder declares the clock after everything the sample command touches.
template <class History> class TRecorderClock
{
public:
    TRecorderClock(History& history, System::ITimerProvider* timerProvider, Core::ICommand* sample)
        : m_history(history), m_timerProvider(timerProvider), m_sample(sample)
    {
    }

    ~TRecorderClock()
    {
        m_timerProvider->RemoveTimer(m_timerCommand, true);
        delete m_sample;
    }

    TRecorderClock(const TRecorderClock&) = delete;
    TRecorderClock& operator=(const TRecorderClock&) = delete;

    // Registers the tick anew with the period (at least 1 ms) and resizes the history.
    void SetRefreshTime(int milliseconds)
    {
        const int period = RecorderTiming::ClampPeriod(milliseconds);
        m_refreshTime = static_cast<float>(period);
        m_timerProvider->RemoveTimer(m_timerCommand, true);
        m_timerCommand = new Core::TCommand<TRecorderClock>(this, &TRecorderClock::OnTimer);
        m_timerProvider->AddTimer(period, m_timerCommand);
        ResizeHistory(static_cast<float>(Core::FloatToInt(1000.0f * m_duration)) / m_refreshTime);
    }

    int GetRefreshTime() const { return Core::FloatToInt(m_refreshTime); }

    // Sets the history's time span (a negative duration counts as 0) and resizes it; answers the duration
    // kept, in milliseconds.
    int SetDuration(int milliseconds)
    {
        const int duration = RecorderTiming::ClampDuration(milliseconds);
        m_duration = static_cast<float>(duration) * 0.001f;
        m_history.SetDuration(m_duration);
        ResizeHistory(m_duration * 1000.0f / m_refreshTime);
        return duration;
    }

    bool IsPaused() const { return !m_running; }
    void SetPaused(bool paused) { m_running = !paused; }

    // Starts the stopwatch: the elapsed time counts from now.
    void Start() { m_watch.Start(); }
    double GetElapsedMilliseconds() const { return m_watch.TicksToMilliseconds(m_watch.GetElapsedTicks()); }

private:
    void OnTimer()
    {
        if (m_running)
            m_sample->Execute();
    }

    void ResizeHistory(float points) { m_history.SetPointsCount(RecorderTiming::ClampPointsCount(points)); }

    History& m_history;
    System::ITimerProvider* m_timerProvider;
    Core::ICommand* m_sample;
    Core::ICommand* m_timerCommand = nullptr;
    float m_refreshTime = 1.0f;
    float m_duration = 0.0f;
    bool m_running = true;
    System::CPreciseCPUWatch m_watch;
};

} // namespace Orvik::DataModel::Objects
