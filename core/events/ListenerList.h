#pragma once

#include <list>

namespace Orvik::Core
{

// The listener storage of the event providers: entries in insertion order, walked by Notify. It survives
// changes made by the listeners themselves while a walk runs:
// - an entry whose listener is running is busy, and nested walks skip it, so no listener runs inside itself;
// - an entry added during a walk is appended and reached by the running walks;
// - an entry removed during a walk is marked dead at once (never called again) and unlinked only after the
//   outermost walk has ended, so every walk can still step past it;
// - destroying the list during a walk flags every active walk, and each one stops without touching the list.
// It takes no lock; the thread-safe provider serializes all access around it.
template <class Listener> class TListenerList
{
public:
    TListenerList() = default;
    ~TListenerList()
    {
        for (CWalk* walk = m_walks; walk != nullptr; walk = walk->outer)
            walk->destroyed = true;
    }

    TListenerList(const TListenerList&) = delete;
    TListenerList& operator=(const TListenerList&) = delete;

    void Add(Listener* listener) { m_items.push_back(CItem{listener, false, false}); }

    // Removes every entry of the listener (pointer equality); the listener itself is not touched.
    void Remove(Listener* listener)
    {
        for (auto it = m_items.begin(); it != m_items.end();)
        {
            if (it->listener != listener || it->dead)
            {
                ++it;
            }
            else if (m_walks != nullptr)
            {
                it->dead = true;
                m_hasDead = true;
                ++it;
            }
            else
            {
                it = m_items.erase(it);
            }
        }
    }

    // Calls call(listener) for every live entry that is not busy, in list order. Answers false when the list
    // was destroyed by a listener; the caller must then not touch its owner either.
    template <class Call> bool Walk(Call&& call) const
    {
        CWalk walk{m_walks, false};
        m_walks = &walk;
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
        {
            if (it->busy || it->dead)
                continue;
            it->busy = true;
            call(it->listener);
            if (walk.destroyed)
                return false;
            it->busy = false;
        }
        m_walks = walk.outer;
        if (m_walks == nullptr && m_hasDead)
            PurgeDead();
        return true;
    }

    // The number of walks in progress (nested in one another).
    int ActiveWalkCount() const
    {
        int count = 0;
        for (const CWalk* walk = m_walks; walk != nullptr; walk = walk->outer)
            ++count;
        return count;
    }

private:
    struct CItem
    {
        Listener* listener;
        bool busy;
        bool dead;
    };

    // One walk in progress; lives on the walking thread's stack.
    struct CWalk
    {
        CWalk* outer;
        bool destroyed;
    };

    void PurgeDead() const
    {
        m_items.remove_if([](const CItem& item) { return item.dead; });
        m_hasDead = false;
    }

    mutable std::list<CItem> m_items;
    mutable CWalk* m_walks = nullptr;
    mutable bool m_hasDead = false;
};

} // namespace Orvik::Core
