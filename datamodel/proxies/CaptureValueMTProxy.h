#pragma once

#include "datamodel/proxies/MTProxy.h"
#include "datamodel/proxies/ValueHolders.h"

namespace Orvik::DataModel
{

// The value slot of the multi-thread proxy of a plain value (T: a float or a text): the shown value and the
// source's latest one, each in a Holder. An update is posted when none is queued yet; the update clears that
// mark before it reads the latest value, so a value stored after the read always posts again and the last
// change always reaches the proxy (comparing with the shown value instead would lose a change back to the
// old value made while the proxy thread is replacing it).
template <class T, class Holder> class THeldValueSlot
{
public:
    // A text is never null and stays valid until the next Take or Show.
    T Get() const { return m_current.Get(); }

    void Connect(T value)
    {
        m_current.Set(value);
        m_pending.Set(m_current.Get());
    }

    bool Store(T value)
    {
        m_pending.Set(value);
        return !m_updateQueued.exchange(true, std::memory_order_acq_rel);
    }
    bool Take()
    {
        m_updateQueued.exchange(false, std::memory_order_acq_rel);
        return m_current.TakeIfDifferent(m_pending);
    }

    // Proxy thread: shows the value; answers whether it differs from the one shown before.
    bool Show(T value)
    {
        if (m_current.Equals(value))
            return false;
        m_current.Set(value);
        return true;
    }

private:
    Holder m_current;
    Holder m_pending;
    std::atomic<bool> m_updateQueued{false};
};

// The multi-thread proxy of a float parameter or a text (see TConstMTProxy).
template <class C, class Info, class T, class Holder>
using TConstCaptureValueMTProxy = TConstMTProxy<C, Info, T, THeldValueSlot<T, Holder>>;

// The settable form: SetValue changes and announces the proxy's own value at once and runs the source's
// SetValue, waiting on the proxy thread until the source thread has run it. When the source then holds
// another value (clamped, say), that value follows as a second notification.
template <class M, class C, class Info, class T, class Holder>
class TCaptureValueMTProxy : public TMTProxy<M, C, Info, T, THeldValueSlot<T, Holder>>
{
    using Base = TMTProxy<M, C, Info, T, THeldValueSlot<T, Holder>>;

public:
    TCaptureValueMTProxy(M* source, System::IThreadInvoker* proxyInvoker,
                         System::IThreadInvoker* sourceInvoker)
        : Base(source, proxyInvoker, sourceInvoker)
    {
    }
    ~TCaptureValueMTProxy() override = default;

    // Forwarded also when the value is the one shown; notifies only a different value. A null text counts as
    // the empty text here and reaches the source as given.
    void SetValue(T value) override
    {
        const bool differs = this->m_value.Show(value);
        this->SetSourceValue(value);
        if (differs)
            this->m_valueChanged.Notify();
    }
};

} // namespace Orvik::DataModel
