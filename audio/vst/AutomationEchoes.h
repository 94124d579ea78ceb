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
// controller changes play every value they heard back late, in order, also after the user's gesture ended:
// a few audio blocks late, or, where the host plays its queue from a busy thread, up to half a second late in
// time whatever the block size. Such an echo is a value the effect had already, older than the parameter's
// value of the moment, and is never applied.
//
// A value that arrives is an echo when it is, within the host's rounding, the last echo taken or a value sent
// after it; taking it passes over the values sent before it (echoes come in order, and the host may hear one
// value several times). The first such value is taken, so that a gesture that goes back over values of an
// earlier one is followed in its own order. The host's rounding (kHostRounding) is what a host that keeps
// values as 7-bit controller steps, or as text with three decimals or six digits, makes of a value: an echo
// played back so differs from the value sent by less than the host can show, and a value of the host's own
// that near to one awaited cannot be told from it.
//
// The values are awaited for the echo window after the last value sent, whatever comes back meanwhile: an
// echo taken begins no window, so that a host that sets one value every block (its lane, read again once the
// user's gesture is over) is taken for the echo of a value the gesture passed through no longer than that.
// The window is kEchoMs and kEchoBlocks audio blocks (a starved audio thread plays its echoes late in time,
// never in blocks), kEchoMs alone while no block runs, kMaxEchoMs at most. Once it is over, what was sent
// before is awaited no more, and the host's values, near to values sent or not, are obeyed.
//
// A value that is no echo is the host's own once the user's gesture is over for the host: a host plays back
// in order and then follows its own lane, so the awaiting of every value sent before it ends, and a value the
// host sets afterwards, equal to one sent or not, is obeyed (a range the host recorded and reads back at
// once, a value it sets back). While the gesture is open for the host, what it sets belongs to the gesture
// (its lane read during the drag) and ends nothing.
//
// Capacity: the newest kSlots values sent are awaited, older ones no more (a second of values at four
// thousand a second, far above any pointer's or controller's pace while the host's echo lags).
//
// Threads: Sent and IsEcho from any thread, the host's audio thread included: atomics allocated at
// construction, no lock, no allocation.
class CAutomationEchoes
{
public:
    static constexpr std::uint32_t kSlots = 4096;
    static constexpr std::uint64_t kEchoBlocks = 8;
    static constexpr std::int64_t kEchoMs = 1000;
    static constexpr std::int64_t kMaxEchoMs = 10000;
    // Half a 7-bit step, the widest rounding a host makes of what it plays back, and a little more for the
    // float arithmetic of its conversion.
    static constexpr float kHostRounding = 0.5f / 127.0f + 1e-6f;

    // Records for the parameters 0..count - 1.
    explicit CAutomationEchoes(int count);

    // The host is about to be told that the parameter has the value. An index outside the records does
    // nothing.
    void Sent(int index, float value, CEchoClock now) noexcept;
    // Whether the value the host sets now is its playback of one sent; see the class comment. gestureOpen:
    // the user's gesture on the parameter is open for the host (it has not heard its end yet).
    bool IsEcho(int index, float value, CEchoClock now, bool gestureOpen = false) noexcept;

    // Milliseconds of the monotonic clock.
    static std::int64_t NowMs() noexcept;

private:
    struct CRecord
    {
        std::atomic<std::uint32_t> sent{0}; // values sent so far
        // The first value an echo may still be, in the low half; the high half is 1 when the value before
        // it was the last echo taken (it may come again within the window).
        std::atomic<std::uint64_t> awaited{0};
        // Where the echo window began: the last value sent.
        std::atomic<std::int64_t> windowMs{0};
        std::atomic<std::uint64_t> windowBlocks{0};
        // Value n at n % kSlots: n in the high half, the float's bits in the low one, so that a value
        // overwritten meanwhile is never taken for the one looked for.
        std::atomic<std::uint64_t> slots[kSlots];
    };

    // The window that began at the record's last value sent is over.
    static bool WindowIsOver(const CRecord& record, CEchoClock now) noexcept;

    int m_count;
    std::unique_ptr<CRecord[]> m_records;
};

} // namespace OrvikExt::VSTPlugin
