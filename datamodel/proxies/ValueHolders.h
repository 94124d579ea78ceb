#pragma once

#include "core/strings/CharString.h"
#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"

#include <atomic>

namespace Orvik::DataModel::Objects
{

// One float shared by two threads, each access a whole (relaxed) load or store. Values compare exactly.
class CParamFloatValueHolder
{
public:
    float Get() const { return m_value.load(std::memory_order_relaxed); }
    void Set(float value) { m_value.store(value, std::memory_order_relaxed); }
    bool Equals(float value) const { return Get() == value; }

    // Takes the other holder's value when it differs from this one's; answers whether it did.
    bool TakeIfDifferent(const CParamFloatValueHolder& other)
    {
        const float value = other.Get();
        if (Equals(value))
            return false;
        Set(value);
        return true;
    }

private:
    std::atomic<float> m_value{0.0f};
};

// One text shared by two threads, guarded by its own lock. A null text is kept, and compares, as the empty
// text. Only the thread that writes a holder may read its text without the lock (Get).
class CStringValueHolder
{
public:
    // Never null; valid until the next Set on this holder.
    const char* Get() const { return m_text.GetText(); }

    void Set(const char* text)
    {
        Core::CAutoLock lock(&m_lock);
        m_text.Assign(text);
    }

    bool Equals(const char* text) const
    {
        Core::CAutoLock lock(&m_lock);
        return m_text.EqualsText(text);
    }

    // Takes a copy of the other holder's text when it differs from this one's; answers whether it did. Holds
    // one lock at a time.
    bool TakeIfDifferent(const CStringValueHolder& other)
    {
        Core::CCharString copy;
        {
            Core::CAutoLock lock(&other.m_lock);
            copy.Assign(other.m_text.GetText());
        }
        if (m_text.Equals(copy))
            return false;
        Set(copy.GetText());
        return true;
    }

private:
    Core::CCharString m_text;
    mutable System::CCriticalSection m_lock;
};

} // namespace Orvik::DataModel::Objects
