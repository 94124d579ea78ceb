#pragma once

#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"
#include "datamodel/proxies/MTProxy.h"

namespace Orvik::DataModel
{

// The value slot of the multi-thread proxy of a curve or surface (Fn: the function interface): the proxy's
// own copy of the source's function, and one pending copy. On the source thread every change of the source is
// copied into the pending slot; at most one update is queued at a time, and it takes the newest copy, the
// older ones being destroyed unseen.
template <class Fn> class TFunctionCopySlot
{
public:
    TFunctionCopySlot() = default;
    ~TFunctionCopySlot()
    {
        delete m_current;
        Core::CAutoLock lock(&m_pendingLock);
        delete m_pending;
    }

    TFunctionCopySlot(const TFunctionCopySlot&) = delete;
    TFunctionCopySlot& operator=(const TFunctionCopySlot&) = delete;

    // The proxy's copy, valid until the next Take or Replace.
    const Fn& Get() const { return *m_current; }

    void Connect(const Fn& function) { m_current = function.Clone(); }

    bool Store(const Fn& function)
    {
        Fn* copy = function.Clone();
        Fn* older;
        {
            Core::CAutoLock lock(&m_pendingLock);
            older = m_pending;
            m_pending = copy;
        }
        delete older;
        return !older;
    }

    bool Take()
    {
        Fn* fresh;
        {
            Core::CAutoLock lock(&m_pendingLock);
            fresh = m_pending;
            m_pending = nullptr;
        }
        if (!fresh)
            return false;
        delete m_current;
        m_current = fresh;
        return true;
    }

    // Proxy thread: shows a copy of the function; answers the previous copy, which the caller destroys.
    Fn* Replace(const Fn& function)
    {
        Fn* previous = m_current;
        m_current = function.Clone();
        return previous;
    }

private:
    System::CCriticalSection m_pendingLock;
    Fn* m_current = nullptr;
    Fn* m_pending = nullptr;
};

// The multi-thread proxy of a curve or surface (see TConstMTProxy).
template <class C, class Info, class Fn>
using TConstObjectMTProxy = TConstMTProxy<C, Info, const Fn&, TFunctionCopySlot<Fn>>;

// The settable form. SetValue shows a copy of the given function at once without notifying, and runs the
// source's SetValue on the source thread, waiting for it; the notification follows when the source's own
// change comes back.
template <class M, class C, class Info, class Fn>
class TObjectMTProxy : public TMTProxy<M, C, Info, const Fn&, TFunctionCopySlot<Fn>>
{
    using Base = TMTProxy<M, C, Info, const Fn&, TFunctionCopySlot<Fn>>;

public:
    TObjectMTProxy(M* source, System::IThreadInvoker* proxyInvoker, System::IThreadInvoker* sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker)
    {
    }
    ~TObjectMTProxy() override = default;

    // The function may be the proxy's own current copy: the previous copy is destroyed only after the source
    // has taken the function.
    void SetValue(const Fn& function) override
    {
        Fn* previous = this->m_value.Replace(function);
        this->SetSourceValue(function);
        delete previous;
    }
};

} // namespace Orvik::DataModel
