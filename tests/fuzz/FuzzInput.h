#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvik::Fuzzing
{

// Takes typed values off the front of a fuzz input; once the bytes run out every value is zero or empty,
// so any input decodes to something. Holds a view of the bytes, which must outlive it.
class CFuzzInput
{
public:
    CFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_size == 0; }

    uint8_t TakeByte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }

    template <class T> T Take()
    {
        unsigned char bytes[sizeof(T)] = {};
        for (auto& byte : bytes)
            byte = TakeByte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    // A byte string of at most maxLength bytes, its length taken first.
    std::string TakeString(size_t maxLength)
    {
        const size_t length = std::min<size_t>(TakeByte() % (maxLength + 1), m_size);
        std::string text(reinterpret_cast<const char*>(m_data), length);
        m_data += length;
        m_size -= length;
        return text;
    }

    std::string TakeRest()
    {
        std::string text(reinterpret_cast<const char*>(m_data), m_size);
        m_data += m_size;
        m_size = 0;
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// A property every input must keep; a broken one aborts, which both libFuzzer and the replay test report.
inline void FuzzCheck(bool holds, const char* what)
{
    if (!holds)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace Orvik::Fuzzing
