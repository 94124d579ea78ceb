#pragma once

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "core/log/MemMessageLog.h"
#include "core/threads/AutoLock.h"
#include "core/threads/CriticalSection.h"

namespace Orvik::Audio::Plugin
{

// The settings shared by every effect instance of the process: the global defaults and the file paths.
class IAudioPluginStaticSettings
{
public:
    // Sizes the global defaults to the parameter descriptions and loads the global preferences; only the
    // first call of the process does anything.
    virtual void Init(const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                      const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& outputs) = 0;
    virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual const IAudioPluginDataPath& GetDataPath() const = 0;
    virtual ~IAudioPluginStaticSettings() = default;
};

// The process-wide settings over a file-paths class: the paths are computed at construction, the defaults
// are built over them, and the problems met with the preferences go to the settings' own message log.
// First-use initialisation is guarded by a lock, so instances may be created on several threads.
template <class Paths> class TAudioPluginConfig : public virtual IAudioPluginStaticSettings
{
public:
    TAudioPluginConfig() : m_defaultSettings(&m_paths)
    {
        m_defaultSettings.SetMessageLog(&m_log);
        if constexpr (requires { m_paths.GetPreferencesProblem(); })
        {
            const char* problem = m_paths.GetPreferencesProblem();
            if (problem[0])
                m_log.AddMessage(1, problem, 0);
        }
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;
    ~TAudioPluginConfig() override { m_defaultSettings.SetMessageLog(nullptr); }

    void Init(const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& inputs,
              const Containers::TIConstVector<DataModel::Objects::IConstParamInfo>& outputs) override
    {
        Core::CAutoLock lock(&m_initLock);
        if (m_initialised)
            return;
        m_defaultSettings.Init(inputs, outputs);
        m_defaultSettings.Load();
        m_initialised = true;
    }

    CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_defaultSettings; }
    const IAudioPluginDataPath& GetDataPath() const override { return m_paths; }

    // What went wrong with the preferences folder and file. Read it while no instance is being created or
    // saving.
    const CoreUtilities::CMemMessageLog& GetMessageLog() const { return m_log; }

private:
    bool m_initialised = false;
    System::CCriticalSection m_initLock;
    CoreUtilities::CMemMessageLog m_log;
    Paths m_paths;
    CAudioPluginDefaultSettings m_defaultSettings;
};

} // namespace Orvik::Audio::Plugin
