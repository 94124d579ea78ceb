#pragma once

namespace Orvik::Audio::DSP
{

// The sample rates the engine works at: from 1 Hz to 768 kHz. A rate outside that range, infinite or NaN is
// ignored where a rate is set, so that a host cannot make a delay line allocate hundreds of megabytes or turn
// every per-sample step into NaN.
constexpr double kMinSampleRate = 1.0;
constexpr double kMaxSampleRate = 768000.0;
// The rate in force before any acceptable rate was set.
constexpr double kDefaultSampleRate = 44100.0;

// The rate to use when requested is asked for while current is in force: requested when it is acceptable,
// else current, or the default when no acceptable rate was set before (current 0).
constexpr double AcceptSampleRate(double requested, double current) noexcept
{
    if (requested >= kMinSampleRate && requested <= kMaxSampleRate)
    {
        return requested;
    }
    return current >= kMinSampleRate && current <= kMaxSampleRate ? current : kDefaultSampleRate;
}

} // namespace Orvik::Audio::DSP
