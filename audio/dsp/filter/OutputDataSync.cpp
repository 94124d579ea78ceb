/*
 * Implements a publication clock that counts samples, and a view of two filters' clocks as one.
 * The clock expects this order: Advance for each processed block, IsDue to check, then Reset after
 * a publication. Setting either rate recomputes the period from both rates. The mux forwards each
 * call to whichever of its two filters exposes a sync, and it reports due when either one is due.
 */
#include "audio/dsp/filter/OutputDataSync.h"

#include "audio/dsp/filter/Filter.h"
#include "core/numbers/FloatToInt.h"

#include <algorithm>

#include <limits>

namespace Orvik::Audio::DSP
{

void COutputDataSync::SetRefreshRate(double rate) noexcept
{
    m_refreshRate = rate;
    UpdatePeriod();
}

void COutputDataSync::SetSampleRate(double rate) noexcept
{
    m_sampleRate = rate;
    UpdatePeriod();
    m_counter = m_period;
}

void COutputDataSync::Advance(int n) noexcept
{
    // Saturates: a long run without a publication must not wrap round to "not due".
    if (n > 0 && m_counter > std::numeric_limits<int>::max() - n)
    {
        m_counter = std::numeric_limits<int>::max();
        return;
    }
    m_counter += n;
}

void COutputDataSync::UpdatePeriod() noexcept
{
    // For example, 48000 Hz at 30 publications per second gives a period of 1600 samples. A zero
    // refresh rate is tested first so that nothing is divided by it.
    m_period = m_refreshRate != 0.0 ? Core::FloatToInt(m_sampleRate / m_refreshRate) : 0;
}

bool COutputDataSyncMux::IsDue() const noexcept
{
    const IOutputDataSync* left = m_pLeft->GetOutputDataSync();
    const IOutputDataSync* right = m_pRight->GetOutputDataSync();
    return (left && left->IsDue()) || (right && right->IsDue());
}

void COutputDataSyncMux::Reset() noexcept
{
    for (IFilter* filter : {m_pLeft, m_pRight})
    {
        if (IOutputDataSync* sync = filter->GetOutputDataSync())
        {
            sync->Reset();
        }
    }
}

void COutputDataSyncMux::SetRefreshRate(double rate) noexcept
{
    for (IFilter* filter : {m_pLeft, m_pRight})
    {
        if (IOutputDataSync* sync = filter->GetOutputDataSync())
        {
            sync->SetRefreshRate(rate);
        }
    }
}

double COutputDataSyncMux::GetRefreshRate() const noexcept
{
    double rate = 0.0;
    for (IFilter* filter : {m_pLeft, m_pRight})
    {
        if (const IOutputDataSync* sync = filter->GetOutputDataSync())
        {
            // A filter without a sync adds nothing, so when neither filter has one the answer
            // stays 0.
            rate = std::max(rate, sync->GetRefreshRate());
        }
    }
    return rate;
}

IOutputDataSync* COutputDataSyncMux::GetSync() noexcept
{
    return m_pLeft->GetOutputDataSync() || m_pRight->GetOutputDataSync() ? this : nullptr;
}

} // namespace Orvik::Audio::DSP
