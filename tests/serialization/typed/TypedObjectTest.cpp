/*
 * Tests storing polymorphic objects with CTypeSerializer and recreating them with
 * TRuntimeDeSerializer, which builds a new object through the runtime factory from the stored
 * class id. The stored form is an isNull flag followed by a type id and a content element. The
 * cases below show that dropping isNull, type or content makes a non-null read fail. The requested
 * interface must match the one the class was registered under, or nothing is created. CSampleValue
 * counts its live instances so tests can see that an object created for a read whose content then
 * fails is destroyed. Write and Read go through XML text.
 */
#include "core/runtime/FactoryRegistrar.h"
#include "serialization/typed/RuntimeDeSerializer.h"
#include "serialization/typed/TypeSerializer.h"
#include "serialization/xml/XmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Serialization
{
namespace
{

// An interface and a class stored with their ids, registered with the object factory for the tests.
class ISampleValue : public virtual ITypeSerializable
{
public:
    // Ids are matched as text with their case, as the unreadable-items test shows.
    static constexpr const char* s_interfaceId = "{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F10}";
    virtual int Get() const = 0;
};

class IOtherValue : public virtual ITypeSerializable
{
public:
    static constexpr const char* s_interfaceId = "{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F11}";
};

class CSampleValue : public virtual ISampleValue
{
public:
    static constexpr const char* s_classId = "{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F12}";
    // The constructor raises this count and the destructor lowers it; tests compare it before and
    // after reads.
    static inline int s_alive = 0;

    // The class id defaults to the registered one. A test may pass null to write an object the
    // factory cannot recreate.
    explicit CSampleValue(int value = 0, const char* classId = s_classId) : m_value(value), m_classId(classId)
    {
        ++s_alive;
    }
    ~CSampleValue() override { --s_alive; }

    // The content is a single "value" int, so an empty content element fails this read.
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("value", m_value); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("value", m_value); }
    const char* GetClassId() const override { return m_classId; }
    int Get() const override { return m_value; }

private:
    int m_value;
    const char* m_classId;
};

// Registers the sample class on first use rather than at load, so that tests which count the registry's
// entries see only the layer's own classes.
void RegisterSample()
{
    // A function-local static is built once, on the first call, so repeated Read calls register
    // the class only once, under ISampleValue.
    static const Runtime::TFactoryRegistrar<CSampleValue, ISampleValue> registrar;
}

std::string Write(const ITypeSerializable* object)
{
    CXmlDataObject document("root", 0);
    EXPECT_TRUE(document.WriteObject("object", CTypeSerializer(object)));
    char* text = nullptr;
    EXPECT_TRUE(document.GetText(text));
    const std::string result = text;
    // GetText returns a new[] buffer, which is freed once its text is copied.
    delete[] text;
    return result;
}

template <class T> bool Read(const std::string& text, std::unique_ptr<T>& object)
{
    RegisterSample();
    CXmlDataObject document("root", 0);
    EXPECT_TRUE(document.Parse(text.c_str(), static_cast<int>(text.size())));
    TRuntimeDeSerializer<T> reader;
    const bool read = document.ReadObject("object", reader);
    // The unique_ptr takes whatever the reader created, null on failure, so an object left by a
    // failed read is still freed.
    object.reset(reader.GetObject());
    return read;
}

TEST(TypedObjectTest, ObjectReadsBackAsANewObjectOfItsClass)
{
    const CSampleValue value(42);
    const std::string text = Write(&value);
    // The expected text fixes the element order: isNull, then type, then content.
    EXPECT_NE(text.find("<object><isNull>0</isNull><type>{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F12}</type>"
                        "<content><value>42</value></content></object>"),
              std::string::npos)
        << text;
    std::unique_ptr<ISampleValue> copy;
    EXPECT_TRUE(Read(text, copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &value);
    EXPECT_EQ(copy->Get(), 42);
}

TEST(TypedObjectTest, AnotherInterfaceCreatesNothing)
{
    const CSampleValue value(7);
    std::unique_ptr<IOtherValue> other;
    // The class is registered only under ISampleValue, so asking for IOtherValue fails and creates
    // nothing.
    EXPECT_FALSE(Read(Write(&value), other));
    EXPECT_EQ(other, nullptr);
}

TEST(TypedObjectTest, NullIsStoredAndReadBackAsSuccess)
{
    const std::string text = Write(nullptr);
    // A null pointer stores only isNull set to 1, and reading that back succeeds with no object.
    EXPECT_NE(text.find("<object><isNull>1</isNull></object>"), std::string::npos) << text;
    std::unique_ptr<ISampleValue> copy;
    EXPECT_TRUE(Read(text, copy));
    EXPECT_EQ(copy, nullptr);
}

TEST(TypedObjectTest, UnreadableItemsLeaveNoObject)
{
    const int alive = CSampleValue::s_alive;
    // The cases are: empty content, missing content, an id differing only in case, a missing
    // isNull, no type, and no object element.
    const char* texts[] = {
        // The content does not read: the created object is destroyed again.
        "<root><object><isNull>0</isNull><type>{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F12}</type><content/></"
        "object>"
        "</root>",
        "<root><object><isNull>0</isNull><type>{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F12}</type></object></root>",
        // Class ids compare with their case.
        "<root><object><isNull>0</isNull><type>{6B1D6A52-0E57-4C53-9C7B-3B0D2E4A1F12}</type>"
        "<content><value>1</value></content></object></root>",
        "<root><object><type>{6B1D6A52-0E57-4c53-9C7B-3B0D2E4A1F12}</type><content><value>1</value></content>"
        "</object></root>",
        "<root><object><isNull>0</isNull></object></root>",
        "<root/>",
    };
    for (const char* text : texts)
    {
        std::unique_ptr<ISampleValue> copy;
        EXPECT_FALSE(Read(text, copy)) << text;
        EXPECT_EQ(copy, nullptr) << text;
        // An unchanged count shows that the objects created for the first two cases were destroyed
        // again.
        EXPECT_EQ(CSampleValue::s_alive, alive) << text;
    }
}

TEST(TypedObjectTest, ObjectWithoutClassIdIsWrittenAsNotNullAlone)
{
    // A null class id makes the writer store only the isNull item, which does not read back as an
    // object.
    const CSampleValue anonymous(3, nullptr);
    CXmlDataObject document("root", 0);
    EXPECT_TRUE(CTypeSerializer(&anonymous).Serialize(document));
    EXPECT_TRUE(document.HasItem("isNull"));
    EXPECT_FALSE(document.HasItem("type"));
    EXPECT_FALSE(document.HasItem("content"));

    std::unique_ptr<ISampleValue> copy;
    EXPECT_FALSE(Read(Write(&anonymous), copy));
    EXPECT_EQ(copy, nullptr);
}

} // namespace
} // namespace Orvik::Serialization
