#pragma once

namespace Orvik::Audio::DSP::Algorithm
{

// A ring of float samples used as a delay line and as the storage of a wavetable. Its size is 0 (no storage)
// or a power of two of at least 2, so that any integer position maps into the ring with the mask. The owner
// reads and writes the samples directly through GetData and the mask; only construction and SetMinSize
// allocate.
class CCircularAudioBuffer
{
public:
    // The largest size the buffer accepts; larger requests fail as if the memory were exhausted.
    static constexpr int kMaxSize = 1 << 30;

    // Allocates and zeroes size samples, rounded up to a power of two (0 or less gives no storage).
    explicit CCircularAudioBuffer(int size = 0);
    // Same size, mask and write position, with a copy of the samples.
    CCircularAudioBuffer(const CCircularAudioBuffer& other);
    CCircularAudioBuffer& operator=(const CCircularAudioBuffer&) = delete;
    virtual ~CCircularAudioBuffer();

    // The size that a request for size samples receives: the next power of two of at least 2 (1 gives 2, 3529
    // gives 4096); 0 or less gives 0.
    static int RoundSize(int size);

    // Makes room for at least n samples. When the buffer already holds n samples nothing happens and the
    // answer is false. Otherwise the storage is replaced by one of n rounded up, whose samples are NOT
    // cleared (call Clear); the write position is kept. Answers true when the buffer has no storage
    // afterwards, that is when the allocation failed or n exceeds kMaxSize.
    bool SetMinSize(int n);

    // Writes 0.0 into every sample; the write position is kept.
    void Clear() noexcept;

    // Writes n zeros, each at the write position followed by advancing it. When n exceeds the size the whole
    // ring is cleared and the write position returns to 0.
    void PushZeros(int n) noexcept;

    float* GetData() noexcept { return m_pData; }
    const float* GetData() const noexcept { return m_pData; }
    int GetSize() const noexcept { return m_size; }
    // size - 1 (so -1 without storage).
    int GetMask() const noexcept { return m_mask; }
    // Index of the next sample to write, below the size.
    int GetWritePosition() const noexcept { return m_writePosition; }
    // Any integer position; it is masked into the ring.
    void SetWritePosition(int position) noexcept { m_writePosition = position & (m_mask < 0 ? 0 : m_mask); }

private:
    float* m_pData = nullptr;
    int m_size = 0;
    int m_mask = -1;
    int m_writePosition = 0;
};

} // namespace Orvik::Audio::DSP::Algorithm
