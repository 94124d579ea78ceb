#pragma once

#include "core/containers/DynamicCollection.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "serialization/streams/Serializable.h"
#include "serialization/xml/XmlDataObject.h"

#include <memory>
#include <string>

namespace Orvik::Audio::Plugin::Testing
{

using CParamInfos =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;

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
