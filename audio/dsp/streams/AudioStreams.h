#pragma once

#include "audio/dsp/streams/AudioStream.h"
#include "core/containers/Vector.h"

namespace Orvik::Audio::DSP
{

// A list of streams, one per channel: inputs are read through the read-only view, outputs written through
// the writable one.
using IConstAudioStreams = Containers::TIConstVector<IAudioStream>;
using IAudioStreams = Containers::TIVector<IAudioStream>;

// A list over an array of count CAudioStream; item i is element i (not checked). With owned set the list
// destroys the array. A null array makes an empty list.
class CAudioStreams : public IAudioStreams
{
public:
    CAudioStreams(int count, CAudioStream* streams, bool owned) noexcept
        : m_pStreams(streams), m_owned(owned), m_count(streams && count > 0 ? count : 0)
    {
    }
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override
    {
        if (m_owned)
        {
            delete[] m_pStreams;
        }
    }

    int GetCount() const noexcept override { return m_count; }
    const IAudioStream& GetConstItem(int index) const noexcept override { return m_pStreams[index]; }
    IAudioStream& GetItem(int index) noexcept override { return m_pStreams[index]; }

private:
    CAudioStream* m_pStreams;
    bool m_owned;
    int m_count;
};

// count channels of silence, each length samples long: every item is the same embedded empty stream. Built
// on the stack for each silent block.
class CEmptyStreams : public IAudioStreams
{
public:
    CEmptyStreams(int count, int length) noexcept : m_count(count > 0 ? count : 0), m_stream(length) {}

    int GetCount() const noexcept override { return m_count; }
    const IAudioStream& GetConstItem(int) const noexcept override { return m_stream; }
    IAudioStream& GetItem(int) noexcept override { return m_stream; }

private:
    int m_count;
    CEmptyStream m_stream;
};

// One stream seen as a list of one channel (no channel when the stream is null). With owned set the list
// deletes the stream.
class CAudioStreamToStreams : public IAudioStreams
{
public:
    CAudioStreamToStreams(IAudioStream* stream, bool owned) noexcept
        : m_pStream(stream), m_owned(owned), m_count(stream ? 1 : 0)
    {
    }
    CAudioStreamToStreams(const CAudioStreamToStreams&) = delete;
    CAudioStreamToStreams& operator=(const CAudioStreamToStreams&) = delete;
    ~CAudioStreamToStreams() override
    {
        if (m_owned)
        {
            delete m_pStream;
        }
    }

    int GetCount() const noexcept override { return m_count; }
    const IAudioStream& GetConstItem(int) const noexcept override { return *m_pStream; }
    IAudioStream& GetItem(int) noexcept override { return *m_pStream; }

private:
    IAudioStream* m_pStream;
    bool m_owned;
    int m_count;
};

} // namespace Orvik::Audio::DSP
