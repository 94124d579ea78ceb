#pragma once

#include "audio/dsp/streams/AudioStreams.h"

#include <memory>

namespace Orvik::Audio::DSP
{

// A list that shows the streams of another list from a given sample on, for a given number of samples: one
// piece of a block that is processed in several calls. The views for up to its capacity of channels are made
// at construction, the only allocation; showing a piece only points them. Audio thread, like the lists it
// shows, which must outlive the piece's use.
class CStreamsWindow : public IAudioStreams
{
public:
    // Views for capacity channels; none when the memory cannot be had.
    explicit CStreamsWindow(int capacity);
    CStreamsWindow(const CStreamsWindow&) = delete;
    CStreamsWindow& operator=(const CStreamsWindow&) = delete;
    ~CStreamsWindow() override = default;

    // Shows samples start to start + n - 1 of the first channels of a list that is only read (as many as
    // both the list and the capacity hold). The views are never written through.
    void ShowInputs(const IConstAudioStreams& list, int start, int n) noexcept;
    // The same for a list that is written; a stream without write pointer keeps none.
    void ShowOutputs(IAudioStreams& list, int start, int n) noexcept;

    int GetCapacity() const noexcept { return m_capacity; }
    int GetCount() const noexcept override { return m_count; }
    const IAudioStream& GetConstItem(int index) const noexcept override { return m_views[index]; }
    IAudioStream& GetItem(int index) noexcept override { return m_views[index]; }

private:
    void Show(int index, const float* samples, int stride, int start, int n) noexcept;

    std::unique_ptr<CAudioStream[]> m_views;
    int m_capacity = 0;
    int m_count = 0;
};

} // namespace Orvik::Audio::DSP
