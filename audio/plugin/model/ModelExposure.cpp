/*
 * Shows one skin model's exposed objects in another model's dictionary under qualified names. When
 * both models share a thread it lends the objects themselves; otherwise it wraps each one in a
 * multi-thread proxy bound to both threads. ExposedName builds the names, ForEachEntry walks a
 * dictionary, and the filter masks decide each name, where a mask of 0 leaves the name out.
 */
#include "audio/plugin/model/ModelExposure.h"

#include "datamodel/proxies/CaptureValueMTProxy.h"
#include "datamodel/proxies/ObjectMTProxy.h"
#include "datamodel/proxies/ValueHolders.h"
#include "skin/language/model/DictionaryObject.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{

using namespace SkinEngine::KindTypes;
using DataModel::Objects::CParamFloatValueHolder;
using DataModel::Objects::CStringValueHolder;
using Runtime::IDynamicObject;
using SkinEngine::GetObjectFace;
using SkinEngine::ISkinModel;
using SkinEngine::ISkinModelExposure;

namespace
{

using CSurfaceMTProxy =
    DataModel::TObjectMTProxy<SurfaceCapture, ConstSurfaceCapture, IConstSurfaceInfo, Math::IBinaryFunction>;
using CConstSurfaceMTProxy =
    DataModel::TConstObjectMTProxy<ConstSurfaceCapture, IConstSurfaceInfo, Math::IBinaryFunction>;
using CCurveMTProxy =
    DataModel::TObjectMTProxy<CurveCapture, ConstCurveCapture, IConstCurveInfo, Math::IFunction>;
using CConstCurveMTProxy =
    DataModel::TConstObjectMTProxy<ConstCurveCapture, IConstCurveInfo, Math::IFunction>;
using CParamMTProxy = DataModel::TCaptureValueMTProxy<ParamCapture, ConstParamCapture, IConstParamInfo, float,
                                                      CParamFloatValueHolder>;
using CConstParamMTProxy =
    DataModel::TConstCaptureValueMTProxy<ConstParamCapture, IConstParamInfo, float, CParamFloatValueHolder>;
using CStringMTProxy = DataModel::TCaptureValueMTProxy<StringCapture, ConstStringCapture, IConstStringInfo,
                                                       const char*, CStringValueHolder>;
using CConstStringMTProxy = DataModel::TConstCaptureValueMTProxy<ConstStringCapture, IConstStringInfo,
                                                                 const char*, CStringValueHolder>;

// The source model's name, "." and the id; the id alone when the model has no name.
Core::CCharString ExposedName(const ISkinModel& source, const char* id)
{
    // For example, a source model named "synth" and the id "gain" give "synth.gain"; a source with
    // no name, or a null one, gives "gain".
    const char* modelName = source.GetName();
    if (modelName == nullptr || *modelName == '\0')
        return Core::CCharString(id);
    Core::CCharString name(modelName);
    name.Append(".", false);
    name.Append(id, false);
    return name;
}

// Calls visit(id, object) for every entry of the dictionary, in its order.
template <class Visit> void ForEachEntry(SkinEngine::ISkinDynamicObjectsDictionary& dictionary, Visit visit)
{
    // Both iterators are owned here and freed when the walk ends.
    std::unique_ptr<Containers::TIIterator<IDynamicObject>> objects(dictionary.GetIterator());
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(dictionary.GetIdIterator());
    objects->First();
    ids->First();
    // Ids and objects come from two iterators stepped together, which assumes the dictionary
    // yields both in the same order; the walk stops at the end of the shorter one.
    for (; !objects->IsDone() && !ids->IsDone(); objects->Next(), ids->Next())
        visit(ids->GetCurrent(), objects->GetCurrentRef());
}

int SurfaceMask(ISkinModelExposure* filter, const char* name)
{
    // Without a filter every name is asked for with the full mask.
    return filter ? filter->GetSurfaceExposure(name) : 7;
}

int ObjectMask(ISkinModelExposure* filter, const char* name)
{
    return filter ? filter->GetObjectExposure(name) : 7;
}

// Re-exposes the object through a proxy of the first kind it offers; answers false only when the
// registration failed.
bool ExposeThroughProxy(ISkinModel& target, IDynamicObject& object, const char* name,
                        ISkinModelExposure* filter, System::IThreadInvoker* targetThread,
                        System::IThreadInvoker* sourceThread)
{
    // The faces are tried from surfaces to curves, parameters and texts, writable before
    // read-only. The first face found decides the proxy, so an object that offers both a writable
    // and a read-only face is proxied as writable.
    if (auto* surface = GetObjectFace<SurfaceCapture>(object))
    {
        const int mask = SurfaceMask(filter, name);
        // A mask of 0 skips the object and still counts as success; otherwise the result is that
        // of the registration, and the target takes the new proxy.
        return mask == 0 || target.AddSurfaceProxy(
                                name, new CSurfaceMTProxy(surface, targetThread, sourceThread), mask, 1);
    }
    if (auto* surface = GetObjectFace<ConstSurfaceCapture>(object))
    {
        const int mask = SurfaceMask(filter, name);
        return mask == 0 || target.AddConstSurfaceProxy(
                                name, new CConstSurfaceMTProxy(surface, targetThread, sourceThread), mask, 1);
    }
    if (auto* curve = GetObjectFace<CurveCapture>(object))
    {
        const int mask = CurveMask(filter, name);
        return mask == 0 ||
               target.AddCurveProxy(name, new CCurveMTProxy(curve, targetThread, sourceThread), mask, 1);
    }
    if (auto* curve = GetObjectFace<ConstCurveCapture>(object))
    {
        const int mask = CurveMask(filter, name);
        return mask == 0 || target.AddConstCurveProxy(
                                name, new CConstCurveMTProxy(curve, targetThread, sourceThread), mask, 1);
    }
    if (auto* param = GetObjectFace<ParamCapture>(object))
    {
        const int mask = ParamMask(filter, name);
        return mask == 0 ||
               target.AddParamProxy(name, new CParamMTProxy(param, targetThread, sourceThread), mask, 1);
    }
    if (auto* param = GetObjectFace<ConstParamCapture>(object))
    {
        const int mask = ParamMask(filter, name);
        return mask == 0 || target.AddConstParamProxy(
                                name, new CConstParamMTProxy(param, targetThread, sourceThread), mask, 1);
    }
    if (auto* text = GetObjectFace<StringCapture>(object))
    {
        // Texts use the object mask only to decide whether to expose; the registration always
        // passes the full mask 7.
        return ObjectMask(filter, name) == 0 ||
               target.AddStringProxy(name, new CStringMTProxy(text, targetThread, sourceThread), 7, 1);
    }
    if (auto* text = GetObjectFace<ConstStringCapture>(object))
    {
        return ObjectMask(filter, name) == 0 ||
               target.AddConstStringProxy(name, new CConstStringMTProxy(text, targetThread, sourceThread), 7,
                                          1);
    }
    // Objects of any other kind are left out without counting as a failure.
    return true;
}

} // namespace

