#include "audio/plugin/settings/AutomationSetting.h"

#include "serialization/streams/DataStream.h"

#include <algorithm>

namespace Orvik::Audio::Plugin
{

void CAutomationSetting::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enableChanged.Notify();
    m_changed.Notify();
}

bool CAutomationSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = 1;
    bool written = stream.WriteInt("version", version);
    written = stream.WriteBool("enabled", m_enabled) && written;
    return written;
}

bool CAutomationSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool before = m_enabled;
    int version = 1;
    bool read = stream.ReadInt("version", version);
    read = stream.ReadBool("enabled", m_enabled) && read;
    if (m_enabled != before)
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
    const int count = std::min(source.GetCount(), target.GetCount());
    for (int i = 0; i < count; ++i)
        target.GetItem(i).Enable(source.GetConstItem(i).IsEnabled());
}

} // namespace Orvik::Audio::Plugin
