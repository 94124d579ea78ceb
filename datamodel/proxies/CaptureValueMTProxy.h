#pragma once

#include "datamodel/proxies/MTProxy.h"
#include "datamodel/proxies/ValueHolders.h"

namespace Orvik::DataModel
{

// The value slot of the multi-thread proxy of a plain value (T: a float or a text): the shown value and the
// source's latest one, each in a Holder. An update is posted only when the latest value differs from the
// shown one.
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

    bool Store(T value) { return m_pending.StoreAndDiffers(value, m_current); }
    bool Take() { return m_current.TakeIfDifferent(m_pending); }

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
