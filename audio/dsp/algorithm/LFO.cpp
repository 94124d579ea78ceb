/*
 * Fills the oscillator's wavetable and keeps its phase accumulator in range. FillSine or
 * FillTriangle writes one cycle into the table, SetRate turns a frequency into table positions per
 * sample, and Tick reads and advances. WrapPhase, reached directly or through Advance, pulls the
 * accumulator back by whole cycles, so it stays small and the int truncation in ReadTable stays
 * exact.
 */
#include "audio/dsp/algorithm/LFO.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Algorithm
{

CLFO::CLFO(int tableSize) : m_table(tableSize) {}

void CLFO::FillSine(float minimum, float maximum)
{
    const int n = m_table.GetSize();
    float* table = m_table.GetData();
    const double span = maximum - minimum;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * i / n;
        // The sine is moved from [-1, 1] to [0, span] and then shifted: with minimum 0 and maximum
        // 2, i = 0 gives 1 and i = n/4 gives 2.
        table[i] = static_cast<float>((std::sin(angle) + 1.0) * 0.5 * span) + minimum;
    }
}

void CLFO::FillTriangle()
{
    const int n = m_table.GetSize();
    if (n < 4)
    {
        return;
    }
    float* table = m_table.GetData();
    // For n = 8: quarter 2, step 0.5, table 0, 0.5, 1, 0.5, 0, -0.5, -1, -0.5. Table sizes are
    // powers of two, so from 4 points up n divides by 4 and every index is written.
    const int quarter = n / 4;
    const float step = 1.0f / static_cast<float>(quarter);
    for (int i = 0; i < quarter; ++i)
    {
        table[i] = static_cast<float>(i) * step;
    }
    table[quarter] = 1.0f;
    for (int j = 1; j < 2 * quarter; ++j)
    {
        table[quarter + j] = 1.0f - static_cast<float>(j) * step;
    }
    table[3 * quarter] = -1.0f;
    for (int j = 1; j < quarter; ++j)
    {
        table[3 * quarter + j] = static_cast<float>(j) * step - 1.0f;
    }
}

void CLFO::SetRate(double sampleRate, double rate, float phase) noexcept
{
    if (sampleRate == 0.0)
    {
        return;
    }
    const int n = m_table.GetSize();
    // A 1024-point table at 2 Hz and 48000 Hz moves 1024 × 2 / 48000 ≈ 0.0427 positions per
    // sample.
    m_increment = n * rate / sampleRate;
    // A phase of 0.25 on 1024 points gives an offset of 256 positions.
    m_phaseOffset = static_cast<float>(n) * phase;
}

void CLFO::WrapPhase() noexcept
{
    const double n = m_table.GetSize();
    if (n == 0.0)
    {
        return;
    }
    if (!std::isfinite(m_accumulator))
    {
        m_accumulator = 0.0;
        return;
    }
    const double cycles = m_accumulator / n;
    // From 2^31 cycles on, the count no longer fits an int, so fmod gives the remainder directly.
    if (std::fabs(cycles) >= 2147483648.0)
    {
        m_accumulator = std::fmod(m_accumulator, n);
        return;
    }
    // Subtracts whole cycles: 2500 on a 1024-point table gives 2.44 cycles, truncated to 2,
    // leaving 452.
    m_accumulator -= n * Core::FloatToInt(cycles);
}

void CLFO::Advance(double positions) noexcept
{
    m_accumulator += positions;
    WrapPhase();
}

} // namespace Orvik::Audio::DSP::Algorithm
