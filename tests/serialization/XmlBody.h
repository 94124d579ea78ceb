#pragma once

#include "serialization/xml/XmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Serialization::Testing
{

// What the object writes, as the XML text of a root element "r", the declaration left out.
inline std::string XmlBodyOf(const ISerialize& object)
{
    CXmlDataObject xml("r", 0);
    EXPECT_TRUE(object.Serialize(xml));
    char* text = nullptr;
    EXPECT_TRUE(xml.GetText(text));
    std::unique_ptr<char[]> owned(text);
    const std::string all = text;
    return all.substr(all.find("<r"));
}

} // namespace Orvik::Serialization::Testing
