#pragma once

#include <string>

namespace Orvik::VstHost
{

constexpr int kTestSignalRate = 44100;

// Writes a short stereo test signal as a 32-bit float WAV file: 3 s at 44100 Hz of plucked chords, a new
// one every 0.75 s, the right channel a little brighter than the left, peaks below 0.5. Answers false with a
// message in error when the file cannot be written.
bool WriteTestSignal(const std::string& path, std::string& error);

} // namespace Orvik::VstHost
