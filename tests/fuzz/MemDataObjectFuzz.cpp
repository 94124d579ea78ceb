// Stored forms of the memory data object as a host chunk or preset may hold them: a claimed item count,
// numbered names and buffers with any type tag and any bytes (too short, too long, a text without its
// terminator, nested objects). Everything read answers within the buffer and survives a trip through XML
// text and back.
#include "serialization/memory/DataBuffer.h"
#include "serialization/memory/MemDataObject.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/fuzz/FuzzInput.h"

#include <memory>
#include <string>

using namespace Orvik::Serialization;
using Orvik::Fuzzing::CFuzzInput;
using Orvik::Fuzzing::FuzzCheck;

namespace
{

// Writes a stored form decided by the input: the depth bounds the nesting of object buffers.
class CStoredForm : public virtual ISerialize
{
public:
    CStoredForm(CFuzzInput& input, int depth) : m_input(input), m_depth(depth) {}

    bool Serialize(IWriteDataStream& stream) const override
    {
        if (m_input.TakeByte() & 1)
            stream.WriteInt("ItemsCount", m_input.Take<int>());
        const int written = m_input.TakeByte() % 8;
        for (int i = 0; i < written && !m_input.Empty(); ++i)
        {
            const int index = m_input.TakeByte() % 10;
            const std::string suffix = std::to_string(index);
            if (m_input.TakeByte() & 1)
                stream.WriteString(("ItemName" + suffix).c_str(), m_input.TakeString(16).c_str());
            WriteBuffer(stream, ("Item" + suffix).c_str());
        }
        return true;
    }

private:
    // A buffer's own stored form: "type" and "value", either of which may be missing or odd.
    class CBufferForm : public virtual ISerialize
    {
    public:
        CBufferForm(CFuzzInput& input, int depth) : m_input(input), m_depth(depth) {}
        bool Serialize(IWriteDataStream& stream) const override
        {
            const uint8_t shape = m_input.TakeByte();
            if (shape & 1)
                stream.WriteInt("type", static_cast<int8_t>(m_input.TakeByte()) % 9);
            if (shape & 2)
            {
                if ((shape & 4) && m_depth < 4)
                    stream.WriteObject("value", CStoredForm(m_input, m_depth + 1));
                else
                {
                    const std::string bytes = m_input.TakeString(24);
                    stream.WriteData("value", reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
                }
            }
            return true;
        }

    private:
        CFuzzInput& m_input;
        int m_depth;
    };

    void WriteBuffer(IWriteDataStream& stream, const char* name) const
    {
        stream.WriteObject(name, CBufferForm(m_input, m_depth));
    }

    CFuzzInput& m_input;
    int m_depth;
};

// Asks a buffer every question; answers must come from inside its bytes.
void Query(const CDataBuffer& buffer)
{
    bool flag = false;
    int number = 0;
    float single = 0.0f;
    double wide = 0.0;
    buffer.GetBool(flag);
    buffer.GetInt(number);
    buffer.GetFloat(single);
    buffer.GetDouble(wide);
    char* text = nullptr;
    if (buffer.GetString(text))
        delete[] text;
    unsigned char* data = nullptr;
    int length = 0;
    if (buffer.GetData(data, length))
    {
        FuzzCheck(length >= 0, "data length");
        delete[] data;
    }
    CMemDataObject nested;
    buffer.GetObject(nested);
    buffer.IsEqual(flag);
    buffer.IsEqual(number);
    buffer.IsEqual(single);
    buffer.IsEqual(wide);
    buffer.IsEqual("text");
    buffer.IsEqual(reinterpret_cast<const unsigned char*>("ab"), 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzInput input(data, size);
    // Through the memory stream, and through XML text as a chunk would carry it.
    CMemDataObject stored;
    CStoredForm(input, 0).Serialize(stored);

    CMemDataObject object;
    object.DeSerialize(stored);

    CDataBuffer buffer;
    stored.ReadObject("Item0", buffer);
    Query(buffer);

    CXmlDataObject xml("Root", 0);
    object.Serialize(xml);
    char* text = nullptr;
    FuzzCheck(xml.GetText(text) && text, "XML prints");
    const std::unique_ptr<char[]> owner(text);
    CXmlDataObject parsed("Root", 0);
    FuzzCheck(parsed.Parse(text, static_cast<int>(std::strlen(text))), "printed XML loads");
    CMemDataObject back;
    back.DeSerialize(parsed);

    CXmlDataObject bufferXml("Root", 0);
    buffer.Serialize(bufferXml);
    CDataBuffer bufferBack;
    bufferBack.DeSerialize(bufferXml);
    Query(bufferBack);
    return 0;
}
