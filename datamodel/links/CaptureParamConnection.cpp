/*
 * Keeps two float parameters in step in both directions: changes of the first go forward through
 * the direct curve function into the second, changes of the second go backward through the inverse
 * into the first. Enable attaches value and gesture listeners to both parameters, and the handlers
 * route into Sync for values or into Begin/EndCapture on the other side for gestures. Sync counts
 * its own nesting in m_depth, so the echo of its own write is swallowed, except for the constraint
 * push-back of a refused value. The last values read after each sync feed relative mode, and the
 * two end-captured flags tell Enable(false) which gestures to close.
 */
#include "datamodel/links/CaptureParamConnection.h"

#include "math/functions/FunctionsLibrary.h"

#include <algorithm>

namespace Orvik::DataModel::Objects
{

namespace FL = Math::FunctionsLibrary;

// The connection starts disabled and listens to nothing until Enable(true); the curve lookup fills
// m_direct and m_inverse before any Map can run.
CCaptureParamConnection::CCaptureParamConnection(Param* second, Param* first)
    : m_first(first), m_second(second)
{
    GetValueCurveFunctions(kValueCurveLinear, m_direct, m_inverse);
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    Enable(false);
}

void CCaptureParamConnection::AddListeners(Param& param, Core::ICommand*& valueChanged,
                                           Core::ICommand*& begin, Core::ICommand*& end,
                                           void (CCaptureParamConnection::*onValueChanged)(),
                                           void (CCaptureParamConnection::*onBegin)(),
                                           void (CCaptureParamConnection::*onEnd)())
{
    // The commands are heap-allocated and stored through the references, so RemoveListeners can
    // later detach and destroy exactly these objects.
    valueChanged = new Core::TCommand<CCaptureParamConnection>(this, onValueChanged);
    begin = new Core::TCommand<CCaptureParamConnection>(this, onBegin);
    end = new Core::TCommand<CCaptureParamConnection>(this, onEnd);
    param.GetValueChangedEvent()->AddListener(valueChanged);
    param.GetBeginCaptureEvent()->AddListener(begin);
    param.GetEndCaptureEvent()->AddListener(end);
}

void CCaptureParamConnection::RemoveListeners(Param& param, Core::ICommand*& valueChanged,
                                              Core::ICommand*& begin, Core::ICommand*& end)
{
    param.GetValueChangedEvent()->RemoveListenerRef(valueChanged, true);
    param.GetBeginCaptureEvent()->RemoveListenerRef(begin, true);
    param.GetEndCaptureEvent()->RemoveListenerRef(end, true);
}

void CCaptureParamConnection::Enable(bool on)
{
    const bool was = m_enabled;
    // With a parameter missing, only the flag and the event change: nothing is listened to and no
    // gesture is forwarded. SetFirst/SetSecond later do the real enabling through
    // Enable(wasEnabled), because the flag was first cleared by their Enable(false).
    if (!m_first || !m_second)
    {
        m_enabled = on;
        if (was != on)
            m_enableChanged.Notify();
        return;
    }
    if (on)
    {
        if (m_enabled)
            return;
        // The first's running gesture is forwarded before the second has listeners, so the
        // BeginCapture written on the second does not come back as OnSecondBeginCapture.
        if (m_first->IsCapturing())
            OnFirstBeginCapture();
        AddListeners(*m_first, m_firstValueChangedListener, m_firstBeginCaptureListener,
                     m_firstEndCaptureListener, &CCaptureParamConnection::OnFirstValueChanged,
                     &CCaptureParamConnection::OnFirstBeginCapture,
                     &CCaptureParamConnection::OnFirstEndCapture);
        if (!m_first->IsCapturing() && m_second->IsCapturing())
            OnSecondBeginCapture();
        AddListeners(*m_second, m_secondValueChangedListener, m_secondBeginCaptureListener,
                     m_secondEndCaptureListener, &CCaptureParamConnection::OnSecondValueChanged,
                     &CCaptureParamConnection::OnSecondBeginCapture,
                     &CCaptureParamConnection::OnSecondEndCapture);
        // The flag is set before the initial sync, and ReadLastValues makes the last values equal
        // the current ones. A relative connection therefore adds Map(v) - Map(v), nothing, while
        // an absolute one writes the mapped first value into the second.
        m_enabled = true;
        ReadLastValues();
        OnFirstValueChanged();
        m_enableChanged.Notify();
        return;
    }
    // Listeners are removed first, so the EndCapture calls below do not re-enter the connection
    // through its own handlers.
    RemoveListeners(*m_second, m_secondValueChangedListener, m_secondBeginCaptureListener,
                    m_secondEndCaptureListener);
    RemoveListeners(*m_first, m_firstValueChangedListener, m_firstBeginCaptureListener,
                    m_firstEndCaptureListener);
    // Only gestures this connection opened are closed: m_secondEndCaptured is closed through
    // OnFirstEndCapture, which ends the second, and m_firstEndCaptured through OnSecondEndCapture,
    // which ends the first.
    if (m_secondEndCaptured)
        OnFirstEndCapture();
    if (m_firstEndCaptured)
        OnSecondEndCapture();
    m_enabled = false;
    if (was)
        m_enableChanged.Notify();
}

void CCaptureParamConnection::Pause(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    // Sync returns at once while paused, so re-enabling after a resume re-forwards running
    // gestures and resyncs the pair.
    if (!paused && m_enabled)
    {
        Enable(false);
        Enable(true);
    }
}

void CCaptureParamConnection::Disconnect()
{
    SetFirst(nullptr);
    SetSecond(nullptr);
}

void CCaptureParamConnection::SetFirst(Param* first)
{
    // Disabling with the old pair removes its listeners and closes its gestures before the pointer
    // changes; re-enabling attaches to the new pair only if both are now set.
    const bool wasEnabled = m_enabled;
    Enable(false);
    m_first = first;
    Enable(wasEnabled);
}

void CCaptureParamConnection::SetSecond(Param* second)
{
    const bool wasEnabled = m_enabled;
    Enable(false);
    m_second = second;
    Enable(wasEnabled);
}

void CCaptureParamConnection::SetValueCurve(EParamValueCurve curve)
{
    GetValueCurveFunctions(curve, m_direct, m_inverse);
    if (m_enabled)
        Sync(m_first, m_second, m_lastFirstValue, true);
}

void CCaptureParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    if (m_enabled)
        Sync(m_first, m_second, m_lastFirstValue, true);
}

