/*
 * Loops over strided samples for single streams and for channel lists. Each list function takes
 * the channels the lists share and calls the single-stream loop per channel. CrossFadeStreams
 * mixes two lists into a third with a level that every channel ramps from the same start.
 */
#include "audio/dsp/streams/StreamFunctions.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{

void CopyStream(const IAudioStream& source, IAudioStream& destination, int n) noexcept
{
    float* out = destination.GetBuffer();
    const float* in = source.GetConstBuffer();
    const int outStride = destination.GetStride();
    const int inStride = source.GetStride();
    // The same address with different strides is still copied; only identical views are skipped.
    if (!out || n <= 0 || (in == out && inStride == outStride))
    {
        return;
    }
    if (!in)
    {
        for (int i = 0; i < n; ++i)
        {
            out[i * outStride] = 0.0f;
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        out[i * outStride] = in[i * inStride];
    }
}

void AddStream(const IAudioStream& source, IAudioStream& destination, int n) noexcept
{
    float* out = destination.GetBuffer();
    const float* in = source.GetConstBuffer();
    if (!out || !in || n <= 0)
    {
        return;
    }
    const int outStride = destination.GetStride();
    const int inStride = source.GetStride();
    for (int i = 0; i < n; ++i)
    {
        out[i * outStride] += in[i * inStride];
    }
}

void CopyStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n) noexcept
{
    // Channels past the shorter list are left as they were.
    const int channels = std::min(source.GetCount(), destination.GetCount());
    for (int c = 0; c < channels; ++c)
    {
        CopyStream(source.GetConstItem(c), destination.GetItem(c), n);
    }
}

void AddStreams(const IConstAudioStreams& source, IAudioStreams& destination, int n) noexcept
{
    const int channels = std::min(source.GetCount(), destination.GetCount());
    for (int c = 0; c < channels; ++c)
    {
        AddStream(source.GetConstItem(c), destination.GetItem(c), n);
    }
}

void ClearStreams(IAudioStreams& streams) noexcept
{
    const int channels = streams.GetCount();
    for (int c = 0; c < channels; ++c)
    {
        IAudioStream& stream = streams.GetItem(c);
        float* out = stream.GetBuffer();
        if (!out)
        {
            continue;
        }
        // The stream's own length, not a sample count, so the whole stream is cleared.
        const int length = stream.GetLength();
        const int stride = stream.GetStride();
        for (int i = 0; i < length; ++i)
        {
            out[i * stride] = 0.0f;
        }
    }
}

bool CrossFadeStreams(const IConstAudioStreams& first, const IConstAudioStreams& second,
                      IAudioStreams& output, int n, float& level, float step) noexcept
{
    const int channels = std::min({first.GetCount(), second.GetCount(), output.GetCount()});
    // Every channel restarts from this level, so all channels get the same ramp and the level
    // reached by the last one stands for all.
    const float startLevel = level;
    float reached = startLevel;
    for (int c = 0; c < channels; ++c)
    {
        const IAudioStream& a = first.GetConstItem(c);
        const IAudioStream& b = second.GetConstItem(c);
        IAudioStream& result = output.GetItem(c);
        // A stream without samples counts as silence, as in a plain copy.
        static constexpr float s_silence = 0.0f;
        const float* pa = a.GetConstBuffer();
        const float* pb = b.GetConstBuffer();
        int strideA = a.GetStride();
        int strideB = b.GetStride();
        // Stride 0 over the static zero makes every index read silence.
        if (!pa)
        {
            pa = &s_silence;
            strideA = 0;
        }
        if (!pb)
        {
            pb = &s_silence;
            strideB = 0;
        }
        float* out = result.GetBuffer();
        const int strideOut = result.GetStride();
        float l = startLevel;
        // With nothing to write, the level still moves n steps, so this channel ends where the
        // written ones do.
        if (!out)
        {
            for (int i = 0; i < n; ++i)
            {
                l = std::max(std::min(l + step, 1.0f), 0.0f);
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                // Both inputs at i are read before out[i] is written, which lets the output share
                // the first list's buffers.
                const float x = pa[i * strideA];
                out[i * strideOut] = x + (pb[i * strideB] - x) * l;
                // The level is used, then stepped and clamped. From 0.9 with step 0.25, sample 0
                // uses 0.9, sample 1 uses 1.0, and the level stays 1.0.
                l = std::max(std::min(l + step, 1.0f), 0.0f);
            }
        }
        reached = l;
    }
    level = reached;
    // With no channels, level is untouched and the answer follows its given value.
    return level != 0.0f && level != 1.0f;
}

} // namespace Orvik::Audio::DSP
