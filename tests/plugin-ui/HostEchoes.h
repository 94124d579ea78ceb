#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"
#include "tests/support/HostRounding.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// What a test host that plays the plug-in's automated values back late shares: what it heard through its
// callback, how it keeps a value it heard, the values its audio thread sets between two blocks, and the event
// list it sends them in.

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

// A list of one event, as effProcessEvents takes it.
struct SOneEvent
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[1];
};

} // namespace Orvik::Audio::Plugin::Testing