void CCaptureParamConnection::SetRelative(bool relative)
{
    if (relative == m_relative)
        return;
    m_relative = relative;
    // Switching on needs no write, because relative syncs only add later changes; switching off
    // pulls the second to the absolute mapped value.
    if (m_enabled && !relative)
        Sync(m_first, m_second, m_lastFirstValue, true);
}

void CCaptureParamConnection::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    if (m_enabled)
        Sync(m_first, m_second, m_lastFirstValue, true);
    // The event fires after the resync, whether or not the connection is enabled.
    m_reverseChanged.Notify();
}

// Forward: the link's mapping through the direct function. Backward it undoes the forward mapping: the
// reverse step first, then the inverse function, so a constraint write-back settles at once.
float CCaptureParamConnection::Map(Param& from, Param& to, float x, bool forward) const
{
    const IConstParamInfo& fromInfo = from.GetInfo();
    const IConstParamInfo& toInfo = to.GetInfo();
    if (forward)
    {
        // The value is taken to 0..1 over from's range, passed through the direct function,
        // flipped when reversed (0.3 becomes 0.7), clamped to 0..1, and then spread over to's
        // range.
        if (m_normalized)
        {
            float y = m_direct->Evaluate(FL::Normalize(x, fromInfo.GetMin(), fromInfo.GetMax()));
            if (m_reverse)
                y = 1.0f - y;
            y = std::clamp(y, 0.0f, 1.0f);
            return FL::Denormalize(y, toInfo.GetMin(), toInfo.GetMax());
        }
        const float y = m_direct->Evaluate(x);
        // Reverse reflects within to's range: for 0..10, a mapped 3 becomes 0 + 10 - 3 = 7. This
        // path does not clamp.
        return m_reverse ? toInfo.GetMin() + toInfo.GetMax() - y : y;
    }
    if (m_normalized)
    {
        // Backward, from is the second parameter and the flip comes before the inverse function,
        // mirroring the forward order.
        float n = FL::Normalize(x, fromInfo.GetMin(), fromInfo.GetMax());
        if (m_reverse)
            n = 1.0f - n;
        const float y = std::clamp(m_inverse->Evaluate(n), 0.0f, 1.0f);
        return FL::Denormalize(y, toInfo.GetMin(), toInfo.GetMax());
    }
    const float y = m_reverse ? fromInfo.GetMin() + fromInfo.GetMax() - x : x;
    return m_inverse->Evaluate(y);
}

