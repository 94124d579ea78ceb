#pragma once

#include "audio/dsp/streams/AudioStreams.h"

namespace Orvik::Audio::DSP
{

// Sample loops over streams and stream lists. None allocates; a missing pointer or a count of samples below 1
// makes them do nothing, and the list functions work on the channels that all their lists have. n is not
// checked against the streams' lengths: callers give streams of at least n samples.

// destination[i] = source[i] for i < n. Nothing happens when the destination cannot be written or when both
// are the same samples (same address and stride); a source without read pointer gives zeros.
void CopyStream(const IAudioStream& source, IAudioStream& destination, int n) noexcept;

// destination[i] += source[i] for i < n; nothing when either pointer is missing.
void AddStream(const IAudioStream& source, IAudioStream& destination, int n) noexcept;

void CopyStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n) noexcept;
void AddStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n) noexcept;

// Writes 0.0 into every sample of every stream, each over its own length; streams without write pointer are
// left alone.
void ClearStreams(IAudioStreams& streams) noexcept;

// Linear cross-fade: output[c][i] = first[c][i] + (second[c][i] - first[c][i]) x L, where L starts at level
// for every channel and moves by step after each sample, kept within [0, 1]. Stores the level reached in
// level (unchanged without channels) and answers true while the fade is under way (level neither 0 nor 1).
// A stream without read pointer counts as silence. The output may be the first list's own buffers.
bool CrossFadeStreams(const IConstAudioStreams& first, const IConstAudioStreams& second,
                      IAudioStreams& output, int n, float& level, float step) noexcept;

} // namespace Orvik::Audio::DSP
