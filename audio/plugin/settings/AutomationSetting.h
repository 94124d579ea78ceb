#pragma once

#include "core/containers/DynamicCollection.h"
#include "core/containers/Vector.h"
#include "core/events/MTEventProvider.h"
#include "core/values/Enable.h"
#include "serialization/streams/Serializable.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{

// Whether the value of one output parameter is reported to the host as automation.
class IAutomationSetting : public virtual Core::IEnable
{
public:
    // Fired after the flag changed, after the enable-changed event.
    virtual Core::IEventProvider* GetChangedEvent() = 0;
};

// The stored automation switch (enabled by default). The audio thread reads the atomic flag without a
// lock; the events fire on the writing thread, and only on a real change.
class CAutomationSetting : public virtual IAutomationSetting, public virtual Serialization::ISerializable
{
public:
    CAutomationSetting() = default;
    // Copies take the flag; the events are new and without listeners.
    CAutomationSetting(const CAutomationSetting& other) : CAutomationSetting()
    {
        m_enabled.store(other.IsEnabled());
    }
    explicit CAutomationSetting(const IAutomationSetting& other) : CAutomationSetting()
    {
        m_enabled.store(other.IsEnabled());
    }
    // Takes the flag without firing; listeners stay.
    CAutomationSetting& operator=(const CAutomationSetting& other) { return Assign(other); }
    CAutomationSetting& Assign(const IAutomationSetting& other)
    {
        m_enabled.store(other.IsEnabled());
        return *this;
    }
    ~CAutomationSetting() override = default;

    bool IsEnabled() const override { return m_enabled.load(std::memory_order_relaxed); }
    Core::IEventProvider* GetEnableChangedEvent() override { return &m_enableChanged; }
    void Enable(bool enabled) override;
    Core::IEventProvider* GetChangedEvent() override { return &m_changed; }

    // "version" 1, then "enabled".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads "enabled" (a missing "version" makes the answer false but the flag is still read).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    std::atomic<bool> m_enabled{true};
    System::CMTEventProvider m_enableChanged;
    System::CMTEventProvider m_changed;
};

using CAutomationSettings = CoreUtilities::TDynamicCollection<CAutomationSetting, IAutomationSetting>;

// Makes the target hold plain copies of the source's flags (resized to the source's count); no event fires.
void AssignAutomationSettings(CAutomationSettings& target,
                              const Containers::TIConstVector<IAutomationSetting>& source);

// Switches each target flag, through Enable (so its events fire on a change), to the source flag of the same
// index, for the indexes both hold.
void CopyAutomationSettingValues(const Containers::TIConstVector<IAutomationSetting>& source,
                                 Containers::TIVector<IAutomationSetting>& target);

} // namespace Orvik::Audio::Plugin
