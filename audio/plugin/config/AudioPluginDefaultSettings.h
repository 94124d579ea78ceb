#pragma once

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/settings/AutomationSetting.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/events/MTEventProvider.h"
#include "core/log/MessageLog.h"
#include "core/strings/CharString.h"
#include "core/threads/CriticalSection.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "serialization/streams/Serializable.h"
#include "serialization/xml/XmlDataObject.h"

#include <atomic>
#include <vector>

namespace Orvik::Audio::Plugin
{

// The process-wide defaults that every effect instance starts from: the global skin, the MIDI control-change
// mappings of the input and output parameters, the automation switches of the outputs.
class IAudioPluginDefaultSettings
{
public:
    // Reads the global preferences file over the factory defaults; fires no event.
    virtual void Load() = 0;
    // Writes the global preferences file.
    virtual void Save() = 0;
    // Null is the empty path.
    virtual void SetSkinFile(const char* path) = 0;
    // Copy the given settings into the defaults (index by index, as far as both go), then fire the event.
    virtual void SetInputCCSettings(const Containers::TIConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetOutputCCSettings(const Containers::TIConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetAutomationSettings(const Containers::TIConstVector<IAutomationSetting>& settings) = 0;
    // A new array that the caller frees with delete[].
    virtual void GetSkinFile(char*& path) = 0;
    // Copy the defaults into the given settings through their setters.
    virtual void GetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) = 0;
    virtual void GetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) = 0;
    virtual void GetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings) = 0;
    // A new array that the caller frees with delete[].
    virtual void GetDefaultSkinFile(char*& path) = 0;
    // Overwrite the given settings with the factory defaults.
    virtual void ResetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) = 0;
    virtual void ResetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) = 0;
    virtual void ResetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings) = 0;
    // Thread-safe events, fired by the setter while it holds the data's lock.
    virtual Core::IEventProvider* GetInputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider* GetOutputCCSettingsChangedEvent() = 0;
    virtual Core::IEventProvider* GetAutomationSettingsChangedEvent() = 0;
    virtual Core::IEventProvider* GetSkinFileChangedEvent() = 0;
    virtual ~IAudioPluginDefaultSettings() = default;
};

// The defaults shared by every instance of the process, kept in "global.pref" in the plug-in's preferences
// folder. The input, output and automation defaults and the skin path each have a recursive lock; every
// operation takes the lock of the data it touches, one at a time, and the Set operations fire their event
// while holding it. A preferences file that is missing, unreadable or partly wrong leaves the factory
// defaults wherever it does not hold a valid value: values outside the range their reader accepts (a channel
// outside 0..16, a controller outside 0..127, a non-finite or negative refresh rate) are ignored and a range
// end outside its parameter's range is clamped into it. Problems that lose a setting or the file are told to
// the message log, when one is set.
//
// Other processes use the same file, so Save writes only what this process changed since it loaded: nothing
// at all when no setting changed; otherwise the file is read again and only the settings changed here (each
// MIDI or automation setting as a whole, and the skin path) are written over what it holds. A file that does
// not parse is first renamed to its name with ".damaged" appended (replacing an older one), so the user's
// settings are never silently lost. A symbolic link is followed: the file is written whole to a temporary
// file beside the link's target, with the target's permissions, and then renamed over the target, so a reader
// never sees half a file and the link stays. Processes that save at the same time take turns through a lock
// on the target's folder.
class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings
{
public:
    static constexpr const char* s_classId = "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}";
    static constexpr const char* kRootElement = "GlobalSettings";
    static constexpr int kVersion = 2;

    // The data path is borrowed and outlives the settings.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPath);
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;
    ~CAudioPluginDefaultSettings() override = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetClassId() const { return s_classId; }

    void Load() override;
    void Save() override;
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const Containers::TIConstVector<IMIDICCSetting>& settings) override;
    void SetOutputCCSettings(const Containers::TIConstVector<IMIDICCSetting>& settings) override;
    void SetAutomationSettings(const Containers::TIConstVector<IAutomationSetting>& settings) override;
    void GetSkinFile(char*& path) override;
    void GetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) override;
    void GetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) override;
    void GetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings) override;
    double GetOutputRefreshRate() const { return m_outputRefreshRate.load(); }
    void GetDefaultSkinFile(char*& path) override;
    void ResetInputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) override;
    void ResetOutputCCSettings(Containers::TIVector<IMIDICCSetting>& settings) override;
    void ResetAutomationSettings(Containers::TIVector<IAutomationSetting>& settings) override;
    void SetDefaultOutputRefreshRate(double rate) { m_defaultOutputRefreshRate.store(rate); }
    double GetDefaultOutputRefreshRate() const { return m_defaultOutputRefreshRate.load(); }
    Core::IEventProvider* GetInputCCSettingsChangedEvent() override { return &m_inputChanged; }
    Core::IEventProvider* GetOutputCCSettingsChangedEvent() override { return &m_outputChanged; }
    Core::IEventProvider* GetAutomationSettingsChangedEvent() override { return &m_automationChanged; }
    Core::IEventProvider* GetSkinFileChangedEvent() override { return &m_skinFileChanged; }

    // Copies the parameter descriptions ("Bypass" first among the inputs) and sizes and resets the defaults
    // to them. Called once, before Load.
    void Init(const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& inputs,
              const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& outputs);

    // The log that hears why preferences could not be read or written (borrowed, may be null).
    void SetMessageLog(Core::IMessageLog* log);

private:
    using CParamInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                          DataModel::Objects::IConstParamInfo>;

    // What changed since the last load or successful save: one flag per setting, and the skin path.
    struct CChanges
    {
        std::vector<bool> input;
        std::vector<bool> output;
        std::vector<bool> automation;
        bool skin = false;

        bool Any() const;
    };

    void Report(int type, const char* text);
    static void ClampRanges(CMIDICCSettings& settings, const CParamInfos& descriptions);
    // Takes the changes noted so far and clears them.
    CChanges TakeChanges();
    // Puts back changes that a failed save did not write.
    void KeepChanges(const CChanges& changes);
    void ClearChanges();
    // The document to write at the target: what the file holds now with the given changes of this process
    // on top. False (with a report) when nothing should be written.
    bool ComposeMerged(const char* target, const CChanges& changes, Serialization::CXmlDataObject& document);
    bool WriteBeside(const char* target, const Serialization::CXmlDataObject& document);

    CMIDICCSettings m_inputDefaults;
    CMIDICCSettings m_outputDefaults;
    CAutomationSettings m_automationDefaults;
    Core::CCharString m_skinFile;
    const IAudioPluginDataPath* m_dataPath;
    System::CMTEventProvider m_inputChanged;
    System::CMTEventProvider m_outputChanged;
    System::CMTEventProvider m_automationChanged;
    System::CMTEventProvider m_skinFileChanged;
    CParamInfos m_inputInfos;
    CParamInfos m_outputInfos;
    mutable System::CCriticalSection m_inputLock;
    mutable System::CCriticalSection m_outputLock;
    mutable System::CCriticalSection m_automationLock;
    mutable System::CCriticalSection m_skinLock;
    Core::CCharString m_dataFolder;
    // Every instance's construction sets and reads them, on whichever thread the host creates it.
    std::atomic<double> m_outputRefreshRate{20.0};
    std::atomic<double> m_defaultOutputRefreshRate{20.0};
    System::CCriticalSection m_logLock;
    Core::IMessageLog* m_log = nullptr;
    // Each part under the lock of the data it marks.
    CChanges m_changes;
};

} // namespace Orvik::Audio::Plugin
