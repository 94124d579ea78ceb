/*
 * Builds the plug-in's file paths from where its loaded library lies. The data folder is the
 * library's folder joined with its file name without extension and " data". The preferences folder
 * is the user's preferences folder, then the maker folder, then that file name, each level created
 * in turn. The paths constructor computes both folders, records a message when the preferences
 * folder is unknown or cannot be made, and hands both to SetPaths, which joins each fixed file
 * name onto its folder.
 */
#include "audio/plugin/config/AudioPluginDataPath.h"

#include "core/system/CodeModule.h"
#include "core/system/FilePath.h"
#include "platform/system/UserPreferencesFolder.h"

#include <memory>

namespace Orvik::Audio::Plugin
{

using System::CFilePath;

namespace
{

// Joins folder and each component in turn with CFilePath, then moves the joined text into target
// through Detach and Attach.
void SetJoined(Core::CCharString& target, const char* folder, std::initializer_list<const char*> components)
{
    CFilePath path(folder);
    for (const char* component : components)
        path.Append(component);
    target.Attach(path.Detach());
}

} // namespace

void CAudioPluginFilePathsBase::SetPaths(const char* dataFolder, const char* preferencesFolder)
{
    SetJoined(m_modelFile, dataFolder, {"Model", "model.model"});
    SetJoined(m_sharedModelFile, dataFolder, {"Model", "shared.model"});
    SetJoined(m_manualFile, dataFolder, {"manual.pdf"});
    // A null or empty preferences folder empties the global preferences path, which Load and Save
    // of the default settings take as having no preferences file.
    if (preferencesFolder && preferencesFolder[0])
        SetJoined(m_globalPreferencesFile, preferencesFolder, {"global.pref"});
    else
        m_globalPreferencesFile.Empty(true);
    SetJoined(m_defaultSkinFile, dataFolder, {"Skins", "default.xml"});
    SetJoined(m_factoryPresetsFile, dataFolder, {"Presets", "factory.presets"});
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths()
{
    const System::CCodeModule module;
    std::unique_ptr<char[]> dataFolder(MakePluginDataFolderPath(module.GetPath()));
    std::unique_ptr<char[]> userFolder(OrvikCopyUserPreferencesFolder());
    Core::CCharString preferencesFolder;
    // When creation fails, the folder text is still set, so the global preferences path names a
    // folder that may not exist; only an unknown home folder leaves it empty.
    if (!userFolder)
    {
        m_preferencesProblem.Assign("The user's preferences folder is unknown (no home folder).");
    }
    else if (!CreatePreferencesFolders(userFolder.get(), kMakerFolderName, module.GetPath(),
                                       preferencesFolder))
    {
        m_preferencesProblem.Format("The preferences folder \"%s\" cannot be created.",
                                    preferencesFolder.GetText());
    }
    SetPaths(dataFolder.get(), preferencesFolder.GetText());
}

char* MakePluginDataFolderPath(const char* imagePath)
{
    const CFilePath image(imagePath);
    std::unique_ptr<char[]> directory(image.GetDirectory());
    std::unique_ptr<char[]> name(image.GetFileNameWithoutExtension());
    Core::CCharString folder(directory.get());
    folder.Append(name.get(), false);
    folder.Append(" data", false);
    return folder.Duplicate();
}

char* GetPluginDataFolderPath()
{
    const System::CCodeModule module;
    return MakePluginDataFolderPath(module.GetPath());
}

bool CreatePreferencesFolders(const char* preferencesFolder, const char* makerFolderName,
                              const char* imagePath, Core::CCharString& folder)
{
    const CFilePath image(imagePath);
    std::unique_ptr<char[]> name(image.GetFileNameWithoutExtension());
    CFilePath path(preferencesFolder);
    bool created = CFilePath::CreateDirectory(path.GetText());
    path.Append(makerFolderName);
    // The call stands before && so each level is still tried after an earlier one failed; the
    // result is false if any level failed.
    created = CFilePath::CreateDirectory(path.GetText()) && created;
    path.Append(name.get());
    created = CFilePath::CreateDirectory(path.GetText()) && created;
    folder.Attach(path.Detach());
    return created;
}

char* GetPluginPreferencesFolderPath(const char* makerFolderName)
{
    std::unique_ptr<char[]> userFolder(OrvikCopyUserPreferencesFolder());
    if (!userFolder)
        return nullptr;
    const System::CCodeModule module;
    Core::CCharString folder;
    // The creation result is ignored: the path is returned even when a folder is missing.
    CreatePreferencesFolders(userFolder.get(), makerFolderName, module.GetPath(), folder);
    return folder.Duplicate();
}

} // namespace Orvik::Audio::Plugin
