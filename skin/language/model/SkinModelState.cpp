/*
 * Captures and restores the persistent values of a skin model. GetState walks the
 * persistent-objects dictionary twice. The first pass collects collection sizes, and the second
 * collects param, curve, surface and string values into a CState, which owns clones of the curve
 * and surface values. CState writes and reads these lists as named containers behind a version
 * number. SetState disables the model and pauses links, then applies collection sizes first. Next
 * it resets persistent objects the state does not name to their defaults, and only then sets the
 * stored values before resuming links and re-enabling. Serialize and DeSerialize go through a
 * CState stored as the "state" object.
 */
#include "serialization/containers/ContainerSerializer.h"
#include "skin/language/model/SkinModel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Orvik::SkinEngine
{

using namespace ModelTypes;
using Serialization::TStdContainerDeSerializer;
using Serialization::TStdContainerSerializer;

namespace
{

// A stream whose version is below 2 is read without the collection-count container.
constexpr int kStateVersion = 2;
constexpr char kCountSuffix[] = ".count";
// sizeof counts the terminating null, so subtracting 1 gives the character count: 6 for ".count".
constexpr int kCountSuffixLength = sizeof(kCountSuffix) - 1;

// Each element owns its value; DestroyValue releases it before clear drops the elements.
template <class List> void DestroyValues(List& list)
{
    for (auto& element : list)
        element.DestroyValue();
    list.clear();
}

// Appends deep copies, so source and target never share a value, and a null value stays null. The
// target is not cleared first; callers clear it themselves.
template <class List> void CloneValues(const List& source, List& target)
{
    for (const auto& element : source)
        target.emplace_back(element.GetName(), element.GetValue() ? element.GetValue()->Clone() : nullptr);
}

template <class List>
bool ReadContainer(const Serialization::IReadDataStream& stream, const char* name, List& list,
                   const char* prefix)
{
    // The prefix is the per-element name the container was written with, such as "param".
    TStdContainerDeSerializer<List> reader(list, prefix);
    return stream.ReadObject(name, reader);
}

// Walks a dictionary's objects with their ids. The objects are the model's own, handed out writable so
// that their faces can be asked for.
template <class Visit> void ForEachEntry(const CDynamicObjectsDictionary& dictionary, Visit visit)
{
    std::unique_ptr<Containers::TIConstIterator<Runtime::IDynamicObject>> objects(
        dictionary.GetConstIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(dictionary.GetIdIterator());
    if (!objects || !ids)
        return;
    // Ids and objects advance in step, and the walk ends as soon as either iterator is done.
    for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
        visit(ids->GetCurrent(), const_cast<Runtime::IDynamicObject&>(objects->GetCurrent()));
}

} // namespace

// Params, strings and counts copy as plain lists; curves and surfaces are cloned so that each
// state destroys only its own values.
CSkinModel::CState::CState(const CState& other)
    : m_params(other.m_params), m_strings(other.m_strings), m_collectionCounts(other.m_collectionCounts)
{
    CloneValues(other.m_curves, m_curves);
    CloneValues(other.m_surfaces, m_surfaces);
}

CSkinModel::CState& CSkinModel::CState::operator=(const CState& other)
{
    // Without this check, Clear would destroy the very values about to be cloned.
    if (this == &other)
        return *this;
    // Clear releases the old curve and surface values before the clones are appended.
    Clear();
    m_params = other.m_params;
    CloneValues(other.m_curves, m_curves);
    CloneValues(other.m_surfaces, m_surfaces);
    m_strings = other.m_strings;
    m_collectionCounts = other.m_collectionCounts;
    return *this;
}

CSkinModel::CState::~CState()
{
    Clear();
}

void CSkinModel::CState::Clear()
{
    m_params.clear();
    DestroyValues(m_curves);
    DestroyValues(m_surfaces);
    m_strings.clear();
    m_collectionCounts.clear();
}

bool CSkinModel::CState::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Every write is attempted even after an earlier one fails, because WriteObject is evaluated
    // before && written. The result is false if any write failed.
    bool written = stream.WriteInt("version", kStateVersion);
    written =
        stream.WriteObject("paramStates", TStdContainerSerializer<CParams>(m_params, "param")) && written;
    written =
        stream.WriteObject("curveStates", TStdContainerSerializer<CCurves>(m_curves, "curve")) && written;
    written =
        stream.WriteObject("surfaceStates", TStdContainerSerializer<CSurfaces>(m_surfaces, "surface")) &&
        written;
    written =
        stream.WriteObject("stringStates", TStdContainerSerializer<CStrings>(m_strings, "string")) && written;
    written = stream.WriteObject("collectionCountStates",
                                 TStdContainerSerializer<CCounts>(m_collectionCounts, "collection")) &&
              written;
    return written;
}

bool CSkinModel::CState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The lists are cleared, releasing any owned values, so the reader appends into empty lists.
    Clear();
    // version starts at 0, so counts are read only when a stored version of 2 or more is actually
    // read.
    int version = 0;
    stream.ReadInt("version", version);
    bool read = ReadContainer(stream, "paramStates", m_params, "param");
    read = ReadContainer(stream, "curveStates", m_curves, "curve") && read;
    read = ReadContainer(stream, "surfaceStates", m_surfaces, "surface") && read;
    read = ReadContainer(stream, "stringStates", m_strings, "string") && read;
    if (version >= 2)
        read = ReadContainer(stream, "collectionCountStates", m_collectionCounts, "collection") && read;
    return read;
}

