#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace OrvikExt::VSTPlugin
{

// The values the effect sent the host for each settable parameter (audioMasterAutomate), kept so that the
// host's playback of them through setParameter is told from a value of the host's own. Hosts that queue
// controller changes play every value they heard back one to a few audio blocks late, in order, also after
// the user's gesture ended: such an echo is the user's value, already in place, never the host's.
//
// A parameter's record holds its last kSlots values sent. A value that arrives is an echo when it equals the
// last echo taken or one sent after it, and the parameter's last send is at most kLifetimeMs old; taking it
// passes over the values sent before it (echoes come in order, and the host may hear one value several times:
// what it is told of a gesture is the parameter's value when the message reaches it). Any other value ends
// the parameter's echo: what was sent so far is forgotten, and the host's values count as its own again.
//
// Threads: Sent and IsEcho from any thread, the host's audio thread included: atomics allocated at
// construction, no lock, no allocation. Times are the caller's reading of Now().
class CAutomationEchoes
{
public:
    static constexpr std::uint32_t kSlots = 64;
    static constexpr std::int64_t kLifetimeMs = 1000;

    // Records for the parameters 0..count - 1.
    explicit CAutomationEchoes(int count);

    // The host was told that the parameter has the value. An index outside the records does nothing.
    void Sent(int index, float value, std::int64_t nowMs) noexcept;
    // Whether the value the host sets now is its playback of one sent; see the class comment.
    bool IsEcho(int index, float value, std::int64_t nowMs) noexcept;

    // Milliseconds of the monotonic clock.
    static std::int64_t Now() noexcept;

private:
    struct CRecord
    {
        std::atomic<std::uint32_t> sent{0};  // values sent so far
        std::atomic<std::uint32_t> taken{0}; // the first of them an echo may still be (the last echo taken)
        std::atomic<std::int64_t> lastSentMs{0};
        // Value n at n % kSlots: n in the high half, the float's bits in the low one, so that a value
        // overwritten meanwhile is never taken for the one looked for.
        std::atomic<std::uint64_t> slots[kSlots];
    };

    int m_count;
    std::unique_ptr<CRecord[]> m_records;
};

} // namespace OrvikExt::VSTPlugin
