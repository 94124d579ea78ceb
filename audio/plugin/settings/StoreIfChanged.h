#pragma once

namespace Orvik::Audio::Plugin
{

// Stores the value when it differs from the field (floats by exact equality); true when it did, so the caller
// fires its change event only on a real change.
template <class T> bool StoreIfChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace Orvik::Audio::Plugin