void CSkinModel::GetState(CState& state) const
{
    state.Clear();
    // This first pass records sizes only; an id "items" is stored as "items.count" with the
    // collection's current count.
    ForEachEntry(m_persistentObjects,
                 [&state](const char* id, Runtime::IDynamicObject& object)
                 {
                     if (auto* collection = GetObjectFace<DataModel::ICollection>(object))
                     {
                         Core::CCharString name(id);
                         name.Append(kCountSuffix, false);
                         state.m_collectionCounts.emplace_back(name.GetText(), collection->GetCount());
                     }
                 });
    // One object may offer several faces, and each matching face adds its own entry under the same
    // id.
    ForEachEntry(m_persistentObjects,
                 [&state](const char* id, Runtime::IDynamicObject& object)
                 {
                     if (auto* param = GetObjectFace<ParamCapture>(object))
                         state.m_params.emplace_back(id, param->GetValue());
                     if (auto* curve = GetObjectFace<CurveCapture>(object))
                         state.m_curves.emplace_back(id, curve->GetValue().Clone());
                     if (auto* surface = GetObjectFace<SurfaceCapture>(object))
                         state.m_surfaces.emplace_back(id, surface->GetValue().Clone());
                     if (auto* text = GetObjectFace<ConstStringCapture>(object))
                         state.m_strings.emplace_back(id, text->GetValue());
                 });
}

void CSkinModel::SetState(const CState& state)
{
    // Lists are walked by index: what a notification does may register more objects.
    Enable(false);
    // Every link receives Pause(true) before any value changes, and Pause(false) only after all
    // values are set.
    PauseLinks(true);
    // Every proxy's UpdateValue runs before any part of the state is applied.
    for (size_t i = 0; i < m_proxies.size(); ++i)
        m_proxies[i]->UpdateValue();

    // Sizes first: growing a collection creates the items whose values the rest of the state holds.
    for (const auto& count : state.m_collectionCounts)
    {
        const char* name = count.GetName();
        const int length = static_cast<int>(std::strlen(name));
        // Only names ending in ".count" are used. For example, "items.count" has length 11, so the
        // id is its first 5 characters, "items".
        if (length < kCountSuffixLength || std::strcmp(name + length - kCountSuffixLength, kCountSuffix) != 0)
            continue;
        Core::CCharString id;
        id.AssignLeft(Core::CCharString(name), length - kCountSuffixLength, false);
        auto* collection =
            GetDictionaryObject<DataModel::ICollection>(m_persistentObjects, id.GetText(), true);
        // A negative stored count becomes 0, and SetCount is called only when the size actually
        // differs.
        const int wanted = std::max(count.GetValue(), 0);
        if (collection != nullptr && collection->GetCount() != wanted)
            collection->SetCount(wanted);
    }
    // Links of the items just created are held too.
    PauseLinks(true);

    // Persistent objects the state does not mention go back to their defaults.
    std::unordered_set<std::string> stored;
    auto remember = [&stored](const auto& list)
    {
        for (const auto& element : list)
            stored.emplace(element.GetName());
    };
    remember(state.m_params);
    remember(state.m_curves);
    remember(state.m_surfaces);
    remember(state.m_strings);
    remember(state.m_collectionCounts);
    // Ids are gathered first and looked up again afterwards, so no default is set while the
    // dictionary is being walked.
    std::vector<std::string> unmentioned;
    ForEachEntry(m_persistentObjects,
                 [&](const char* id, Runtime::IDynamicObject&)
                 {
                     if (stored.count(id) == 0)
                         unmentioned.emplace_back(id);
                 });
    for (const std::string& id : unmentioned)
    {
        Runtime::IDynamicObject* object = m_persistentObjects.Find(id.c_str());
        if (object == nullptr)
            continue;
        // Each face the object offers takes the default from its own info.
        if (auto* param = GetObjectFace<ParamCapture>(*object))
            param->SetValue(param->GetInfo().GetDefault());
        if (auto* curve = GetObjectFace<CurveCapture>(*object))
            curve->SetValue(curve->GetInfo().GetDefaultCurve());
        if (auto* text = GetObjectFace<StringCapture>(*object))
            text->SetValue(text->GetInfo().GetDefault());
    }

    // Stored values are applied after the defaults, so anything the state names overrides the
    // reset.
    for (const auto& element : state.m_params)
    {
        if (auto* param = GetDictionaryObject<ParamCapture>(m_persistentObjects, element.GetName(), true))
            param->SetValue(element.GetValue());
    }
    for (const auto& element : state.m_curves)
    {
        auto* curve = GetDictionaryObject<CurveCapture>(m_persistentObjects, element.GetName(), true);
        // A curve stored without a value is skipped and keeps whatever value it has.
        if (curve != nullptr && element.GetValue() != nullptr)
            curve->SetValue(*element.GetValue());
    }
    for (const auto& element : state.m_surfaces)
    {
        auto* surface = GetDictionaryObject<SurfaceCapture>(m_persistentObjects, element.GetName(), true);
        if (surface != nullptr && element.GetValue() != nullptr)
            surface->SetValue(*element.GetValue());
    }
    for (const auto& element : state.m_strings)
    {
        if (auto* text = GetDictionaryObject<StringCapture>(m_persistentObjects, element.GetName(), true))
            text->SetValue(element.GetValue());
    }

    // Links resume before the model is re-enabled.
    PauseLinks(false);
    Enable(true);
}

void CSkinModel::PauseLinks(bool paused)
{
    for (size_t i = 0; i < m_links.size(); ++i)
        m_links[i]->Pause(paused);
}

bool CSkinModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Serialization always takes a fresh snapshot of the live model.
    CState state;
    GetState(state);
    return stream.WriteObject("state", state);
}

bool CSkinModel::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CState state;
    // SetState runs only when the whole state was read, so a failed read leaves the model
    // untouched.
    const bool read = stream.ReadObject("state", state);
    if (read)
        SetState(state);
    return read;
}

} // namespace Orvik::SkinEngine
