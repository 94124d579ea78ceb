/*
 * Test objects that write every field under a fixed item name and read each back under the same
 * name, so a trip through a stream can be checked by comparing the objects. CSampleObject builds a
 * chain of nested children from a seed, and its equality walks down that chain. CNumber carries a
 * single int item.
 */
#pragma once

#include "serialization/streams/DataStream.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::Serialization::Testing
{

// A serializable object with one item of each kind and an optional nested child of its own class, for
// checking that streams give back exactly what was written.
class CSampleObject : public ISerializable
{
public:
    bool flag = false;
    int number = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    std::vector<unsigned char> bytes;
    std::unique_ptr<CSampleObject> child;
    // What Serialize reports besides its own writes.
    bool serializeResult = true;

    // Each level below gets seed + 1. For example, Make(2, 1) gives flag false, number -2007,
    // ratio 0.7, precise 0.2, the bytes 2, 99 and 196 (2 % 5 + 1 = 3 of them), and a childless
    // child made from seed 3.
    static CSampleObject Make(int seed, int depth)
    {
        CSampleObject object;
        object.flag = seed % 2 == 1;
        object.number = -1000 * seed - 7;
        object.ratio = 0.1f * static_cast<float>(seed) + 0.5f;
        object.precise = 1.0 / (3.0 + seed);
        // The text holds <, > and & and has spaces at both ends, which an XML stream has to give
        // back unchanged.
        object.text = " text <" + std::to_string(seed) + "> & more ";
        for (int i = 0; i < seed % 5 + 1; ++i)
            object.bytes.push_back(static_cast<unsigned char>(i * 97 + seed));
        if (depth > 0)
            object.child = std::make_unique<CSampleObject>(Make(seed + 1, depth - 1));
        return object;
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteBool("flag", flag);
        // The write stays left of &&, so it runs even after an earlier write failed, and ok still
        // keeps that failure.
        ok = stream.WriteInt("number", number) && ok;
        ok = stream.WriteFloat("ratio", ratio) && ok;
        ok = stream.WriteDouble("precise", precise) && ok;
        ok = stream.WriteString("text", text.c_str()) && ok;
        ok = stream.WriteData("bytes", bytes.data(), static_cast<int>(bytes.size())) && ok;
        if (child)
            ok = stream.WriteObject("child", *child) && ok;
        return ok && serializeResult;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool ok = stream.ReadBool("flag", flag);
        ok = stream.ReadInt("number", number) && ok;
        ok = stream.ReadFloat("ratio", ratio) && ok;
        ok = stream.ReadDouble("precise", precise) && ok;
        char* readText = nullptr;
        if (stream.ReadString("text", readText))
            text = readText != nullptr ? readText : "(null)";
        else
            ok = false;
        delete[] readText;
        unsigned char* data = nullptr;
        int length = 0;
        if (stream.ReadData("bytes", data, length))
            bytes.assign(data, data + length);
        else
            ok = false;
        delete[] data;
        auto nested = std::make_unique<CSampleObject>();
        // A missing child does not fail the read, and it leaves any child already present in
        // place.
        if (stream.ReadObject("child", *nested))
            child = std::move(nested);
        return ok;
    }

    bool operator==(const CSampleObject& other) const
    {
        // The floats are compared exactly, so a stream must return them bit for bit.
        if (flag != other.flag || number != other.number || ratio != other.ratio ||
            precise != other.precise || text != other.text || bytes != other.bytes ||
            (child == nullptr) != (other.child == nullptr))
            return false;
        return child == nullptr || *child == *other.child;
    }

    // Make(s, d).Depth() equals d.
    int Depth() const { return child ? 1 + child->Depth() : 0; }
};

// An element that reads and writes one int item "n"; -1 until read or set.
struct CNumber : public virtual ISerializable
{
    int n = -1;
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt("n", n); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadInt("n", n); }
};

} // namespace Orvik::Serialization::Testing
