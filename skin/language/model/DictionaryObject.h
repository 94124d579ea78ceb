#pragma once

#include "core/runtime/TypeIds.h"
#include "core/strings/CharString.h"
#include "core/values/RefreshTime.h"
#include "core/values/Value.h"
#include "datamodel/actions/Action.h"
#include "datamodel/capture/CaptureObject.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "datamodel/descriptions/SurfaceInfo.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"
#include "skin/language/model/Collection.h"
#include "skin/language/model/DynamicObjectsDictionary.h"

namespace Orvik::SkinEngine
{

// For each interface that objects are looked up as: the type id a dynamic object holds it under and the
// word that names the kind in messages. Registration and lookup both take the ids from here.
template <class I> struct TDictionaryKind;

#define ORVIK_DICTIONARY_KIND(Interface, TypeId, Word)                                                       \
    template <> struct TDictionaryKind<Interface>                                                            \
    {                                                                                                        \
        static constexpr const char* kTypeId = TypeId;                                                       \
        static constexpr const char* kWord = Word;                                                           \
    }

namespace KindTypes
{
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IConstSurfaceInfo;
using Curve = const Math::IFunction&;
using Surface = const Math::IBinaryFunction&;
using Text = const char*;
using ParamCapture = DataModel::TICaptureObject<float, IConstParamInfo>;
using CurveCapture = DataModel::TICaptureObject<Curve, IConstCurveInfo>;
using SurfaceCapture = DataModel::TICaptureObject<Surface, IConstSurfaceInfo>;
using StringCapture = DataModel::TICaptureObject<Text, IConstStringInfo>;
using ConstParamCapture = DataModel::TIConstCaptureObject<float, IConstParamInfo>;
using ConstCurveCapture = DataModel::TIConstCaptureObject<Curve, IConstCurveInfo>;
using ConstSurfaceCapture = DataModel::TIConstCaptureObject<Surface, IConstSurfaceInfo>;
using ConstStringCapture = DataModel::TIConstCaptureObject<Text, IConstStringInfo>;
} // namespace KindTypes

ORVIK_DICTIONARY_KIND(KindTypes::IConstParamInfo, Runtime::TypeIds::kConstParamInfo, "parameter info");
ORVIK_DICTIONARY_KIND(KindTypes::ParamCapture, Runtime::TypeIds::kParamCapture, "parameter");
ORVIK_DICTIONARY_KIND(KindTypes::CurveCapture, Runtime::TypeIds::kCurveCapture, "curve");
ORVIK_DICTIONARY_KIND(KindTypes::SurfaceCapture, Runtime::TypeIds::kSurfaceCapture, "surface");
ORVIK_DICTIONARY_KIND(KindTypes::StringCapture, Runtime::TypeIds::kStringCapture, "string");
ORVIK_DICTIONARY_KIND(DataModel::ICollection, Runtime::TypeIds::kCollection, "collection");
ORVIK_DICTIONARY_KIND(KindTypes::ConstParamCapture, Runtime::TypeIds::kConstParamCapture,
                      "read only parameter");
ORVIK_DICTIONARY_KIND(KindTypes::ConstCurveCapture, Runtime::TypeIds::kConstCurveCapture, "read only curve");
ORVIK_DICTIONARY_KIND(KindTypes::ConstSurfaceCapture, Runtime::TypeIds::kConstSurfaceCapture,
                      "read only surface");
ORVIK_DICTIONARY_KIND(KindTypes::ConstStringCapture, Runtime::TypeIds::kConstStringCapture,
                      "read only string");
ORVIK_DICTIONARY_KIND(DataModel::IConstCollection, Runtime::TypeIds::kConstCollection,
                      "read only collection");
ORVIK_DICTIONARY_KIND(DataModel::Objects::IConstAction, Runtime::TypeIds::kConstAction, "action");
// Exposed but never looked up by kind, so without a word.
ORVIK_DICTIONARY_KIND(Core::IValueChangedEventProvider, Runtime::TypeIds::kValueChangedEventProvider,
                      nullptr);
ORVIK_DICTIONARY_KIND(Core::IRefreshTime, Runtime::TypeIds::kRefreshTime, nullptr);

#undef ORVIK_DICTIONARY_KIND

namespace Detail
{
// Adds the lookup's error to the dictionary's log, when it has one.
void ReportLookupError(ISkinDynamicObjectsDictionary& dictionary, const char* id, const char* kindWord);
} // namespace Detail

// The object's face I (its implementation held under I's type id), or null.
template <class I> I* GetObjectFace(Runtime::IDynamicObject& object)
{
    return static_cast<I*>(object.GetInterface(TDictionaryKind<I>::kTypeId));
}

// The object of the id as interface I, or null when the id is unknown or its object does not offer I.
// With report set, a failure is logged as an error to the dictionary's log (nothing without a log).
template <class I>
I* GetDictionaryObject(ISkinDynamicObjectsDictionary& dictionary, const char* id, bool report)
{
    static_assert(TDictionaryKind<I>::kWord != nullptr, "not a kind that objects are looked up as");
    Runtime::IDynamicObject* object = dictionary.Find(id);
    if (object == nullptr)
    {
        if (report)
            Detail::ReportLookupError(dictionary, id, nullptr);
        return nullptr;
    }
    I* result = GetObjectFace<I>(*object);
    if (result == nullptr && report)
        Detail::ReportLookupError(dictionary, id, TDictionaryKind<I>::kWord);
    return result;
}

} // namespace Orvik::SkinEngine
