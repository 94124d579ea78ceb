#pragma once

#include "audio/plugin/config/AudioPluginDataPath.h"
#include "core/containers/DynamicCollection.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "serialization/streams/Serializable.h"
#include "serialization/xml/XmlDataObject.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{

using CParamInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

// The declaration that starts every stored settings text.
inline const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// The whole content of a file, empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Replaces the file's content.
inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// File paths of this test program with the preferences in a folder of the test's choice (empty: none).
class CPreferencesFolderPaths : public CAudioPluginFilePathsBase
{
public:
    explicit CPreferencesFolderPaths(const std::string& preferencesFolder)
    {
        std::unique_ptr<char[]> data(GetPluginDataFolderPath());
        SetPaths(data.get(), preferencesFolder.c_str());
    }
};

// Parameter descriptions with the ranges [i, 10 + i] (and default i), named "p" + i.
inline void FillParamInfos(CParamInfos& infos, int count)
{
    infos.GetVector().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        DataModel::Objects::CParamInfo& info = infos.GetVector()[i];
        info.SetName(("p" + std::to_string(i)).c_str());
        info.SetMin(static_cast<float>(i));
        info.SetMax(static_cast<float>(10 + i));
        info.SetDefault(static_cast<float>(i));
    }
}

// The object's stored form as compact XML text under the root element, and whether it serialized.
inline std::string StoredText(const Serialization::ISerialize& object, const char* root = "Root",
                              bool* result = nullptr)
{
    Serialization::CXmlDataObject document(root, 0);
    const bool written = object.Serialize(document);
    if (result)
        *result = written;
    char* text = nullptr;
    document.GetText(text);
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// Reads the object from an XML text; the result of DeSerialize, or false when the text does not parse.
inline bool ReadText(Serialization::IDeSerialize& object, const std::string& xml)
{
    Serialization::CXmlDataObject document("Root", 0);
    if (!document.Parse(xml.c_str(), static_cast<int>(xml.size())))
        return false;
    return object.DeSerialize(document);
}

} // namespace Orvik::Audio::Plugin::Testing
