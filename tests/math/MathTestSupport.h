#pragma once

#include "math/functions/Function.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"
#include "serialization/xml/XmlDataObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace Orvik::Math::Testing
{

// The stored interface ids that the curve and surface classes are registered for, spelled out so that a
// changed id in the library shows.
inline constexpr const char* kFunctionInterface = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
inline constexpr const char* kBinaryFunctionInterface = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

inline constexpr float inf = std::numeric_limits<float>::infinity();

// The text of an XML document whose root holds the object as the typed item "object".
inline std::string WriteTypedXml(const Serialization::ITypeSerializable* object)
{
    Serialization::CXmlDataObject document("root", 0);
    const Serialization::CTypeSerializer serializer(object);
    EXPECT_TRUE(document.WriteObject("object", serializer));
    char* text = nullptr;
    EXPECT_TRUE(document.GetText(text));
    const std::string result = text ? text : "";
    delete[] text;
    return result;
}

// Parses XML text into a document; the test fails when the text does not parse.
inline std::unique_ptr<Serialization::CXmlDataObject> ParseXml(const std::string& text)
{
    auto document = std::make_unique<Serialization::CXmlDataObject>("root", 0);
    EXPECT_TRUE(document->Parse(text.c_str(), static_cast<int>(text.size()))) << text;
    return document;
}

// Reads the typed item "object" of the XML text as a T through the object factory. `read` receives the
// read's result.
template <class T> std::unique_ptr<T> ReadTypedXml(const std::string& text, bool& read)
{
    const auto document = ParseXml(text);
    Serialization::TRuntimeDeSerializer<T> reader;
    read = document->ReadObject("object", reader);
    return std::unique_ptr<T>(reader.GetObject());
}

// Writes the object as a typed item, prints the document and reads the text back as a new T.
template <class T> std::unique_ptr<T> RoundTrip(const T& object)
{
    bool read = false;
    auto copy = ReadTypedXml<T>(WriteTypedXml(&object), read);
    EXPECT_TRUE(read);
    EXPECT_NE(copy, nullptr);
    if (copy)
    {
        EXPECT_STREQ(copy->GetClassId(), object.GetClassId());
    }
    return copy;
}

// XML text of a typed item "object" of the given class whose content is the given element text.
inline std::string TypedXml(const char* classId, const std::string& content)
{
    return std::string("<root><object><isNull>0</isNull><type>") + classId + "</type><content>" + content +
           "</content></object></root>";
}

// The element text of a typed member named `name` of the given class and content.
inline std::string TypedMemberXml(const char* name, const char* classId, const std::string& content = "")
{
    return std::string("<") + name + "><isNull>0</isNull><type>" + classId + "</type><content>" + content +
           "</content></" + name + ">";
}

// The element text of a typed member stored as null.
inline std::string NullMemberXml(const char* name)
{
    return std::string("<") + name + "><isNull>1</isNull></" + name + ">";
}

// A curve that counts its living instances, to see what composites destroy.
class CCountedFunction : public virtual IFunction
{
public:
    static constexpr const char* s_classId = "{00000000-0000-0000-0000-00000000C0DE}";
    static inline int s_alive = 0;

    explicit CCountedFunction(float offset = 0.0f) : m_offset(offset) { ++s_alive; }
    CCountedFunction(const CCountedFunction& other) : IFunction(), m_offset(other.m_offset) { ++s_alive; }
    ~CCountedFunction() override { --s_alive; }

    bool Serialize(Serialization::IWriteDataStream& /*stream*/) const override { return true; }
    const char* GetClassId() const override { return s_classId; }
    float Evaluate(float x) const override { return x + m_offset; }
    IFunction* Clone() const override { return new CCountedFunction(*this); }
    bool DeSerialize(const Serialization::IReadDataStream& /*stream*/) override { return true; }

private:
    float m_offset;
};

} // namespace Orvik::Math::Testing
