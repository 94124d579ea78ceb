#include "audio/plugin/config/AudioPluginDefaultSettings.h"

#include "audio/plugin/settings/SettingsSerialization.h"
#include "core/system/FilePath.h"
#include "core/threads/AutoLock.h"
#include "serialization/xml/XmlDataObject.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <unistd.h>

namespace Orvik::Audio::Plugin
{

using Core::CAutoLock;
using System::CFilePath;

namespace
{

constexpr const char* kItemPrefix = "item";
constexpr int kControllerCount = 128;
constexpr int kChannelCount = 16;

// Gives settings first..count-1 consecutive controllers from (channel, number) on: after controller 127 the
// next channel's controller 0, after channel 16 channel 1 again. Each is disabled and covers its parameter's
// range; the curve stays.
void ResetSequence(Containers::TIVector<IMIDICCSetting>& settings,
                   const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& descriptions,
                   int count, int channel, int number)
{
    for (int i = 0; i < count; ++i)
    {
        if (number >= kControllerCount)
        {
            number = 0;
            channel = channel >= kChannelCount ? 1 : channel + 1;
        }
        IMIDICCSetting& setting = settings.GetItem(i);
        const DataModel::Objects::IConstParamInfo& info = descriptions.GetConstItem(i);
        setting.SetChannel(channel);
        setting.Enable(false);
        setting.SetNumber(number);
        setting.SetMin(info.GetMin());
        setting.SetMax(info.GetMax());
        ++number;
    }
}

// Copies the descriptions and gives the defaults one setting per description.
template <class Settings, class Infos>
void Resize(Settings& settings, Infos& infos,
            const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& descriptions)
{
    infos.Assign(descriptions);
    settings.GetVector().SetSize(descriptions.GetCount(), true);
}

} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPath)
    : m_dataPath(dataPath)
{
    m_dataFolder.Attach(GetPluginDataFolderPath());
    m_skinFile.Assign(m_dataPath->GetDefaultSkinFilePath());
}

void CAudioPluginDefaultSettings::SetMessageLog(Core::IMessageLog* log)
{
    CAutoLock lock(&m_logLock);
    m_log = log;
}

void CAudioPluginDefaultSettings::Report(int type, const char* text)
{
    CAutoLock lock(&m_logLock);
    if (m_log)
        m_log->AddMessage(type, text, 0);
}

void CAudioPluginDefaultSettings::Init(
    const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& inputs,
    const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& outputs)
{
    {
        CAutoLock lock(&m_inputLock);
        Resize(m_inputDefaults, m_inputInfos, inputs);
        ResetInputCCSettings(m_inputDefaults);
    }
    {
        CAutoLock lock(&m_outputLock);
        Resize(m_outputDefaults, m_outputInfos, outputs);
        ResetOutputCCSettings(m_outputDefaults);
    }
    CAutoLock lock(&m_automationLock);
    m_automationDefaults.GetVector().SetSize(outputs.GetCount(), true);
    ResetAutomationSettings(m_automationDefaults);
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_dataPath->GetGlobalPreferencesFilePath();
    if (!path || !path[0])
        return;
    {
        CAutoLock lock(&m_skinLock);
        m_skinFile.Assign(m_dataPath->GetDefaultSkinFilePath());
    }
    {
        CAutoLock lock(&m_inputLock);
        ResetInputCCSettings(m_inputDefaults);
    }
    {
        CAutoLock lock(&m_outputLock);
        ResetOutputCCSettings(m_outputDefaults);
    }
    {
        CAutoLock lock(&m_automationLock);
        ResetAutomationSettings(m_automationDefaults);
    }
    m_outputRefreshRate = m_defaultOutputRefreshRate;

    // A first start has no file yet: that is no problem worth telling.
    if (!CFilePath::Exists(path))
        return;
    Serialization::CXmlDataObject document(kRootElement, 0);
    Core::CCharString message;
    if (!document.LoadFile(path))
    {
        message.Format(
            "The global preferences file \"%s\" is not a readable XML document; the factory defaults "
            "apply.",
            path);
        Report(1, message.GetText());
        return;
    }
    if (!DeSerialize(document))
    {
        message.Format(
            "The global preferences file \"%s\" misses or holds invalid settings; the factory defaults "
            "apply to those.",
            path);
        Report(1, message.GetText());
    }
}

void CAudioPluginDefaultSettings::Save()
{
    const char* path = m_dataPath->GetGlobalPreferencesFilePath();
    Core::CCharString message;
    if (!path || !path[0])
    {
        Report(0, "The global preferences cannot be saved: there is no preferences folder.");
        return;
    }
    Serialization::CXmlDataObject document(kRootElement, 0);
    Serialize(document);

    // Another instance may save at the same time: each writes its own temporary file and renames it, so the
    // file is always one whole version.
    Core::CCharString temporary(path);
    temporary.Append(".XXXXXX", false);
    std::unique_ptr<char[]> name(temporary.Duplicate());
    const int descriptor = mkstemp(name.get());
    if (descriptor < 0)
    {
        message.Format("The global preferences cannot be saved in \"%s\": %s.", path, std::strerror(errno));
        Report(0, message.GetText());
        return;
    }
    close(descriptor);
    if (!document.SaveFile(name.get()))
    {
        unlink(name.get());
        message.Format("The global preferences cannot be written to \"%s\".", name.get());
        Report(0, message.GetText());
        return;
    }
    if (std::rename(name.get(), path) != 0)
    {
        message.Format("The global preferences cannot replace \"%s\": %s.", path, std::strerror(errno));
        unlink(name.get());
        Report(0, message.GetText());
    }
}

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = kVersion;
    bool written = stream.WriteInt("version", version);
    {
        CAutoLock lock(&m_skinLock);
        CFilePath skin(m_skinFile.GetText());
        skin.MakeRelative(m_dataFolder.GetText());
        written = stream.WriteString("skinFile", skin.GetText()) && written;
    }
    {
        CAutoLock lock(&m_inputLock);
        written = WriteSettingsList(stream, "inputCCSettings", m_inputDefaults, kItemPrefix) && written;
    }
    {
        CAutoLock lock(&m_outputLock);
        written = WriteSettingsList(stream, "outputCCSettings", m_outputDefaults, kItemPrefix) && written;
    }
    CAutoLock lock(&m_automationLock);
    written =
        WriteSettingsList(stream, "outputAutomationSettings", m_automationDefaults, kItemPrefix) && written;
    return written;
}

bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    bool read = stream.ReadInt("version", version);

    char* text = nullptr;
    if (stream.ReadString("skinFile", text) && text)
    {
        CFilePath skin(text);
        skin.MakeAbsolute(m_dataFolder.GetText());
        CAutoLock lock(&m_skinLock);
        m_skinFile.Assign(skin.GetText());
    }
    else
    {
        read = false;
    }
    delete[] text;

    {
        CAutoLock lock(&m_inputLock);
        read = ReadSettingsList(stream, "inputCCSettings", m_inputDefaults, kItemPrefix) && read;
        ClampRanges(m_inputDefaults, m_inputInfos);
    }
    {
        CAutoLock lock(&m_outputLock);
        read = ReadSettingsList(stream, "outputCCSettings", m_outputDefaults, kItemPrefix) && read;
        ClampRanges(m_outputDefaults, m_outputInfos);
    }
    {
        CAutoLock lock(&m_automationLock);
        if (version < 2)
            ResetAutomationSettings(m_automationDefaults);
        else
            read = ReadSettingsList(stream, "outputAutomationSettings", m_automationDefaults, kItemPrefix) &&
                   read;
    }

    // A rate that is not a finite, non-negative number would make the output period meaningless.
    double rate = std::numeric_limits<double>::quiet_NaN();
    if (stream.ReadDouble("outputRefreshRate", rate))
    {
        if (std::isfinite(rate) && rate >= 0.0)
            m_outputRefreshRate = rate;
        else
            read = false;
    }
    return read;
}

void CAudioPluginDefaultSettings::ClampRanges(CMIDICCSettings& settings, const CParamInfos& descriptions)
{
    const int count = std::min(settings.GetCount(), descriptions.GetCount());
    for (int i = 0; i < count; ++i)
    {
        const DataModel::Objects::IConstParamInfo& info = descriptions.GetConstItem(i);
        const float low = std::min(info.GetMin(), info.GetMax());
        const float high = std::max(info.GetMin(), info.GetMax());
        IMIDICCSetting& setting = settings.GetItem(i);
        setting.SetMin(std::clamp(setting.GetMin(), low, high));
        setting.SetMax(std::clamp(setting.GetMax(), low, high));
    }
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    CAutoLock lock(&m_skinLock);
    m_skinFile.Assign(path ? path : "");
}

void CAudioPluginDefaultSettings::GetSkinFile(char*& path)
{
    CAutoLock lock(&m_skinLock);
    path = m_skinFile.Duplicate();
}

void CAudioPluginDefaultSettings::GetDefaultSkinFile(char*& path)
{
    path = Core::CCharString(m_dataPath->GetDefaultSkinFilePath()).Duplicate();
}

void CAudioPluginDefaultSettings::SetInputCCSettings(
    const Containers::TIConstVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_inputLock);
    CopyMIDICCSettingValues(settings, m_inputDefaults);
    m_inputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(
    const Containers::TIConstVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    CopyMIDICCSettingValues(settings, m_outputDefaults);
    m_outputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetAutomationSettings(
    const Containers::TIConstVector<IAutomationSetting>& settings)
{
    CAutoLock lock(&m_automationLock);
    CopyAutomationSettingValues(settings, m_automationDefaults);
    m_automationChanged.Notify();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_inputLock);
    CopyMIDICCSettingValues(m_inputDefaults, settings);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    CopyMIDICCSettingValues(m_outputDefaults, settings);
}

void CAudioPluginDefaultSettings::GetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings)
{
    CAutoLock lock(&m_automationLock);
    CopyAutomationSettingValues(m_automationDefaults, settings);
}

void CAudioPluginDefaultSettings::ResetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_inputLock);
    const int count = std::min(settings.GetCount(), m_inputInfos.GetCount());
    if (count <= kControllerCount)
    {
        // Few enough for one controller each on any channel.
        for (int i = 0; i < count; ++i)
        {
            IMIDICCSetting& setting = settings.GetItem(i);
            const DataModel::Objects::IConstParamInfo& info = m_inputInfos.GetConstItem(i);
            setting.SetChannel(0);
            setting.Enable(false);
            setting.SetNumber(i);
            setting.SetMin(info.GetMin());
            setting.SetMax(info.GetMax());
        }
        return;
    }
    ResetSequence(settings, m_inputInfos, count, 1, 0);
}

void CAudioPluginDefaultSettings::ResetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    ResetSequence(settings, m_outputInfos, std::min(settings.GetCount(), m_outputInfos.GetCount()), 1, 1);
}

void CAudioPluginDefaultSettings::ResetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings)
{
    const int count = std::min(settings.GetCount(), m_outputInfos.GetCount());
    for (int i = 0; i < count; ++i)
        settings.GetItem(i).Enable(false);
}

} // namespace Orvik::Audio::Plugin
