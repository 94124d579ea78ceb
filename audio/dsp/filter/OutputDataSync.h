#pragma once

namespace Orvik::Audio::DSP
{

class IFilter;

// Decides when a filter's outputs are due for publication, at a refresh rate in publications per second.
class IOutputDataSync
{
public:
    virtual bool IsDue() const noexcept = 0;
    // A publication has been made: start counting again.
    virtual void Reset() noexcept = 0;
    virtual void SetRefreshRate(double rate) noexcept = 0;
    virtual double GetRefreshRate() const noexcept = 0;
    virtual ~IOutputDataSync() = default;
};

// Counts processed samples against a period of sample rate / refresh rate samples. With a period of 0 (no
// refresh rate or no sample rate yet) every check is due. Counting and checking run on the audio thread; the
// rates are set on the control side while the audio is stopped.
class COutputDataSync : public IOutputDataSync
{
public:
    bool IsDue() const noexcept override { return m_counter >= m_period; }
    void Reset() noexcept override { m_counter = 0; }
    // Stores the rate and recomputes the period; the count of samples is kept.
    void SetRefreshRate(double rate) noexcept override;
    double GetRefreshRate() const noexcept override { return m_refreshRate; }

    // Stores the rate, recomputes the period and makes the next check due.
    void SetSampleRate(double rate) noexcept;
    void Advance(int n) noexcept;

    int GetPeriod() const noexcept { return m_period; }

private:
    void UpdatePeriod() noexcept;

    int m_counter = 0;
    int m_period = 0;
    double m_refreshRate = 0.0;
    double m_sampleRate = 0.0;
};

// The syncs of two filters (a stereo pair) seen as one; a filter without a sync is left out. Owns neither
// filter.
class COutputDataSyncMux : public IOutputDataSync
{
public:
    COutputDataSyncMux(IFilter* left, IFilter* right) noexcept : m_pLeft(left), m_pRight(right) {}

    // Due when either sync is due.
    bool IsDue() const noexcept override;
    void Reset() noexcept override;
    void SetRefreshRate(double rate) noexcept override;
    // The larger of the two rates, at least 0.
    double GetRefreshRate() const noexcept override;

    // This mux when at least one filter has a sync, else null.
    IOutputDataSync* GetSync() noexcept;

private:
    IFilter* m_pLeft;
    IFilter* m_pRight;
};

} // namespace Orvik::Audio::DSP
