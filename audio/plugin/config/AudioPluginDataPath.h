#pragma once

#include "core/strings/CharString.h"

namespace Orvik::Audio::Plugin
{

// The paths of the files the plug-in reads by itself. Each text is owned by the object.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetGlobalPreferencesFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    virtual const char* GetFactoryPresetsFilePath() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};

// Six stored paths, all empty until a derived class fills them.
class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    CAudioPluginFilePathsBase() = default;
    CAudioPluginFilePathsBase(const CAudioPluginFilePathsBase&) = delete;
    CAudioPluginFilePathsBase& operator=(const CAudioPluginFilePathsBase&) = delete;
    ~CAudioPluginFilePathsBase() override = default;

    const char* GetModelFilePath() const override { return m_modelFile.GetText(); }
    const char* GetSharedModelFilePath() const override { return m_sharedModelFile.GetText(); }
    const char* GetManualFilePath() const override { return m_manualFile.GetText(); }
    const char* GetGlobalPreferencesFilePath() const override { return m_globalPreferencesFile.GetText(); }
    const char* GetDefaultSkinFilePath() const override { return m_defaultSkinFile.GetText(); }
    const char* GetFactoryPresetsFilePath() const override { return m_factoryPresetsFile.GetText(); }

protected:
    // Sets the paths below the data folder and, when the preferences folder is known (not empty), the
    // global preferences file in it; an empty preferences folder leaves that path empty.
    void SetPaths(const char* dataFolder, const char* preferencesFolder);

    Core::CCharString m_modelFile;
    Core::CCharString m_sharedModelFile;
    Core::CCharString m_manualFile;
    Core::CCharString m_globalPreferencesFile;
    Core::CCharString m_defaultSkinFile;
    Core::CCharString m_factoryPresetsFile;
};

// The paths of the loaded library that holds this code: the data folder beside the library ("X data" for a
// library file X.so) and the per-library folder in the user's preferences folder, created if needed (mode
// 0700). Computed once at construction. When the preferences folder is unknown or cannot be created, the
// global preferences path stays empty (or names a folder that does not exist) and GetPreferencesProblem says
// why.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // The maker folder inside the user's preferences folder.
    static constexpr const char* kMakerFolderName = "Dovrel Audio";

    CAudioPluginDllFilePaths();
    ~CAudioPluginDllFilePaths() override = default;

    // Why the preferences folder is unusable; empty when it is.
    const char* GetPreferencesProblem() const { return m_preferencesProblem.GetText(); }

private:
    Core::CCharString m_preferencesProblem;
};

// The data folder of the loaded library that holds this code, as a new array the caller frees with delete[].
char* GetPluginDataFolderPath();
// The data folder of the image file at the path: its folder, then its file name without the last extension,
// followed by " data". A new array.
char* MakePluginDataFolderPath(const char* imagePath);

// The per-library preferences folder of the image that holds this code: the user's preferences folder, the
// maker folder, then the library's file name without extension, each created with mode 0700 when missing.
// A new array; null when the user's preferences folder is unknown. Creation failures are not reported here
// (CreatePreferencesFolders reports them).
char* GetPluginPreferencesFolderPath(const char* makerFolderName);
// Builds that path under the given preferences folder for the image file at the path and creates the folders
// that are missing; false when one could not be made. The path is set whatever the result.
bool CreatePreferencesFolders(const char* preferencesFolder, const char* makerFolderName,
                              const char* imagePath, Core::CCharString& folder);

} // namespace Orvik::Audio::Plugin
