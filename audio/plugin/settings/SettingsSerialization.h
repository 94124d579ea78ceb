#pragma once

#include "core/containers/DynamicCollection.h"
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/streams/DataStream.h"

namespace Orvik::Audio::Plugin
{

// Writes a collection of settings as the object item `name`: an int prefix + "Count", then one object per
// setting named prefix + its index.
template <class C, class I>
bool WriteSettingsList(Serialization::IWriteDataStream& stream, const char* name,
                       const CoreUtilities::TDynamicCollection<C, I>& settings, const char* prefix)
{
    const Serialization::TVectorSerializer<C, Core::CStepGrowthStrategy> serializer(settings.GetVector(),
                                                                                    prefix);
    return stream.WriteObject(name, serializer);
}

// Reads the object item `name` into the existing settings: the entry of each existing index; the count is not
// read, entries beyond the collection are ignored and a missing entry leaves its setting alone. False when
// the item is missing or any entry failed.
template <class C, class I>
bool ReadSettingsList(const Serialization::IReadDataStream& stream, const char* name,
                      CoreUtilities::TDynamicCollection<C, I>& settings, const char* prefix)
{
    Serialization::TVectorDeSerializer<C, Core::CStepGrowthStrategy> deserializer(settings.GetVector(),
                                                                                  prefix);
    return stream.ReadObject(name, deserializer);
}

} // namespace Orvik::Audio::Plugin
