#pragma once

#include "core/strings/CharString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace Orvik::CoreUtilities
{

// Key equality of hash maps keyed by plain zero-terminated texts (compared byte for byte).
class CCharEquals
{
public:
    virtual bool operator()(const char* left, const char* right) const
    {
        return std::strcmp(left, right) == 0;
    }
};

// Hash of a plain zero-terminated text key (the standard library's text hash over its characters), for the
// hash maps keyed by texts whose equality is CCharEquals.
class CCharHash
{
public:
    size_t operator()(const char* key) const { return std::hash<std::string_view>()(key); }
};

// Hash of a string key: h = 5 * h + c over the characters, each taken as a signed byte, in unsigned 64-bit
// arithmetic. The empty string hashes to 0.
class CCharStringHash
{
public:
    uint64_t operator()(const Orvik::Core::CCharString& key) const
    {
        uint64_t hash = 0;
        for (const char* c = key.GetText(); *c; ++c)
        {
            hash = 5 * hash + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*c)));
        }
        return hash;
    }
};

// The buckets a string-keyed hash map of the framework asks for up front: its tables hold names of a class's
// interfaces, registered classes or stored items, seldom more than a few dozen.
inline constexpr std::size_t kCharStringMapBuckets = 100;

// Key equality of hash maps keyed by strings.
class CCharStringEquals
{
public:
    bool operator()(const Orvik::Core::CCharString& left, const Orvik::Core::CCharString& right) const
    {
        return left.Equals(right);
    }
};

} // namespace Orvik::CoreUtilities
