#include "audio/dsp/filter/OutputDataSync.h"

#include "core/numbers/FloatToInt.h"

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
    m_period = m_refreshRate != 0.0 ? Core::FloatToInt(m_sampleRate / m_refreshRate) : 0;
}

} // namespace Orvik::Audio::DSP
