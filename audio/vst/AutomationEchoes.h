#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace OrvikExt::VSTPlugin
{

// When a value is sent or arrives: milliseconds of the monotonic clock, and the audio blocks the effect had
// processed by then.
struct CEchoClock
{
    std::int64_t ms = 0;
    std::uint64_t blocks = 0;
};

// The values the effect sent the host for each settable parameter (audioMasterAutomate), kept so that the
// host's playback of them through setParameter is told from a value of the host's own. Hosts that queue
// controller changes play every value they heard back one to a few audio blocks late, in order, also after
// the user's gesture ended: such an echo is a value the effect had already, older than the parameter's value
// of the moment, and is never applied.
//
// A value that arrives is an echo when it equals the last echo taken or a value sent after it; taking it
// passes over the values sent before it (echoes come in order, and the host may hear one value several times:
// what it is told of a gesture is the parameter's value when the message reaches it). A value that is no
// echo (the host's own) ends nothing: the echoes still on their way are older than it and are still told
// apart, so that none of them takes its place. The echo is over when the host plays nothing back for the echo
// window after the later of its last echo and the first value sent since: kEchoBlocks audio blocks and
// kMinEchoMs (a starved audio thread plays its echoes late in time, never in blocks), kLifetimeMs while no
// block runs, kMaxEchoMs at most. A host that does not echo has its values, equal to earlier ones sent or
// not, obeyed from then on.
//
// Capacity: values are awaited only while the host keeps echoing within the window, so no more are in flight
// than the effect sends a parameter while the host's echo lags, a few blocks; kSlots holds a second of values
// at four thousand a second, far above any pointer's or controller's pace.
//
// Threads: Sent and IsEcho from any thread, the host's audio thread included: atomics allocated at
// construction, no lock, no allocation.
class CAutomationEchoes
{
public:
    static constexpr std::uint32_t kSlots = 4096;
    static constexpr std::uint64_t kEchoBlocks = 8;
    static constexpr std::int64_t kMinEchoMs = 150;
    static constexpr std::int64_t kLifetimeMs = 1000;
    static constexpr std::int64_t kMaxEchoMs = 10000;

    // Records for the parameters 0..count - 1.
    explicit CAutomationEchoes(int count);

    // The host is about to be told that the parameter has the value. An index outside the records does
    // nothing.
    void Sent(int index, float value, CEchoClock now) noexcept;
    // Whether the value the host sets now is its playback of one sent; see the class comment.
    bool IsEcho(int index, float value, CEchoClock now) noexcept;

    // Milliseconds of the monotonic clock.
    static std::int64_t NowMs() noexcept;

private:
    struct CRecord
    {
        std::atomic<std::uint32_t> sent{0}; // values sent so far
        // The first value an echo may still be, in the low half; the high half is 1 when the value before
        // it was the last echo taken (it may come again).
        std::atomic<std::uint64_t> awaited{0};
        // Where the echo window began: the last echo taken, or the first value sent after the echo was over.
        std::atomic<std::int64_t> windowMs{0};
        std::atomic<std::uint64_t> windowBlocks{0};
        // Value n at n % kSlots: n in the high half, the float's bits in the low one, so that a value
        // overwritten meanwhile is never taken for the one looked for.
        std::atomic<std::uint64_t> slots[kSlots];
    };

    // No echo came within the window that began at the record's last echo or first value awaited.
    static bool WindowIsOver(const CRecord& record, CEchoClock now) noexcept;

    int m_count;
    std::unique_ptr<CRecord[]> m_records;
};

} // namespace OrvikExt::VSTPlugin
