#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"
#include "tests/plugin-ui/HostedPlugin.h"
#include "tests/support/HostRounding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// What a test host that plays the plug-in's automated values back late shares: what it heard through its
// callback, how it keeps a value it heard, the values its audio thread sets between two blocks, the control
// change it may send, and its callback and audio thread.

namespace Orvik::Audio::Plugin::Testing
{

// The gestures whose end the host heard, by parameter, and the automated values it heard, in order. Safe from
// any thread.
class CHostHeard
{
public:
    // Keeps the callback if it is the end of a gesture or an automated value.
    void Record(VstInt32 opcode, VstInt32 index, float value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (opcode == audioMasterEndEdit)
            m_ends.push_back(index);
        if (opcode == audioMasterAutomate)
            m_automated.emplace_back(index, value);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ends.clear();
        m_automated.clear();
    }
    int Ends(VstInt32 index)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(std::count(m_ends.begin(), m_ends.end(), index));
    }
    // The automated values of the parameter heard so far, in order.
    std::vector<float> Automated(VstInt32 index)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<float> values;
        for (const auto& [heard, value] : m_automated)
            if (heard == index)
                values.push_back(value);
        return values;
    }

private:
    std::mutex m_lock;
    std::vector<VstInt32> m_ends;
    std::vector<std::pair<VstInt32, float>> m_automated;
};

using Orvik::Testing::HostRounding;
using Orvik::Testing::KeptAs;

// A parameter's values one after the other as a host's audio thread saw them. Safe from any thread.
class CValuesSeen
{
public:
    void Add(const std::vector<float>& values)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_values.insert(m_values.end(), values.begin(), values.end());
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_values.size();
    }
    // Those from the `from`th on.
    std::vector<float> From(size_t from)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return {m_values.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_values.size())),
                m_values.end()};
    }

private:
    std::mutex m_lock;
    std::vector<float> m_values;
};

// The values an audio thread sets between two blocks: those it heard and plays back late, in order, and the
// host's own changes. It has no lock of its own: the audio thread's lock guards it.
class CLateValues
{
public:
    using Clock = std::chrono::steady_clock;
    struct Echo
    {
        VstInt32 index;
        float value;
        long due;
        Clock::time_point notBefore;
    };
    using Change = std::pair<VstInt32, float>;

    // Plays the value back in block `due` or later, not before the time `notBefore` (a host that plays its
    // queue from a busy thread) and never before one queued earlier.
    void Queue(VstInt32 index, float value, long due, Clock::time_point notBefore = {})
    {
        m_lastDue = std::max(m_lastDue, due);
        m_lastTime = std::max(m_lastTime, notBefore);
        m_echoes.push_back({index, value, m_lastDue, m_lastTime});
        ++m_queued;
    }
    // Plays only the latest of the values due before a block, per parameter (a host that coalesces its
    // queue): the others count as played back.
    void SetLatestOnly(bool latest) { m_latestOnly = latest; }
    // Hands the host's own change to the audio thread; returns the count OwnMade() reaches once it was made.
    long Request(VstInt32 index, float value)
    {
        m_own.emplace_back(index, value);
        return ++m_ownRequested;
    }
    // Before block `block`: the echoes due by then and the host's own changes, taken out.
    void Take(long block, std::vector<Echo>& due, std::vector<Change>& own)
    {
        const Clock::time_point now = Clock::now();
        while (!m_echoes.empty() && m_echoes.front().due <= block && m_echoes.front().notBefore <= now)
        {
            if (m_latestOnly)
            {
                const VstInt32 index = m_echoes.front().index;
                const auto older =
                    std::find_if(due.begin(), due.end(), [&](const Echo& e) { return e.index == index; });
                if (older != due.end())
                {
                    due.erase(older);
                    ++m_coalesced;
                }
            }
            due.push_back(m_echoes.front());
            m_echoes.pop_front();
        }
        own.swap(m_own);
    }
    // What the last Take() handed out was set.
    void Made(size_t echoes, size_t own)
    {
        m_echoed += static_cast<long>(echoes) + m_coalesced;
        m_coalesced = 0;
        m_ownMade += static_cast<long>(own);
    }

    long Queued() const { return m_queued; }
    long Echoed() const { return m_echoed; }
    long OwnMade() const { return m_ownMade; }

private:
    std::deque<Echo> m_echoes;
    std::vector<Change> m_own;
    bool m_latestOnly = false;
    long m_coalesced = 0;
    long m_lastDue = 0;
    Clock::time_point m_lastTime{};
    long m_queued = 0;
    long m_echoed = 0;
    long m_ownRequested = 0;
    long m_ownMade = 0;
};

// A control change of one controller (channel 1), sent alone through effProcessEvents with the value set
// last.
class CControlChange
{
public:
    explicit CControlChange(int controller)
    {
        m_event.type = kVstMidiType;
        m_event.byteSize = kVstMidiEventByteSize;
        m_event.midiData[0] = static_cast<char>(0xB0);
        m_event.midiData[1] = static_cast<char>(controller);
    }
    // The list points at the event.
    CControlChange(const CControlChange&) = delete;
    CControlChange& operator=(const CControlChange&) = delete;

