#pragma once

#include "serialization/streams/DataStream.h"
#include "serialization/streams/Serializable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Orvik::DataModel::Testing
{

// A recorder whose samples are stamped by a clock the test sets.
template <class Recorder> class TClockedRecorder : public Recorder
{
public:
    using Recorder::Recorder;

    double nowMs = 0.0;

protected:
    double GetElapsedMilliseconds() const override { return nowMs; }
};

// Keeps the top-level integer items an object writes and skips its nested objects, so that large histories
// stay cheap to look at.
class CIntItems : public Serialization::IWriteDataStream
{
public:
    bool WriteBool(const char*, const bool&) override { return true; }
    bool WriteInt(const char* name, const int& value) override
    {
        m_items[name] = value;
        return true;
    }
    bool WriteFloat(const char*, const float&) override { return true; }
    bool WriteDouble(const char*, const double&) override { return true; }
    bool WriteString(const char*, const char*) override { return true; }
    bool WriteData(const char*, const unsigned char*, int) override { return true; }
    bool WriteObject(const char*, const Serialization::ISerialize&) override { return true; }

    int Get(const char* name) const
    {
        const auto item = m_items.find(name);
        return item == m_items.end() ? -100 : item->second;
    }

private:
    std::map<std::string, int> m_items;
};

// An integer item of what the object stores ("mask" gives the history's capacity minus one, "pointsCount"
// the number of samples it holds); -100 when it stores none of that name.
inline int StoredInt(const Serialization::ISerialize& object, const char* name)
{
    CIntItems stream;
    EXPECT_TRUE(object.Serialize(stream));
    return stream.Get(name);
}

} // namespace Orvik::DataModel::Testing