int ParamMask(ISkinModelExposure* filter, const char* name)
{
    return filter ? filter->GetParamExposure(name) : 7;
}

int CurveMask(ISkinModelExposure* filter, const char* name)
{
    return filter ? filter->GetCurveExposure(name) : 7;
}

bool ExposeModelObjects(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    SkinEngine::ISkinDynamicObjectsDictionary* targetObjects = target.GetDictionary();
    // One failed Add clears the result, but the walk goes on with the remaining entries.
    bool result = true;
    ForEachEntry(*source.GetExposedObjects(),
                 [&](const char* id, IDynamicObject& object)
                 {
                     // The qualified name is built before the filter is asked, so a filter matches
                     // names such as "synth.gain" and not bare ids.
                     const Core::CCharString name = ExposedName(source, id);
                     // Every kind is asked with the curve mask: it covers the name and its axis descriptions.
                     if (CurveMask(filter, name.GetText()) == 0)
                         return;
                     if (!targetObjects->Add(name.GetText(), &object, 0))
                         result = false;
                 });
    return result;
}

bool ExposeModelThroughProxies(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    // Both invokers are read once and given to every proxy, which crosses between them.
    System::IThreadInvoker* targetThread = target.GetThreadInvoker();
    System::IThreadInvoker* sourceThread = source.GetThreadInvoker();
    bool result = true;
    ForEachEntry(
        *source.GetExposedObjects(),
        [&](const char* id, IDynamicObject& object)
        {
            const Core::CCharString name = ExposedName(source, id);
            // A failed registration clears the result, but the remaining entries are still
            // exposed.
            if (!ExposeThroughProxy(target, object, name.GetText(), filter, targetThread, sourceThread))
                result = false;
        });
    return result;
}

void UnexposeModelObjects(ISkinModel& target, const ISkinModel& source)
{
    // Walks the source's whole dictionary rather than only its exposed objects.
    std::unique_ptr<Containers::TIConstValueIterator<const char*>> ids(
        source.GetDictionary()->GetIdIterator());
    // The ids are copied first: removing them may touch the source when target and source are one model.
    std::vector<Core::CCharString> removed;
    for (ids->First(); !ids->IsDone(); ids->Next())
        removed.emplace_back(ids->GetCurrent());
    for (const Core::CCharString& id : removed)
        target.RemoveObject(id.GetText());
}

} // namespace Orvik::Audio::Plugin