    void SetValue(int value) { m_event.midiData[2] = static_cast<char>(value); }
    void Send(AEffect* effect) { effect->dispatcher(effect, effProcessEvents, 0, 0, &m_list, 0.0f); }

private:
    // A list of one event, as effProcessEvents takes it.
    struct SOneEvent
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    };

    VstMidiEvent m_event{};
    SOneEvent m_list{1, 0, {reinterpret_cast<VstEvent*>(&m_event)}};
};

// The callback and the audio thread of a test host THost (which derives from it): the callback answers the
// version and hands all else to the host made last, THost::Heard(opcode, index, value); the audio thread
// runs blocks of `blockFrames` frames, one every `blockTime`, and before each sets the values due to be
// played back (Depth seen after each) and the host's own changes. THost may add to a block under the lock
// once the values due were taken (BlockDue()), off the lock just before the block (BeforeProcess(seen), which
// may add to the values of Depth seen) and under the lock after it (AfterProcess()). THost's destructor calls
// End() first, so that its thread and callback are over before any of its own members goes.
template <class THost> class CEchoingHost
{
public:
    CEchoingHost(const CEchoingHost&) = delete;
    CEchoingHost& operator=(const CEchoingHost&) = delete;

    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
    {
        if (opcode == audioMasterVersion)
            return 2400;
        if (THost* host = s_host.load())
            host->Heard(opcode, index, opt);
        return 0;
    }

    void Start(AEffect* effect)
    {
        m_effect = effect;
        m_thread = std::thread([this] { Loop(); });
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Waits until every value due to be played back so far was, and one block more ran.
    bool AwaitEchoes()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const long queued = m_late.Queued();
        const long after = m_blocks + 1;
        return m_wake.wait_for(guard, kHangGuard,
                               [&] { return m_late.Echoed() >= queued && m_blocks > after; });
    }
    // Waits until every value due to be played back so far was (those queued meanwhile come later, in order).
    bool AwaitPlayedBack()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const long queued = m_late.Queued();
        return m_wake.wait_for(guard, kHangGuard, [&] { return m_late.Echoed() >= queued; });
    }
    // Waits until `blocks` more blocks ran: at this host's pace, a time that long.
    bool AwaitBlocks(long blocks)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const long target = m_blocks + blocks;
        return m_wake.wait_for(guard, kHangGuard, [&] { return m_blocks >= target; });
    }
    // Returns once the host's own change was made between two blocks.
    void SetBetweenBlocks(VstInt32 index, float value)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const long target = m_late.Request(index, value);
        m_wake.wait_for(guard, kHangGuard, [&] { return m_late.OwnMade() >= target; });
    }
    // Depth after every value played back, every value BeforeProcess() set and every block: from `from` on.
    size_t DepthSeen() { return m_depthSeen.Count(); }
    std::vector<float> DepthSeenFrom(size_t from) { return m_depthSeen.From(from); }

protected:
    CEchoingHost(int blockFrames, std::chrono::microseconds blockTime)
        : m_blockFrames(blockFrames), m_blockTime(blockTime)
    {
        s_host.store(static_cast<THost*>(this));
    }
    ~CEchoingHost() { End(); }

    // Stops the audio thread, and the callback hands nothing more to this host.
    void End()
    {
        Stop();
        s_host.store(nullptr);
    }
    bool OnAudioThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // What THost adds when it does not say otherwise.
    void BlockDue() {}
    void BeforeProcess(std::vector<float>&) {}
    void AfterProcess() {}

    AEffect* m_effect = nullptr;
    // Guards all below, and THost's own state that the callback and the audio thread share.
    std::mutex m_lock;
    // Told at every block and at the stop, and whenever THost tells it (as when it heard a value).
    std::condition_variable m_wake;
    CLateValues m_late;
    long m_blocks = 0;

private:
    void Loop()
    {
        THost& host = static_cast<THost&>(*this);
        std::vector<float> in(static_cast<size_t>(m_blockFrames), 0.25f);
        std::vector<float> out(static_cast<size_t>(m_blockFrames));
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {out.data(), out.data()};
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stop)
        {
            std::vector<CLateValues::Echo> due;
            std::vector<CLateValues::Change> own;
            m_late.Take(m_blocks, due, own);
            host.BlockDue();
            guard.unlock();
            std::vector<float> seen;
            for (const CLateValues::Echo& echo : due)
            {
                m_effect->setParameter(m_effect, echo.index, echo.value);
                seen.push_back(m_effect->getParameter(m_effect, kDepth));
            }
            for (const auto& [index, value] : own)
                m_effect->setParameter(m_effect, index, value);
            host.BeforeProcess(seen);
            m_effect->processReplacing(m_effect, inputs, outputs, m_blockFrames);
            seen.push_back(m_effect->getParameter(m_effect, kDepth));
            guard.lock();
            m_depthSeen.Add(seen);
            m_late.Made(due.size(), own.size());
            host.AfterProcess();
            ++m_blocks;
            m_wake.notify_all();
            // The pace of the blocks, not a condition: every wait on this thread waits on its counts.
            m_wake.wait_for(guard, m_blockTime, [&] { return m_stop; });
        }
    }

    static inline std::atomic<THost*> s_host{nullptr};

    const int m_blockFrames;
    const std::chrono::microseconds m_blockTime;
    CValuesSeen m_depthSeen;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace Orvik::Audio::Plugin::Testing
