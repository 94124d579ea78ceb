/*
 * Implements the ring's allocation, copying, clearing and zero-filling. Every allocation uses
 * nothrow new, so a failed or oversized request leaves the buffer with no storage (size 0, mask
 * -1) instead of throwing, and Clear and PushZeros then write nothing. RoundSize keeps every
 * nonzero size a power of two, so positions wrap with a single AND against the mask.
 */
#include "audio/dsp/algorithm/CircularAudioBuffer.h"

#include <algorithm>
#include <new>

namespace Orvik::Audio::DSP::Algorithm
{

CCircularAudioBuffer::CCircularAudioBuffer(int size)
{
    // Clamping before rounding keeps the request within kMaxSize; 3000 becomes 4096.
    const int rounded = RoundSize(std::min(size, kMaxSize));
    if (rounded == 0)
    {
        return;
    }
    m_pData = new (std::nothrow) float[static_cast<size_t>(rounded)];
    if (!m_pData)
    {
        return;
    }
    m_size = rounded;
    // The mask is size - 1: for 4096 it is 4095, so (4095 + 1) & 4095 wraps to 0.
    m_mask = rounded - 1;
    Clear();
}

CCircularAudioBuffer::CCircularAudioBuffer(const CCircularAudioBuffer& other)
{
    // An empty source, or a failed allocation, gives an empty copy with write position 0.
    if (other.m_size == 0)
    {
        return;
    }
    m_pData = new (std::nothrow) float[static_cast<size_t>(other.m_size)];
    if (!m_pData)
    {
        return;
    }
    m_size = other.m_size;
    m_mask = other.m_mask;
    m_writePosition = other.m_writePosition;
    std::copy(other.m_pData, other.m_pData + other.m_size, m_pData);
}

CCircularAudioBuffer::~CCircularAudioBuffer()
{
    delete[] m_pData;
}

int CCircularAudioBuffer::RoundSize(int size)
{
    if (size <= 0)
    {
        return 0;
    }
    int rounded = 2;
    // Doubles from 2 until the request is covered: 5 goes 2, 4, 8 and answers 8. The kMaxSize
    // bound stops the shift before it could overflow an int.
    while (rounded < size && rounded < kMaxSize)
    {
        rounded <<= 1;
    }
    return rounded;
}

bool CCircularAudioBuffer::SetMinSize(int n)
{
    if (m_size >= n)
    {
        return false;
    }
    // The old samples are dropped, not carried into the new storage.
    delete[] m_pData;
    m_pData = nullptr;
    m_size = 0;
    m_mask = -1;
    if (n > kMaxSize)
    {
        // With no storage left the write position is zeroed, so it never points past an empty
        // ring.
        m_writePosition = 0;
        return true;
    }
    const int rounded = RoundSize(n);
    m_pData = new (std::nothrow) float[static_cast<size_t>(rounded)];
    if (!m_pData)
    {
        m_writePosition = 0;
        return true;
    }
    m_size = rounded;
    m_mask = rounded - 1;
    return false;
}

void CCircularAudioBuffer::Clear() noexcept
{
    std::fill(m_pData, m_pData + m_size, 0.0f);
}

void CCircularAudioBuffer::PushZeros(int n) noexcept
{
    // Clearing the whole ring gives the same contents as writing more zeros than it holds, without
    // looping n times.
    if (n > m_size)
    {
        Clear();
        m_writePosition = 0;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        m_pData[m_writePosition] = 0.0f;
        m_writePosition = (m_writePosition + 1) & m_mask;
    }
}

} // namespace Orvik::Audio::DSP::Algorithm
