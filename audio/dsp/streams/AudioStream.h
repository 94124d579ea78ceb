#pragma once

#include "core/containers/DynamicVector.h"
#include "core/containers/GrowthStrategy.h"

namespace Orvik::Audio::DSP
{

// A view of float samples with a stride: sample i lies at index i x stride from the buffer address, and a
// stride of 0 repeats sample 0. A stream that cannot be written has no write pointer.
class IAudioStream
{
public:
    // Address of sample 0 for reading.
    virtual const float* GetConstBuffer() const noexcept = 0;
    // Address of sample 0 for writing; null when the stream cannot be written.
    virtual float* GetBuffer() noexcept = 0;
    virtual int GetLength() const noexcept = 0;
    virtual int GetStride() const noexcept = 0;
    virtual ~IAudioStream() = default;
};

// A stream over a span of floats that it owns or only points at: sample 0 is offset floats past the buffer
// and the span counts size floats from there. Default: no buffer, size 0, stride 1, not owned. Owners point
// it at a new buffer for every block with SetBuffer.
class CAudioStream : public IAudioStream
{
public:
    // With owned set, the stream frees buffer as an array when it is destroyed or pointed elsewhere.
    explicit CAudioStream(float* buffer = nullptr, int size = 0, int stride = 1, int offset = 0,
                          bool owned = false) noexcept
        : m_pBuffer(buffer), m_offset(offset), m_size(size), m_stride(stride), m_owned(owned)
    {
    }
    CAudioStream(const CAudioStream&) = delete;
    CAudioStream& operator=(const CAudioStream&) = delete;
    ~CAudioStream() override { Release(); }

    // Points the stream at another span, not owned; an owned buffer held before is freed.
    void SetBuffer(float* buffer, int size, int stride = 1, int offset = 0) noexcept
    {
        Release();
        m_pBuffer = buffer;
        m_offset = offset;
        m_size = size;
        m_stride = stride;
    }

    const float* GetConstBuffer() const noexcept override
    {
        return m_pBuffer ? m_pBuffer + m_offset : nullptr;
    }
    float* GetBuffer() noexcept override { return m_pBuffer ? m_pBuffer + m_offset : nullptr; }
    // size / stride, or the size when the stride is 0.
    int GetLength() const noexcept override { return m_stride != 0 ? m_size / m_stride : m_size; }
    int GetStride() const noexcept override { return m_stride; }

private:
    void Release() noexcept
    {
        if (m_owned)
        {
            delete[] m_pBuffer;
        }
        m_pBuffer = nullptr;
        m_owned = false;
    }

    float* m_pBuffer;
    int m_offset;
    int m_size;
    int m_stride;
    bool m_owned;
};

// A contiguous stream that owns a growable array of samples. Copies take the other's size and samples.
class CDynamicAudioStream : public IAudioStream
{
public:
    CDynamicAudioStream() : m_samples(0, Core::CStepGrowthStrategy(1)) {}
    CDynamicAudioStream(const CDynamicAudioStream& other) = default;
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other) = default;
    ~CDynamicAudioStream() override = default;

    // Makes the stream n samples long. The capacity grows to the larger of n and capacity + 1 when n exceeds
    // it, keeping the samples held; it never shrinks, so a scratch stream stops allocating once it has seen
    // its largest block.
    void SetLength(int n) { m_samples.SetSize(n, false); }
    int GetCapacity() const noexcept { return m_samples.GetCapacity(); }

    const float* GetConstBuffer() const noexcept override { return m_samples.GetArray(); }
    float* GetBuffer() noexcept override { return m_samples.GetArray(); }
    int GetLength() const noexcept override { return m_samples.GetSize(); }
    int GetStride() const noexcept override { return 1; }

private:
    Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_samples;
};

// Endless silence: every sample reads 0.0 (stride 0 over one zero) and nothing can be written.
class CEmptyStream : public IAudioStream
{
public:
    explicit CEmptyStream(int length = 0) noexcept : m_length(length) {}

    const float* GetConstBuffer() const noexcept override { return &m_zero; }
    float* GetBuffer() noexcept override { return nullptr; }
    int GetLength() const noexcept override { return m_length; }
    int GetStride() const noexcept override { return 0; }

private:
    float m_zero = 0.0f;
    int m_length;
};

} // namespace Orvik::Audio::DSP
