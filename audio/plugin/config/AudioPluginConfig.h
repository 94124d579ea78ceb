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
    // Tells the plug-in's settings log (message type 0 error, 1 warning, 2 info); safe on any thread.
    virtual void ReportProblem(int type, const char* text) = 0;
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
        m_defaultSettings.SetMessageLog(&m_sharedLog);
        if constexpr (requires { m_paths.GetPreferencesProblem(); })
        {
            const char* problem = m_paths.GetPreferencesProblem();
            if (problem[0])
                ReportProblem(1, problem);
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
    void ReportProblem(int type, const char* text) override { m_sharedLog.AddMessage(type, text, 0); }

    // What went wrong with the preferences folder and file. Read it while no instance is being created or
    // saving.
    const CoreUtilities::CMemMessageLog& GetMessageLog() const { return m_log; }

private:
    // The log as its writers see it: every message is added under one lock, whatever the thread.
    class CSharedLog : public Core::IMessageLog
    {
    public:
        explicit CSharedLog(CoreUtilities::CMemMessageLog& log) : m_log(log) {}
        void AddMessage(int type, const char* text, unsigned int level) override
        {
            Core::CAutoLock lock(&m_lock);
            m_log.AddMessage(type, text, level);
        }
        void Clear() override
        {
            Core::CAutoLock lock(&m_lock);
            m_log.Clear();
        }
        void RemoveMessagesOfType(int type) override
        {
            Core::CAutoLock lock(&m_lock);
            m_log.RemoveMessagesOfType(type);
        }
        int GetCount() const override
        {
            Core::CAutoLock lock(&m_lock);
            return m_log.GetCount();
        }
        int GetCountOfType(int type) const override
        {
            Core::CAutoLock lock(&m_lock);
            return m_log.GetCountOfType(type);
        }

    private:
        CoreUtilities::CMemMessageLog& m_log;
        mutable System::CCriticalSection m_lock;
    };

    bool m_initialised = false;
    System::CCriticalSection m_initLock;
    CoreUtilities::CMemMessageLog m_log;
    CSharedLog m_sharedLog{m_log};
    Paths m_paths;
    CAudioPluginDefaultSettings m_defaultSettings;
};

} // namespace Orvik::Audio::Plugin
