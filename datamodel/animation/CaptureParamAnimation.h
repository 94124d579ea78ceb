#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/threads/TimerProvider.h"
#include "core/values/Connect.h"
#include "core/values/Enable.h"
#include "core/values/RefreshTime.h"
#include "datamodel/animation/CaptureParamTimeLink.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/DisconnectAndPause.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"

namespace Orvik::DataModel::Objects
{

// A float parameter placed in front of another, its target: values set on it glide to the target through
// an owned time link (the animation is the link's source, the target its destination), while any other
// change of the target is taken over at once. It mirrors the target's description. Not animated
// (disabled), values reach the target at once. The target is not owned and must outlive the connection.
// The animation, its link, the target and the timer provider share one thread.
class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<float, IConstParamInfo>,
                               public virtual Core::TIConnect<TICaptureObject<float, IConstParamInfo>>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    using Target = TICaptureObject<float, IConstParamInfo>;

    // A null target leaves the animation unconnected: its range is 0 to 0. A null clock measures glides
    // with the Mach clock.
    CCaptureParamAnimation(System::ITimerProvider* timerProvider, Target* target = nullptr,
                           const ITickClock* clock = nullptr);
    ~CCaptureParamAnimation() override;

    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;

    // Unbinds from a previous target, takes the target's description and value, then follows it.
    void Connect(Target& target) override;
    // Unbinds from the target, ending a gesture still open on it; the description stays the last target's.
    void Disconnect() override;

    CParamInfo& GetInfo() override { return m_info; }
    const CParamInfo& GetInfo() const override { return m_info; }
    float GetValue() const override { return m_value; }
    // Stores the value clamped into the description's range and notifies, which starts a glide of the
    // target. A value equal to the stored one (before clamping) or NaN is ignored.
    void SetValue(float value) override;
    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

    // Animated or not; only the glide duration changes (the configured one, or 0).
    void Enable(bool animated) override;
    bool IsEnabled() const override { return m_animated; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }

    // The glide duration used while animated.
    void SetDuration(int milliseconds);

    void SetRefreshTime(int milliseconds) override { m_link.SetRefreshTime(milliseconds); }
    int GetRefreshTime() const override { return m_link.GetRefreshTime(); }
    void Pause(bool paused) override { m_link.Pause(paused); }

private:
    Target* GetTarget() const { return m_link.GetDestination(); }
    void OnTargetValueChanged();
    void OnTargetInfoChanged();

    float m_value = 0.0f;
    bool m_capturing = false;
    bool m_animated = true;
    int m_duration = 250;
    Core::CEventProvider m_valueChanged;
    Core::CEventProvider m_beginCapture;
    Core::CEventProvider m_endCapture;
    Core::CEventProvider m_enableChanged;
    CCaptureParamTimeLink m_link;
    CParamInfo m_info;
    Core::TCommand<CCaptureParamAnimation> m_targetValueListener;
    Core::TCommand<CCaptureParamAnimation> m_targetInfoListener;
    bool m_setting = false;
};

} // namespace Orvik::DataModel::Objects
