/*
 * Keeps the user-wide defaults of the plug-in: MIDI controller settings per input and output
 * parameter, an automation setting per output, the skin file and the output refresh rate, each
 * group under its own lock with one changed flag per item. Init sizes the groups from the
 * parameter descriptions and must run before Load, Save or the setters; Load resets to factory
 * values, then reads the global preferences XML file. The setters compare the new values with the
 * old ones and mark the items that differ. Save takes those flags, and under an exclusive lock on
 * the file's folder merges the file as it is now with only this process's changed items. It then
 * writes the result to a temporary file renamed over the target; on failure the flags are put back
 * so a later Save retries.
 */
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
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orvik::Audio::Plugin
{

using Core::CAutoLock;
using System::CFilePath;

namespace
{

constexpr const char* kItemPrefix = "item";
// Controllers run 0..127 and channels 1..16 in the wrap of ResetSequence; input defaults for up to
// 128 parameters use channel 0 instead.
constexpr int kControllerCount = 128;
constexpr int kChannelCount = 16;

// Gives settings first..count-1 consecutive controllers from (channel, number) on: after controller 127 the
// next channel's controller 0, after channel 16 channel 1 again. Each is disabled and covers its parameter's
// range; the curve stays.
void ResetSequence(Containers::TIVector<IMIDICCSetting>& settings,
                   const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& descriptions,
                   int count, int channel, int number)
{
    // Example: count 3 from channel 1, number 127 gives (1,127), (2,0), (2,1). Both vectors must
    // hold at least count items; callers pass the smaller of their counts.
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
    // Index i of the settings then matches description i, which the resets and ClampRanges rely
    // on.
    infos.Assign(descriptions);
    settings.GetVector().SetSize(descriptions.GetCount(), true);
}

bool SameMIDISetting(const IMIDICCSetting& a, const IMIDICCSetting& b)
{
    // Floats compare by their exact value; a NaN end is "the same" as another NaN.
    const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return a.GetChannel() == b.GetChannel() && a.IsEnabled() == b.IsEnabled() &&
           a.GetNumber() == b.GetNumber() && a.GetCurve() == b.GetCurve() && same(a.GetMin(), b.GetMin()) &&
           same(a.GetMax(), b.GetMax());
}

// Marks each setting of the target that differs from the source's setting of the same index.
void NoteMIDIChanges(const Containers::TIConstVector<IMIDICCSetting>& source,
                     const Containers::TIConstVector<IMIDICCSetting>& target, std::vector<bool>& changed)
{
    // The smallest of the three counts keeps a shorter vector or flag list from being read past.
    // Flags are only set here; TakeChanges and ClearChanges clear them.
    const int count = std::min({source.GetCount(), target.GetCount(), static_cast<int>(changed.size())});
    for (int i = 0; i < count; ++i)
        if (!SameMIDISetting(source.GetConstItem(i), target.GetConstItem(i)))
            changed[static_cast<size_t>(i)] = true;
}

// The file a path names once its symbolic links are followed (at most 40 of them, as the system does); the
// path itself when it names no link. The target need not exist yet.
Core::CCharString FollowLinks(const char* path)
{
    // Saving through a link would otherwise rename the temporary file over the link itself and
    // leave a plain file in its place; following it replaces the file it names.
    std::string current(path);
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info
        {
        };
        // A path that does not exist yet, or is not a link, ends the walk with that path.
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        // A link's st_size is the length of its target; 0 falls back to 255 bytes. The extra byte
        // is left unused because readlink writes no terminator.
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (length <= 0)
            break;
        const std::string link(buffer.data(), static_cast<size_t>(length));
        // A relative link resolves against the folder of the link: "/a/b/lnk" pointing to "c/f"
        // gives "/a/b/c/f"; a path without a slash takes the link as it stands.
        if (link[0] == '/')
            current = link;
        else
        {
            const size_t slash = current.rfind('/');
            current = slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
        }
    }
    return Core::CCharString(current.c_str());
}

// Holds an exclusive lock on a folder while it lives, so that processes saving into it take turns. Without
// the lock (a folder that cannot be opened) the save goes on alone.
class CFolderLock
{
public:
    explicit CFolderLock(const char* file)
    {
        std::string folder(file);
        const size_t slash = folder.rfind('/');
        // "/x/y/f" locks "/x/y", "/f" locks "/", and a bare "f" locks the working folder.
        folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
        m_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_descriptor >= 0)
            flock(m_descriptor, LOCK_EX);
    }
    ~CFolderLock()
    {
        if (m_descriptor >= 0)
            close(m_descriptor); // releases the lock
    }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

private:
    int m_descriptor = -1;
};

} // namespace

