#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Enable.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/links/DisconnectAndPause.h"
#include "datamodel/links/Reverse.h"
#include "datamodel/links/ValueCurve.h"

namespace Orvik::DataModel::Objects
{

// The two-way tie between two float parameters: whichever changes, the other follows through the value
// curve (its direct function from the first to the second, its inverse back), optionally normalised,
// reversed or relative. Edit gestures cross in both directions. With the constraint on, a parameter that
// refuses the value written to it (clamping) pushes its own value back. The echo of the connection's own
// writes is stopped by a depth count; syncs nested more than kMaxSyncDepth deep are ignored. It listens
// only while enabled with both parameters set, and owns neither parameter. Single-threaded.
class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause
{
public:
    using Param = TICaptureObject<float, IConstParamInfo>;

    static constexpr int kMaxSyncDepth = 4;

    // Note the order: the second parameter first. Either may be null. The curve starts as "Linear".
    CCaptureParamConnection(Param* second = nullptr, Param* first = nullptr);
    // Disables the connection (closing the gestures it opened); the parameters are not released.
    ~CCaptureParamConnection() override;

    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    // Enabling with both parameters set forwards a gesture running on either, starts listening and pulls
    // the second parameter to the first (an absolute connection); disabling stops listening and ends the
    // gestures the connection opened.
    void Enable(bool on) override;
    // Pausing only sets the flag; resuming an enabled connection disables and re-enables it.
    void Pause(bool paused) override;
    // Drops both parameters; the enabled state survives.
    void Disconnect() override;

    // Each keeps the enabled state across the change.
    void SetFirst(Param* first);
    void SetSecond(Param* second);

    // The options below sync the first parameter into the second when enabled.
    void SetValueCurve(EParamValueCurve curve);
    void SetNormalized(bool normalized);
    // Only switching relative mode off syncs.
    void SetRelative(bool relative);
    bool IsRelative() const { return m_relative; }
    // Stores the flag only.
    void SetConstraint(bool constraint) { m_constraint = constraint; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider* GetReverseChangedEvent() override { return &m_reverseChanged; }

protected:
    virtual void OnFirstBeginCapture();
    virtual void OnFirstValueChanged();
    virtual void OnFirstEndCapture();
    virtual void OnSecondBeginCapture();
    virtual void OnSecondValueChanged();
    virtual void OnSecondEndCapture();

private:
    // The value x of from in to's units; forward is the first-to-second direction.
    float Map(Param& from, Param& to, float x, bool forward) const;
    void Sync(Param* from, Param* to, float lastFromValue, bool forward);
    void ReadLastValues();
    void AddListeners(Param& param, Core::ICommand*& valueChanged, Core::ICommand*& begin,
                      Core::ICommand*& end, void (CCaptureParamConnection::*onValueChanged)(),
                      void (CCaptureParamConnection::*onBegin)(), void (CCaptureParamConnection::*onEnd)());
    void RemoveListeners(Param& param, Core::ICommand*& valueChanged, Core::ICommand*& begin,
                         Core::ICommand*& end);

    Param* m_first = nullptr;
    Param* m_second = nullptr;
    Core::ICommand* m_firstValueChangedListener = nullptr;
    Core::ICommand* m_firstBeginCaptureListener = nullptr;
    Core::ICommand* m_firstEndCaptureListener = nullptr;
    Core::ICommand* m_secondValueChangedListener = nullptr;
    Core::ICommand* m_secondBeginCaptureListener = nullptr;
    Core::ICommand* m_secondEndCaptureListener = nullptr;
    bool m_enabled = false;
    const Math::IFunction* m_direct = nullptr;
    const Math::IFunction* m_inverse = nullptr;
    bool m_reverse = false;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    bool m_constraint = false;
    int m_depth = 0;
    bool m_relative = false;
    float m_lastFirstValue = 0.0f;
    float m_lastSecondValue = 0.0f;
    Core::CEventProvider m_enableChanged;
    bool m_paused = false;
    // Set while the connection holds a gesture open on the second, respectively the first, parameter.
    bool m_secondEndCaptured = false;
    bool m_firstEndCaptured = false;
};

} // namespace Orvik::DataModel::Objects
