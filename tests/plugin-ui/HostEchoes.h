#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// What a test host that plays the plug-in's automated values back late shares: what it heard through its
// callback, the values its audio thread sets between two blocks, and the event list it sends them in.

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

// The values an audio thread sets between two blocks: those it heard and plays back late, in order, and the
// host's own changes. It has no lock of its own: the audio thread's lock guards it.
class CLateValues
{
public:
    struct Echo
    {
        VstInt32 index;
        float value;
        long due;
    };
    using Change = std::pair<VstInt32, float>;

    // Plays the value back in block `due` or later, never before one queued earlier.
    void Queue(VstInt32 index, float value, long due)
    {
        m_lastDue = std::max(m_lastDue, due);
        m_echoes.push_back({index, value, m_lastDue});
        ++m_queued;
    }
    // Hands the host's own change to the audio thread; returns the count OwnMade() reaches once it was made.
    long Request(VstInt32 index, float value)
    {
        m_own.emplace_back(index, value);
        return ++m_ownRequested;
    }
    // Before block `block`: the echoes due by then and the host's own changes, taken out.
    void Take(long block, std::vector<Echo>& due, std::vector<Change>& own)
    {
        while (!m_echoes.empty() && m_echoes.front().due <= block)
        {
            due.push_back(m_echoes.front());
            m_echoes.pop_front();
        }
        own.swap(m_own);
    }
    // What the last Take() handed out was set.
    void Made(size_t echoes, size_t own)
    {
        m_echoed += static_cast<long>(echoes);
        m_ownMade += static_cast<long>(own);
    }

    long Queued() const { return m_queued; }
    long Echoed() const { return m_echoed; }
    long OwnMade() const { return m_ownMade; }

private:
    std::deque<Echo> m_echoes;
    std::vector<Change> m_own;
    long m_lastDue = 0;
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
