/*
 * Stores and restores the automation switch. Enable and DeSerialize swap the atomic flag and fire
 * the enable-changed and changed events only when the old value differs.
 */
#include "audio/plugin/settings/AutomationSetting.h"

#include "serialization/streams/DataStream.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{

void CAutomationSetting::Enable(bool enabled)
{
    // exchange returns the previous flag, so Enable(true) on an enabled setting fires nothing.
    if (m_enabled.exchange(enabled) == enabled)
        return;
    m_enableChanged.Notify();
    m_changed.Notify();
}

bool CAutomationSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = 1;
    bool written = stream.WriteInt("version", version);
    // Both fields are always written, and a failed "version" write still makes the result false.
    written = stream.WriteBool("enabled", IsEnabled()) && written;
    return written;
}

bool CAutomationSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Starting from the current flag means a missing "enabled" keeps it and fires no event.
    bool enabled = IsEnabled();
    int version = 1;
    bool read = stream.ReadInt("version", version);
    read = stream.ReadBool("enabled", enabled) && read;
    if (m_enabled.exchange(enabled) != enabled)
    {
        m_enableChanged.Notify();
        m_changed.Notify();
    }
    return read;
}

void AssignAutomationSettings(CAutomationSettings& target,
                              const Containers::TIConstVector<IAutomationSetting>& source)
{
    target.Assign(source);
}

void CopyAutomationSettingValues(const Containers::TIConstVector<IAutomationSetting>& source,
                                 Containers::TIVector<IAutomationSetting>& target)
{
    // Extra items on either side are left alone.
    const int count = std::min(source.GetCount(), target.GetCount());
    for (int i = 0; i < count; ++i)
        target.GetItem(i).Enable(source.GetConstItem(i).IsEnabled());
}

} // namespace Orvik::Audio::Plugin