void CCaptureParamConnection::Sync(Param* from, Param* to, float lastFromValue, bool forward)
{
    // A paused connection returns before touching m_depth.
    if (m_paused)
        return;
    // A write to `to` fires its value-changed handler, which calls Sync one level deeper. At depth
    // 1 the sync proceeds when both parameters are set. Deeper calls proceed only for an absolute
    // connection with the constraint, up to kMaxSyncDepth; otherwise they are swallowed.
    ++m_depth;
    const bool proceed =
        from && to && m_depth <= kMaxSyncDepth && ((m_constraint && !m_relative) || m_depth == 1);
    if (proceed)
    {
        if (m_relative)
        {
            // Only the change of from moves to: if from's mapped value goes from 20 (last) to 30
            // (now), to rises by 10 from whatever it holds.
            to->SetValue(to->GetValue() + Map(*from, *to, from->GetValue(), forward) -
                         Map(*from, *to, lastFromValue, forward));
        }
        else
        {
            const float y = Map(*from, *to, from->GetValue(), forward);
            to->SetValue(y);
            // The value is read back to detect refusal, such as clamping. A NaN y compares neither
            // less nor greater, so it does not count as refused.
            const float now = to->GetValue();
            const bool refused = now < y || now > y;
            // Only the outermost sync pushes back. If the second clamps to 1.0, the first takes
            // the backward mapping of 1.0. The 0 passed as the last value is unused on this
            // absolute path.
            if (refused && m_constraint && m_depth == 1)
                Sync(to, from, 0.0f, !forward);
        }
        // Both last values are refreshed after every sync that proceeded, so the next relative
        // change is measured from here.
        ReadLastValues();
    }
    --m_depth;
}

void CCaptureParamConnection::ReadLastValues()
{
    // A missing parameter keeps its previous last value.
    if (m_first)
        m_lastFirstValue = m_first->GetValue();
    if (m_second)
        m_lastSecondValue = m_second->GetValue();
}

void CCaptureParamConnection::OnFirstValueChanged()
{
    Sync(m_first, m_second, m_lastFirstValue, true);
}

void CCaptureParamConnection::OnSecondValueChanged()
{
    Sync(m_second, m_first, m_lastSecondValue, false);
}

void CCaptureParamConnection::OnFirstBeginCapture()
{
    if (!m_second)
        return;
    // The flag records that this connection opened the second's gesture, so Enable(false) knows to
    // close it.
    m_secondEndCaptured = true;
    m_second->BeginCapture();
}

void CCaptureParamConnection::OnFirstEndCapture()
{
    if (!m_second)
        return;
    m_secondEndCaptured = false;
    m_second->EndCapture();
}

void CCaptureParamConnection::OnSecondBeginCapture()
{
    if (!m_first)
        return;
    m_firstEndCaptured = true;
    m_first->BeginCapture();
}

void CCaptureParamConnection::OnSecondEndCapture()
{
    if (!m_first)
        return;
    m_firstEndCaptured = false;
    m_first->EndCapture();
}

} // namespace Orvik::DataModel::Objects
