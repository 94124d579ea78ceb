/*
 * Builds the whole test signal in memory as interleaved stereo frames, then writes it in one call.
 */
#include "tools/vsthost/TestSignal.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace Orvik::VstHost
{

bool WriteTestSignal(const std::string& path, std::string& error)
{
    constexpr int kSeconds = 3;
    constexpr int kFrames = kSeconds * kTestSignalRate;
    constexpr double kChordLength = 0.75;
    // Root, third and fifth of four chords, in Hz.
    static const double chords[4][3] = {
        {220.0, 277.18, 329.63}, {196.0, 246.94, 293.66}, {174.61, 220.0, 261.63}, {196.0, 246.94, 311.13}};
    std::vector<float> samples(static_cast<size_t>(kFrames) * 2);
    for (int i = 0; i < kFrames; ++i)
    {
        const double t = static_cast<double>(i) / kTestSignalRate;
        // Picks the chord by elapsed time: at t = 1.6 s, 1.6 / 0.75 = 2.13, giving chord 2.
        const int chord = static_cast<int>(t / kChordLength) % 4;
        // Time within the current chord, so phase and envelope restart with each chord.
        const double local = std::fmod(t, kChordLength);
        // Rises linearly over the first 5 ms, where local × 200 reaches 1, then decays; after 0.75
        // s, exp(-3) is about 0.05.
        const double envelope = std::exp(-4.0 * local) * std::min(1.0, local * 200.0);
        double left = 0.0;
        double right = 0.0;
        for (double frequency : chords[chord])
        {
            const double phase = 2.0 * M_PI * frequency * local;
            // Adding a third harmonic at 0.5 instead of a second at 0.3 makes the right channel
            // brighter; at most 3 × 1.5 × 0.1 = 0.45.
            left += std::sin(phase) + 0.3 * std::sin(2.0 * phase);
            right += std::sin(phase) + 0.5 * std::sin(3.0 * phase);
        }
        samples[2 * static_cast<size_t>(i)] = static_cast<float>(0.1 * envelope * left);
        samples[2 * static_cast<size_t>(i) + 1] = static_cast<float>(0.1 * envelope * right);
    }
    SF_INFO info{};
    info.samplerate = kTestSignalRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // The file is closed even after a short write, and either failure answers false.
    const bool written = sf_writef_float(file, samples.data(), kFrames) == kFrames;
    const bool closed = sf_close(file) == 0;
    if (!written || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Orvik::VstHost
