#pragma once

#include "audio/dsp/algorithm/CircularAudioBuffer.h"
#include "core/numbers/FloatToInt.h"

namespace Orvik::Audio::DSP::Algorithm
{

// A wavetable oscillator: one cycle of N samples read at a double-precision phase accumulator measured in
// table positions. The accumulator grows by the increment per sample and is wrapped into [0, N) only when the
// owner asks (once per block), so it may run past N in between; reads are masked into the table.
class CLFO
{
public:
    // A table of tableSize zeros (rounded up to a power of two), increment, phase offset and accumulator 0.
    explicit CLFO(int tableSize);
    CLFO(const CLFO& other) = default;
    CLFO& operator=(const CLFO&) = delete;
    virtual ~CLFO() = default;

    // One cycle of a sine between minimum and maximum, starting at the middle value and rising.
    void FillSine(float minimum, float maximum);
    // One cycle of a triangle between -1 and 1, starting at 0 and rising; nothing is written below 4 points.
    void FillTriangle();

    // Sets the increment to N x rate / sampleRate and the phase offset to N x phase (phase as a fraction of a
    // cycle). A sample rate of 0 changes nothing.
    void SetRate(double sampleRate, double rate, float phase) noexcept;

    void ResetPhase() noexcept { m_accumulator = 0.0; }
    // Brings a non-negative accumulator into [0, N). A non-finite accumulator (after a NaN or infinite rate)
    // restarts at 0, so one bad value does not stop the modulation for good; one too large for the whole
    // cycles to be counted in an int is reduced with the exact remainder.
    void WrapPhase() noexcept;
    // Moves the accumulator forward by a number of table positions and wraps it.
    void Advance(double positions) noexcept;

    // The value at the accumulator plus the phase offset, interpolated between the two neighbouring table
    // points; the accumulator then moves on by the increment.
    float Tick() noexcept
    {
        const float value = ReadTable(m_table.GetData(), m_table.GetMask(), m_accumulator + m_phaseOffset);
        m_accumulator += m_increment;
        return value;
    }

    // Linear interpolation of a table whose size is mask + 1 at the position p >= 0.
    static float ReadTable(const float* table, int mask, double position) noexcept
    {
        const int i = Core::FloatToInt(position);
        const float fraction = static_cast<float>(position - i);
        const float a = table[i & mask];
        const float b = table[(static_cast<unsigned>(i) + 1u) & static_cast<unsigned>(mask)];
        return a + (b - a) * fraction;
    }

    double GetIncrement() const noexcept { return m_increment; }
    float GetPhaseOffset() const noexcept { return m_phaseOffset; }
    double GetAccumulator() const noexcept { return m_accumulator; }
    void SetAccumulator(double accumulator) noexcept { m_accumulator = accumulator; }
    const CCircularAudioBuffer& GetTable() const noexcept { return m_table; }

private:
    double m_increment = 0.0;
    float m_phaseOffset = 0.0f;
    CCircularAudioBuffer m_table;
    double m_accumulator = 0.0;
};

} // namespace Orvik::Audio::DSP::Algorithm
