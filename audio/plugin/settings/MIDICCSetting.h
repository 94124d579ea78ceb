#pragma once

#include "core/containers/DynamicCollection.h"
#include "core/containers/Vector.h"
#include "core/events/MTEventProvider.h"
#include "core/values/Enable.h"
#include "datamodel/links/ValueCurve.h"
#include "serialization/streams/Serializable.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::EParamValueCurve;

// One MIDI control-change mapping of a plug-in parameter: the channel (0 any, 1 to 16), the controller
// number, whether the mapping is active, the response curve and the part of the parameter's range (plain
// units) that the controller's 0..127 covers.
class IMIDICCSetting : public virtual Core::IEnable
{
public:
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual EParamValueCurve GetCurve() const = 0;
    virtual void SetCurve(EParamValueCurve curve) = 0;
    virtual float GetMin() const = 0;
    virtual void SetMin(float value) = 0;
    virtual float GetMax() const = 0;
    virtual void SetMax(float value) = 0;
    // Fired after any of the values changed, on the changing thread.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
};

// The stored MIDI control-change setting. The host's audio thread reads the values without a lock while
// other threads write them: each is one atomic 32-bit member (the flag one byte). Setters store anything
// and fire only on a real change (floats by exact equality); enabling fires the enable-changed event before
// the changed event. Reading a stored form refuses values no writer of the setting produces (a channel
// outside 0..16, a controller outside 0..127, a non-finite range end): those keep their current value and
// the read answers false. Listeners must leave the events before the setting is destroyed.
class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
{
public:
    static constexpr const char* s_classId = "{F6541269-6409-4db8-B203-22D1BA7AD106}";

    CMIDICCSetting() = default;
    // Copies take the six values; the events are new and without listeners.
    CMIDICCSetting(const CMIDICCSetting& other);
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    // Takes the six values without firing; listeners stay.
    CMIDICCSetting& operator=(const CMIDICCSetting& other) { return Assign(other); }
    CMIDICCSetting& Assign(const IMIDICCSetting& other);
    ~CMIDICCSetting() override = default;

    bool IsEnabled() const override { return m_enabled.load(kRelaxed); }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    void Enable(bool enabled) override;
    int GetChannel() const override { return m_channel.load(kRelaxed); }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number.load(kRelaxed); }
    void SetNumber(int number) override;
    EParamValueCurve GetCurve() const override
    {
        return static_cast<EParamValueCurve>(m_curve.load(kRelaxed));
    }
    void SetCurve(EParamValueCurve curve) override;
    float GetMin() const override { return m_min.load(kRelaxed); }
    void SetMin(float value) override;
    float GetMax() const override { return m_max.load(kRelaxed); }
    void SetMax(float value) override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    // "channel", "version" 1, "number", "enabled", "curve" (its stored text), "min", "max"; a curve outside
    // the table writes no "curve" and answers false. Every item is attempted.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads the same items; missing or refused ones (and an unknown curve text, which gives the linear curve)
    // make the answer false. Fires the enable-changed event when the flag changed, then the changed event
    // once when anything changed.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetClassId() const { return s_classId; }

private:
    static constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

    // Each value is read and written whole; no reader needs two of them to agree.
    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<bool> m_enabled{false};
    std::atomic<float> m_min{0.0f};
    std::atomic<float> m_max{0.0f};
    std::atomic<int> m_curve{DataModel::Objects::kValueCurveLinear};
    System::CMTEventProvider m_enableChanged;
    System::CMTEventProvider m_changed;
};

using CMIDICCSettings = CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting>;

// Sets, through the target's setters (so its events fire for each differing value), the channel, enabled
// flag, number, curve, maximum and minimum of each source element on the target element of the same index,
// for the indexes both hold.
void CopyMIDICCSettingValues(const Containers::TIConstVector<IMIDICCSetting>& source,
                             Containers::TIVector<IMIDICCSetting>& target);

// The plain parameter value a controller value (0..127) asks for: the setting's response curve at value /
// 127, spread over the setting's range.
float ControllerValueToPlain(const IMIDICCSetting& setting, int value);

// The controller value (0..127) that tells a plain output value: its place in the setting's range (the offset
// from the minimum when the range is empty), clamped to 0..1, through the response curve, rounded. A NaN
// value gives 0.
int PlainToControllerValue(const IMIDICCSetting& setting, float plain);

// Makes the target hold plain copies of the source's settings (resized to the source's count); no event
// fires.
void AssignMIDICCSettings(CMIDICCSettings& target, const Containers::TIConstVector<IMIDICCSetting>& source);

} // namespace Orvik::Audio::Plugin