bool CAudioPluginDefaultSettings::CChanges::Any() const
{
    // True when the skin or any single item is marked.
    const auto any = [](const std::vector<bool>& flags)
    { return std::find(flags.begin(), flags.end(), true) != flags.end(); };
    return skin || any(input) || any(output) || any(automation);
}

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPath)
    : m_dataPath(dataPath)
{
    // The data folder serves to make the skin path relative in Serialize and absolute again in
    // DeSerialize. dataPath is dereferenced here and later, so it must be non-null and outlive
    // this object.
    m_dataFolder.Attach(GetPluginDataFolderPath());
    m_skinFile.Assign(m_dataPath->GetDefaultSkinFilePath());
}

void CAudioPluginDefaultSettings::SetMessageLog(Core::IMessageLog* log)
{
    CAutoLock lock(&m_logLock);
    m_log = log;
}

// Without a log the message is dropped; the lock keeps SetMessageLog from swapping the log
// mid-call.
void CAudioPluginDefaultSettings::Report(int type, const char* text)
{
    CAutoLock lock(&m_logLock);
    if (m_log)
        m_log->AddMessage(type, text, 0);
}

// Each reset follows its Resize because it counts the descriptions just copied. The output block
// must come before the automation one, since ResetAutomationSettings counts the output
// descriptions. All flags start cleared, one per item.
void CAudioPluginDefaultSettings::Init(
    const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& inputs,
    const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& outputs)
{
    {
        CAutoLock lock(&m_inputLock);
        Resize(m_inputDefaults, m_inputInfos, inputs);
        ResetInputCCSettings(m_inputDefaults);
        m_changes.input.assign(static_cast<size_t>(inputs.GetCount()), false);
    }
    {
        CAutoLock lock(&m_outputLock);
        Resize(m_outputDefaults, m_outputInfos, outputs);
        ResetOutputCCSettings(m_outputDefaults);
        m_changes.output.assign(static_cast<size_t>(outputs.GetCount()), false);
    }
    CAutoLock lock(&m_automationLock);
    // Automation has one setting per output parameter.
    m_automationDefaults.GetVector().SetSize(outputs.GetCount(), true);
    ResetAutomationSettings(m_automationDefaults);
    m_changes.automation.assign(static_cast<size_t>(outputs.GetCount()), false);
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_dataPath->GetGlobalPreferencesFilePath();
    // Without a preferences path the current settings stay untouched.
    if (!path || !path[0])
        return;
    {
        CAutoLock lock(&m_skinLock);
        m_skinFile.Assign(m_dataPath->GetDefaultSkinFilePath());
    }
    {
        CAutoLock lock(&m_inputLock);
        // Everything returns to factory values first, so an item the file lacks keeps its factory
        // value rather than an earlier one.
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
    m_outputRefreshRate.store(m_defaultOutputRefreshRate.load());
    // DeSerialize writes the members directly, not through the setters, so loading marks nothing;
    // the cleared flags keep Save from writing values just read.
    ClearChanges();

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
    // On a partial read the items that were read stay and the rest keep their factory values.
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
    if (!path || !path[0])
    {
        Report(0, "The global preferences cannot be saved: there is no preferences folder.");
        return;
    }
    // Nothing changed here: the file stays as it is, whatever another process made of it.
    CChanges changes = TakeChanges();
    if (!changes.Any())
        return;
    const Core::CCharString target = FollowLinks(path);
    // The lock sits on the folder of the followed target and spans both the read of the current
    // file and its replacement, so no other process saves between them.
    const CFolderLock turn(target.GetText());
    Serialization::CXmlDataObject document(kRootElement, 0);
    // A failed merge or write ORs the taken flags back in.
    if (!ComposeMerged(target.GetText(), changes, document) || !WriteBeside(target.GetText(), document))
        KeepChanges(changes);
}

bool CAudioPluginDefaultSettings::ComposeMerged(const char* target, const CChanges& changes,
                                                Serialization::CXmlDataObject& document)
{
    // A copy of this process's settings takes in what the file holds now, then this process's own changes.
    CAudioPluginDefaultSettings merged(m_dataPath);
    // The descriptions are set once, by Init, before any save.
    merged.Init(m_inputInfos, m_outputInfos);
    {
        CAutoLock lock(&m_inputLock);
        merged.SetInputCCSettings(m_inputDefaults);
    }
    {
        CAutoLock lock(&m_outputLock);
        merged.SetOutputCCSettings(m_outputDefaults);
    }
    {
        CAutoLock lock(&m_automationLock);
        merged.SetAutomationSettings(m_automationDefaults);
    }
    {
        CAutoLock lock(&m_skinLock);
        merged.SetSkinFile(m_skinFile.GetText());
    }

    Core::CCharString message;
    bool keepRate = false;
    double rate = std::numeric_limits<double>::quiet_NaN();
    if (CFilePath::Exists(target))
    {
        Serialization::CXmlDataObject current(kRootElement, 0);
        if (current.LoadFile(target))
        {
            // Its result is ignored: whatever it could read has been applied, and merged keeps the
            // rest.
            merged.DeSerialize(current);
            // Never written from memory, but a valid rate the user put there stays.
            keepRate = current.ReadDouble("outputRefreshRate", rate) && std::isfinite(rate) && rate >= 0.0;
        }
        else
        {
            Core::CCharString damaged(target);
            damaged.Append(".damaged", false);
            // std::rename replaces an existing ".damaged" file; after setting the file aside,
            // merged holds this process's settings only.
            if (std::rename(target, damaged.GetText()) != 0)
            {
                message.Format(
                    "The global preferences file \"%s\" does not parse and cannot be set aside: %s; "
                    "it is left as it is.",
                    target, std::strerror(errno));
                Report(0, message.GetText());
                // Failing here leaves the unreadable file unchanged, and Save keeps the flags.
                return false;
            }
            message.Format("The global preferences file \"%s\" did not parse; it is kept as \"%s\".", target,
                           damaged.GetText());
            Report(1, message.GetText());
        }
    }

    {
        CAutoLock lock(&m_inputLock);
        // Only marked items are copied, bounded by both the item count and the flag count.
        for (int i = 0; i < m_inputDefaults.GetCount() && i < static_cast<int>(changes.input.size()); ++i)
            if (changes.input[static_cast<size_t>(i)])
                merged.m_inputDefaults.GetVector()[i].Assign(m_inputDefaults.GetConstItem(i));
    }
    {
        CAutoLock lock(&m_outputLock);
        for (int i = 0; i < m_outputDefaults.GetCount() && i < static_cast<int>(changes.output.size()); ++i)
            if (changes.output[static_cast<size_t>(i)])
                merged.m_outputDefaults.GetVector()[i].Assign(m_outputDefaults.GetConstItem(i));
    }
    {
        CAutoLock lock(&m_automationLock);
        for (int i = 0;
             i < m_automationDefaults.GetCount() && i < static_cast<int>(changes.automation.size()); ++i)
            if (changes.automation[static_cast<size_t>(i)])
                merged.m_automationDefaults.GetVector()[i].Assign(m_automationDefaults.GetConstItem(i));
    }
    if (changes.skin)
    {
        CAutoLock lock(&m_skinLock);
        merged.m_skinFile.Assign(m_skinFile.GetText());
    }
    // The Serialize result is not checked: whatever was written is saved.
    merged.Serialize(document);
    if (keepRate)
        document.WriteDouble("outputRefreshRate", rate);
    return true;
}

bool CAudioPluginDefaultSettings::WriteBeside(const char* target,
                                              const Serialization::CXmlDataObject& document)
{
    // Another process may save at the same time: each writes its own temporary file and renames it, so the
    // file is always one whole version.
    Core::CCharString message;
    Core::CCharString temporary(target);
    temporary.Append(".XXXXXX", false);
    std::unique_ptr<char[]> name(temporary.Duplicate());
    // Close-on-exec, as every descriptor of the library's: no program the host starts meanwhile inherits it.
    const int descriptor = mkostemp(name.get(), O_CLOEXEC);
    if (descriptor < 0)
    {
        message.Format("The global preferences cannot be saved in \"%s\": %s.", target, std::strerror(errno));
        Report(0, message.GetText());
        return false;
    }
    // The new file keeps the permissions of the one it replaces (a new one those of a plain file).
    struct stat existing
    {
    };
    if (stat(target, &existing) == 0)
        fchmod(descriptor, existing.st_mode & 07777);
    else
    {
        // umask can only be read by setting it, so it is set and restored at once; with a mask of
        // 022 the new file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor, 0666 & ~mask);
    }
    // SaveFile opens the file by name, so this descriptor is only needed for the mode.
    close(descriptor);
    if (!document.SaveFile(name.get()))
    {
        unlink(name.get());
        message.Format("The global preferences cannot be written to \"%s\".", name.get());
        Report(0, message.GetText());
        return false;
    }
    if (std::rename(name.get(), target) != 0)
    {
        // The message is formatted before unlink so that errno still holds the rename failure.
        message.Format("The global preferences cannot replace \"%s\": %s.", target, std::strerror(errno));
        unlink(name.get());
        Report(0, message.GetText());
        return false;
    }
    return true;
}

CAudioPluginDefaultSettings::CChanges CAudioPluginDefaultSettings::TakeChanges()
{
    // Copies and clears the flags group by group under each group's lock; the flag vectors keep
    // their sizes.
    CChanges taken;
    {
        CAutoLock lock(&m_inputLock);
        taken.input = m_changes.input;
        m_changes.input.assign(m_changes.input.size(), false);
    }
    {
        CAutoLock lock(&m_outputLock);
        taken.output = m_changes.output;
        m_changes.output.assign(m_changes.output.size(), false);
    }
    {
        CAutoLock lock(&m_automationLock);
        taken.automation = m_changes.automation;
        m_changes.automation.assign(m_changes.automation.size(), false);
    }
    CAutoLock lock(&m_skinLock);
    taken.skin = m_changes.skin;
    m_changes.skin = false;
    return taken;
}

void CAudioPluginDefaultSettings::KeepChanges(const CChanges& changes)
{
    const auto add = [](std::vector<bool>& flags, const std::vector<bool>& more)
    {
        // ORs flags into the current ones, bounded by the shorter vector, so items marked
        // meanwhile stay marked.
        for (size_t i = 0; i < flags.size() && i < more.size(); ++i)
            flags[i] = flags[i] || more[i];
    };
    {
        CAutoLock lock(&m_inputLock);
        add(m_changes.input, changes.input);
    }
    {
        CAutoLock lock(&m_outputLock);
        add(m_changes.output, changes.output);
    }
    {
        CAutoLock lock(&m_automationLock);
        add(m_changes.automation, changes.automation);
    }
    CAutoLock lock(&m_skinLock);
    m_changes.skin = m_changes.skin || changes.skin;
}

void CAudioPluginDefaultSettings::ClearChanges()
{
    {
        CAutoLock lock(&m_inputLock);
        m_changes.input.assign(m_changes.input.size(), false);
    }
    {
        CAutoLock lock(&m_outputLock);
        m_changes.output.assign(m_changes.output.size(), false);
    }
    {
        CAutoLock lock(&m_automationLock);
        m_changes.automation.assign(m_changes.automation.size(), false);
    }
    CAutoLock lock(&m_skinLock);
    m_changes.skin = false;
}

bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = kVersion;
    // Each later write is attempted even after one failed, because the call stands before &&. The
    // refresh rate is never written here.
    bool written = stream.WriteInt("version", version);
    {
        CAutoLock lock(&m_skinLock);
        CFilePath skin(m_skinFile.GetText());
        // The skin is stored relative to the data folder; DeSerialize makes it absolute against
        // the same folder.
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
    // A missing version leaves 0, which also resets the automation settings below.
    bool read = stream.ReadInt("version", version);

    char* text = nullptr;
    // The text comes back as a new array, freed below on every path; a missing skin leaves the
    // current one and makes the read false.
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
        // Clamping follows each read so that no range from the file exceeds its parameter's range.
        ClampRanges(m_inputDefaults, m_inputInfos);
    }
    {
        CAutoLock lock(&m_outputLock);
        read = ReadSettingsList(stream, "outputCCSettings", m_outputDefaults, kItemPrefix) && read;
        ClampRanges(m_outputDefaults, m_outputInfos);
    }
    {
        CAutoLock lock(&m_automationLock);
        // Files below version 2 hold no automation settings, so they are disabled.
        if (version < 2)
            ResetAutomationSettings(m_automationDefaults);
        else
            read = ReadSettingsList(stream, "outputAutomationSettings", m_automationDefaults, kItemPrefix) &&
                   read;
    }

    // A rate that is not a finite, non-negative number would make the output period meaningless.
    double rate = std::numeric_limits<double>::quiet_NaN();
    // A missing rate does not make the read false; an invalid one keeps the current rate.
    if (stream.ReadDouble("outputRefreshRate", rate))
    {
        if (std::isfinite(rate) && rate >= 0.0)
            m_outputRefreshRate.store(rate);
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
        // Ordering the ends keeps std::clamp valid for a description with min above max: min 1,
        // max -1 clamps to [-1, 1], so a setting min of -5 becomes -1.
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
    // Null counts as an empty path; an unchanged path marks nothing, so Save can skip it.
    const char* next = path ? path : "";
    if (std::strcmp(m_skinFile.GetText(), next) == 0)
        return;
    m_skinFile.Assign(next);
    m_changes.skin = true;
}

void CAudioPluginDefaultSettings::GetSkinFile(char*& path)
{
    CAutoLock lock(&m_skinLock);
    // The caller receives a new copy from Duplicate.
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
    // The comparison must come before the copy; afterwards every item would compare equal and
    // nothing would be marked.
    NoteMIDIChanges(settings, m_inputDefaults, m_changes.input);
    CopyMIDICCSettingValues(settings, m_inputDefaults);
    m_inputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(
    const Containers::TIConstVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    NoteMIDIChanges(settings, m_outputDefaults, m_changes.output);
    CopyMIDICCSettingValues(settings, m_outputDefaults);
    m_outputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetAutomationSettings(
    const Containers::TIConstVector<IAutomationSetting>& settings)
{
    CAutoLock lock(&m_automationLock);
    const int count = std::min({settings.GetCount(), m_automationDefaults.GetCount(),
                                static_cast<int>(m_changes.automation.size())});
    // Only a change of the enabled state marks an item; other fields are copied without being
    // marked.
    for (int i = 0; i < count; ++i)
        if (settings.GetConstItem(i).IsEnabled() != m_automationDefaults.GetConstItem(i).IsEnabled())
            m_changes.automation[static_cast<size_t>(i)] = true;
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
    // For example, parameter 5 gets controller 5 on channel 0.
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
    // With 130 parameters: controllers 0..127 on channel 1, then 0 and 1 on channel 2.
    ResetSequence(settings, m_inputInfos, count, 1, 0);
}

void CAudioPluginDefaultSettings::ResetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings)
{
    CAutoLock lock(&m_outputLock);
    // Starts at controller 1 on channel 1, so the 128th output gets channel 2, controller 0.
    ResetSequence(settings, m_outputInfos, std::min(settings.GetCount(), m_outputInfos.GetCount()), 1, 1);
}

void CAudioPluginDefaultSettings::ResetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings)
{
    // Takes no lock of its own; Init and Load hold the automation lock around it, and the count
    // comes from the output descriptions.
    const int count = std::min(settings.GetCount(), m_outputInfos.GetCount());
    for (int i = 0; i < count; ++i)
        settings.GetItem(i).Enable(false);
}

} // namespace Orvik::Audio::Plugin
