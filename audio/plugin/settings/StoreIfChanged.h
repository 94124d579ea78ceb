#pragma once

#include <atomic>

namespace Orvik::Audio::Plugin
{

// Stores the value when it differs from the field (floats by exact equality); true when it did, so the caller
// fires its change event only on a real change. The field is atomic because other threads read it without a
// lock.
template <class T> bool StoreIfChanged(std::atomic<T>& field, T value)
{
    return field.exchange(value, std::memory_order_relaxed) != value;
}

} // namespace Orvik::Audio::Plugin
