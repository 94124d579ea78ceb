#include "audio/vst/AutomationEchoes.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace OrvikExt::VSTPlugin
{

namespace
{

constexpr std::uint64_t kRepeatFlag = std::uint64_t{1} << 32;

std::uint32_t BitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float ValueOf(std::uint64_t slot)
{
    const auto bits = static_cast<std::uint32_t>(slot);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

CAutomationEchoes::CAutomationEchoes(int count)
    : m_count(count > 0 ? count : 0), m_records(std::make_unique<CRecord[]>(static_cast<size_t>(m_count)))
{
    // A slot claims value n + kSlots before any is written, so that no empty slot passes for value 0.
    for (int i = 0; i < m_count; ++i)
        for (std::uint32_t n = 0; n < kSlots; ++n)
            m_records[i].slots[n].store(static_cast<std::uint64_t>(n + kSlots) << 32,
                                        std::memory_order_relaxed);
}

void CAutomationEchoes::Sent(int index, float value, CEchoClock now) noexcept
{
    if (index < 0 || index >= m_count)
        return;
    CRecord& record = m_records[index];
    // Nothing came back for a whole window: the host does not echo what was sent before (or its echo is long
    // over), and the values sent from now on are awaited from here.
    if (WindowIsOver(record, now))
        record.awaited.store(record.sent.load(std::memory_order_acquire), std::memory_order_release);
    record.windowMs.store(now.ms, std::memory_order_relaxed);
    record.windowBlocks.store(now.blocks, std::memory_order_relaxed);
    const std::uint32_t n = record.sent.fetch_add(1, std::memory_order_acq_rel);
    record.slots[n % kSlots].store((static_cast<std::uint64_t>(n) << 32) | BitsOf(value),
                                   std::memory_order_release);
}

bool CAutomationEchoes::IsEcho(int index, float value, CEchoClock now, bool gestureOpen) noexcept
{
    if (index < 0 || index >= m_count)
        return false;
    CRecord& record = m_records[index];
    const std::uint32_t sent = record.sent.load(std::memory_order_acquire);
    const std::uint64_t awaited = record.awaited.load(std::memory_order_acquire);
    // Unsigned arithmetic: the counts may wrap.
    std::uint32_t waiting = sent - static_cast<std::uint32_t>(awaited) + ((awaited & kRepeatFlag) ? 1 : 0);
    if (waiting == 0)
        return false;
    if (WindowIsOver(record, now))
    {
        // Whatever the host played back, it had the window's time for it: the value is its own.
        record.awaited.store(sent, std::memory_order_release);
        return false;
    }
    if (waiting > kSlots)
        waiting = kSlots;
    for (std::uint32_t n = sent - waiting; n != sent; ++n)
    {
        const std::uint64_t slot = record.slots[n % kSlots].load(std::memory_order_acquire);
        if (static_cast<std::uint32_t>(slot >> 32) == n && std::fabs(ValueOf(slot) - value) <= kHostRounding)
        {
            record.awaited.store(kRepeatFlag | (n + 1), std::memory_order_release);
            return true;
        }
    }
    if (gestureOpen)
        return false;
    // The host's own value: it played back what it heard before (in order), and what was sent before this
    // call is awaited no more. A value sent since, or an echo of it another thread took, stands.
    std::uint64_t expected = awaited;
    while (expected != sent && static_cast<std::int32_t>(sent - static_cast<std::uint32_t>(expected)) >= 0 &&
           !record.awaited.compare_exchange_weak(expected, sent, std::memory_order_acq_rel))
    {
    }
    return false;
}

bool CAutomationEchoes::WindowIsOver(const CRecord& record, CEchoClock now) noexcept
{
    const std::int64_t ms = now.ms - record.windowMs.load(std::memory_order_relaxed);
    const std::uint64_t blocks = now.blocks - record.windowBlocks.load(std::memory_order_relaxed);
    return (ms > kEchoMs && (blocks >= kEchoBlocks || blocks == 0)) || ms > kMaxEchoMs;
}

std::int64_t CAutomationEchoes::NowMs() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace OrvikExt::VSTPlugin
