/*
 * Mirrors a target parameter through a timed link. This object is the link's source and the target
 * is its destination. Setting this object's clamped value goes through the link, and target
 * changes the link did not make are copied back. The animated flag switches the link between the
 * stored duration and a duration of 0. Capture state and events are kept locally.
 */
#include "datamodel/animation/CaptureParamAnimation.h"

namespace Orvik::DataModel::Objects
{

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timerProvider, Target* target,
                                               const ITickClock* clock)
    : m_link(timerProvider, nullptr, nullptr, clock),
      m_targetValueListener(this, &CCaptureParamAnimation::OnTargetValueChanged),
      m_targetInfoListener(this, &CCaptureParamAnimation::OnTargetInfoChanged)
{
    m_link.Enable(true);
    if (target)
        Connect(*target);
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    Disconnect();
}

void CCaptureParamAnimation::Connect(Target& target)
{
    // Drops the listeners and link ends of any previous target first.
    Disconnect();
    m_info.CopyFrom(target.GetInfo());
    m_link.SetDestination(&target);
    // The value is copied from the target before the link takes this object as its source.
    SetValue(target.GetValue());
    m_link.SetSource(this);
    target.GetValueChangedEvent()->AddListenerRef(&m_targetValueListener);
    target.GetInfo().GetChangedEvent()->AddListenerRef(&m_targetInfoListener);
}

void CCaptureParamAnimation::Disconnect()
{
    if (Target* target = GetTarget())
    {
        target->GetValueChangedEvent()->RemoveListener(&m_targetValueListener);
        target->GetInfo().GetChangedEvent()->RemoveListener(&m_targetInfoListener);
    }
    m_link.Disconnect();
}

void CCaptureParamAnimation::SetValue(float value)
{
    // Equal values, or a NaN on either side, do nothing.
    if (!(value < m_value) && !(value > m_value))
        return;
    // Set while listeners run, so OnTargetValueChanged does not copy the target back during this
    // call.
    m_setting = true;
    m_value = value;
    // Clamps to the copied range: with min 0 and max 1, 1.5 becomes 1 and -0.2 becomes 0.
    if (m_value > m_info.GetMax())
        m_value = m_info.GetMax();
    else if (!(m_value >= m_info.GetMin()))
        m_value = m_info.GetMin();
    m_valueChanged.Notify();
    m_setting = false;
}

void CCaptureParamAnimation::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_beginCapture.Notify();
}

void CCaptureParamAnimation::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_endCapture.Notify();
}

void CCaptureParamAnimation::Enable(bool animated)
{
    if (animated == m_animated)
        return;
    m_animated = animated;
    // Not animated sets the link's duration to 0, which copies at once.
    m_link.SetDuration(animated ? m_duration : 0);
    m_enableChanged.Notify();
}

void CCaptureParamAnimation::SetDuration(int milliseconds)
{
    m_duration = milliseconds;
    // While not animated the duration is only stored, and it is applied when animation turns on.
    if (m_animated)
        m_link.SetDuration(milliseconds);
}

void CCaptureParamAnimation::OnTargetValueChanged()
{
    // Skips echoes: changes made during this object's own SetValue or during a glide step of the
    // link are not copied back.
    if (Target* target = GetTarget(); target && !m_setting && !m_link.IsInterpolating())
        SetValue(target->GetValue());
}

void CCaptureParamAnimation::OnTargetInfoChanged()
{
    // Keeps the local range and description in step with the target.
    if (Target* target = GetTarget())
        m_info.CopyFrom(target->GetInfo());
}

} // namespace Orvik::DataModel::Objects
