/*
 * Points a fixed array of stream views at one piece of each channel of another list. Showing a
 * piece only rewrites the views' addresses and sizes, and the count follows the shown list up to
 * the capacity.
 */
#include "audio/dsp/streams/StreamsWindow.h"

#include <algorithm>
#include <new>

namespace Orvik::Audio::DSP
{

CStreamsWindow::CStreamsWindow(int capacity)
{
    if (capacity <= 0)
    {
        return;
    }
    m_views.reset(new (std::nothrow) CAudioStream[static_cast<size_t>(capacity)]);
    m_capacity = m_views ? capacity : 0;
}

void CStreamsWindow::Show(int index, const float* samples, int stride, int start, int n) noexcept
{
    // The view never frees what it points at; writes go only through views of writable streams.
    float* first = samples ? const_cast<float*>(samples) + static_cast<ptrdiff_t>(start) * stride : nullptr;
    // A size of n strides makes the view's length n: stride 2, start 64 and n 32 give an address
    // 128 floats in and a size of 64. With stride 0 the size is n.
    m_views[index].SetBuffer(first, stride != 0 ? n * stride : n, stride);
}

void CStreamsWindow::ShowInputs(const IConstAudioStreams& list, int start, int n) noexcept
{
    // Views past the count keep their old pointers but are not listed.
    m_count = std::min(list.GetCount(), m_capacity);
    for (int c = 0; c < m_count; ++c)
    {
        const IAudioStream& stream = list.GetConstItem(c);
        Show(c, stream.GetConstBuffer(), stream.GetStride(), start, n);
    }
}

void CStreamsWindow::ShowOutputs(IAudioStreams& list, int start, int n) noexcept
{
    m_count = std::min(list.GetCount(), m_capacity);
    for (int c = 0; c < m_count; ++c)
    {
        IAudioStream& stream = list.GetItem(c);
        Show(c, stream.GetBuffer(), stream.GetStride(), start, n);
    }
}

} // namespace Orvik::Audio::DSP
