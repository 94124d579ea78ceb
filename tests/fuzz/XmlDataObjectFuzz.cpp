// XML text from a host chunk, a preset or a skin: parsed in each format mode and read the ways the system
// reads such documents (a memory data object's stored form, numbered lists, vectors and named attributes,
// single items). A document that loads must print back to text that loads to the same text again.
#include "core/attributes/NamedAttributes.h"
#include "core/containers/DynamicVector.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/named/NamedAttributesSerializer.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/fuzz/FuzzInput.h"

#include <list>
#include <memory>
#include <string>

using namespace Orvik;
using namespace Orvik::Serialization;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

struct CNumber : public virtual ISerializable
{
    int n = 0;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("n", n); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("n", n); }
};

std::string PrintedText(const CXmlDataObject& document)
{
    char* text = nullptr;
    FuzzCheck(document.GetText(text) && text, "a loaded document prints");
    const std::unique_ptr<char[]> owner(text);
    return text;
}

void ReadItems(const CXmlDataObject& document)
{
    bool flag = false;
    int number = 0;
    float single = 0.0f;
    double wide = 0.0;
    document.ReadBool("ItemsCount", flag);
    document.ReadInt("ItemsCount", number);
    document.ReadFloat("Item0", single);
    document.ReadDouble("value", wide);
    char* text = nullptr;
    if (document.ReadString("ItemName0", text))
        delete[] text;
    unsigned char* data = nullptr;
    int length = 0;
    if (document.ReadData("value", data, length))
        delete[] data;

    CMemDataObject memory;
    memory.DeSerialize(document);
    // What the memory object took in writes out and reads back.
    CXmlDataObject copy("Root", 0);
    memory.Serialize(copy);
    CMemDataObject again;
    again.DeSerialize(copy);

    Containers::CNamedAttributes attributes;
    CNamedAttributesDeSerializer(attributes).DeSerialize(document);
    std::list<CNumber> numbers;
    TStdContainerDeSerializer(numbers, "value").DeSerialize(document);
    Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> floats;
    TDynamicVectorDeSerializer(floats, "value").DeSerialize(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    for (int mode = 0; mode < 3; ++mode)
    {
        CXmlDataObject document("Root", mode);
        if (!document.Parse(text, static_cast<int>(size)))
            continue;
        const std::string printed = PrintedText(document);
        CXmlDataObject reloaded("Root", mode);
        FuzzCheck(reloaded.Parse(printed.data(), static_cast<int>(printed.size())), "printed text loads");
        FuzzCheck(PrintedText(reloaded) == printed, "printed text prints the same");
        ReadItems(document);
    }
    return 0;
}
