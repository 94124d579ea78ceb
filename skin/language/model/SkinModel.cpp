/*
 * Registers a skin's model objects under string ids in an all-objects dictionary, each wrapped in
 * a dynamic object that offers the object's interfaces under their type ids. The Add methods all
 * go through AddCaptureObject or AddAlwaysVisible, which use the exposure mask to also register
 * description and range objects under suffixed ids, take ownership, and record objects to
 * disconnect or proxies to update. MakePersistent and ExposeObject copy an already registered id
 * into the persistent or exposed dictionary, and MakePersistent attaches the state listeners to
 * its change event. DisconnectObjects must run before the owned objects are destroyed; Clear and
 * the destructor keep that order.
 */
#include "skin/language/model/SkinModel.h"

#include "core/memory/DestroyAdapter.h"
#include "core/memory/Ownership.h"
#include "datamodel/skinmodel/ParamRangeWrappers.h"

#include <algorithm>
#include <type_traits>

namespace Orvik::SkinEngine
{

using namespace ModelTypes;
using DataModel::EParamRangeField;
using DataModel::Objects::CParamInfo;
using Runtime::CDynamicObject;

namespace
{

// Adds the object's face I, borrowed, under I's type id.
template <class I, class Object> void Expose(CDynamicObject& dynamicObject, Object* object)
{
    // One object may be exposed under several faces this way, each holder pointing at the same
    // object; the model's owned list decides when it is destroyed.
    dynamicObject.AddInterface(new Core::TOwnership<I>(static_cast<I*>(object), 0),
                               TDictionaryKind<I>::kTypeId);
}

// The dynamic object of a value object: its change event and its read-only face, plus the settable face
// and the refresh time when the registered type offers them.
template <class V, class Info, class Object> CDynamicObject* NewCaptureObject(Object* object)
{
    auto* dynamicObject = new CDynamicObject();
    Expose<Core::IValueChangedEventProvider>(*dynamicObject, object);
    Expose<DataModel::TIConstCaptureObject<V, Info>>(*dynamicObject, object);
    // Decided at compile time from the registered class: a read-only capture class is never given
    // the settable face, and only classes deriving from IRefreshTime get that face.
    if constexpr (std::is_base_of_v<DataModel::TICaptureObject<V, Info>, Object>)
        Expose<DataModel::TICaptureObject<V, Info>>(*dynamicObject, object);
    if constexpr (std::is_base_of_v<Core::IRefreshTime, Object>)
        Expose<Core::IRefreshTime>(*dynamicObject, object);
    return dynamicObject;
}

// Actions and collections get no value-changed face; GetChangeEvent reaches a collection through
// its ICollection face instead.
CDynamicObject* NewAlwaysVisibleObject(DataModel::Objects::IConstAction* action)
{
    auto* dynamicObject = new CDynamicObject();
    Expose<DataModel::Objects::IConstAction>(*dynamicObject, action);
    return dynamicObject;
}

CDynamicObject* NewAlwaysVisibleObject(DataModel::IConstCollection* collection)
{
    auto* dynamicObject = new CDynamicObject();
    Expose<DataModel::IConstCollection>(*dynamicObject, collection);
    return dynamicObject;
}

// The mutable collection first gets the read-only face from the const overload, so a reader asking
// for IConstCollection finds it too.
CDynamicObject* NewAlwaysVisibleObject(DataModel::ICollection* collection)
{
    CDynamicObject* dynamicObject =
        NewAlwaysVisibleObject(static_cast<DataModel::IConstCollection*>(collection));
    Expose<DataModel::ICollection>(*dynamicObject, collection);
    return dynamicObject;
}

// The event that tells a persistent object changed: its value's, or a collection's count's.
Core::IEventProvider* GetChangeEvent(Runtime::IDynamicObject& object)
{
    // The value-changed face is checked first; an object with neither face (an action, a
    // description) yields null, and MakePersistent then follows no event for it.
    if (auto* value = GetObjectFace<Core::IValueChangedEventProvider>(object))
        return value->GetValueChangedEvent();
    if (auto* collection = GetObjectFace<DataModel::ICollection>(object))
        return &collection->GetCountChangedEvent();
    return nullptr;
}

// Builds a derived id: "cutoff" with ".min" gives "cutoff.min".
Core::CCharString Suffixed(const char* id, const char* suffix)
{
    Core::CCharString name(id);
    name.Append(suffix, false);
    return name;
}

// The description of a not-found object's axes: a float without range, named and unit "?".
CParamInfo MakePlaceholderInfo()
{
    CParamInfo info(DataModel::Objects::kParamTypeFloat, "", "", "", nullptr, 0.0f, 0.0f, 0.0f);
    info.SetUnit("?");
    info.SetName("?");
    return info;
}

} // namespace

// The persistent and exposed dictionaries get a null log, so a refused id there shows only as a
// false return from MakePersistent or ExposeObject. The placeholders are plain members in no
// dictionary; the same "?" description is copied into every axis of the curve and surface
// placeholders.
CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                       Core::IMessageLog* log)
    : m_actionPlaceholder(nullptr, 0), m_timerProvider(timerProvider), m_threadInvoker(threadInvoker),
      m_persistentObjects(nullptr), m_exposedObjects(nullptr), m_allObjects(log),
      m_stateListener(this, &CSkinModel::OnStateChanged),
      m_trackedListener(this, &CSkinModel::OnTrackedStateChanged)
{
    const CParamInfo info = MakePlaceholderInfo();
    m_paramPlaceholder.CopyFrom(info);
    m_paramPlaceholder.SetComment("Parameter not found");
    m_paramPlaceholder.SetValue(0.0f);
    m_curvePlaceholder.SetComment("Curve not found");
    m_curvePlaceholder.SetXInfo(info);
    m_curvePlaceholder.SetYInfo(info);
    m_curvePlaceholder.SetName("?");
    m_surfacePlaceholder.SetComment("Surface not found");
    m_surfacePlaceholder.SetXInfo(info);
    m_surfacePlaceholder.SetYInfo(info);
    m_surfacePlaceholder.SetZInfo(info);
    m_surfacePlaceholder.SetName("?");
    m_stringPlaceholder.SetComment("String not found");
    m_stringPlaceholder.SetName("?");
    m_stringPlaceholder.SetValue("?");
    m_actionPlaceholder.GetInfo().SetName("?");
    m_actionPlaceholder.GetInfo().SetComment("Action not found");
}

// DisconnectObjects runs here and again at the start of Clear; the second run finds the lists
// already empty and the model already disabled.
CSkinModel::~CSkinModel()
{
    DisconnectObjects();
    Clear();
}

// Only owned = 1 hands the object to the model; any other value leaves it with the caller. With
// mask 0 nothing registered refers to the object, so it is deleted at once; otherwise it waits in
// the owned list until Clear.
template <class Object> void CSkinModel::TakeOwnership(Object* object, int mask, int owned)
{
    if (owned != 1)
        return;
    if (mask != 0)
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<Object>(object));
    else
        delete object;
}

// Registers id plus suffix with only the read-only description face, which points into the
// registered object's own description.
bool CSkinModel::AddInfo(const char* id, const char* suffix, DataModel::Objects::IConstParamInfo& info)
{
    auto* dynamicObject = new CDynamicObject();
    Expose<DataModel::Objects::IConstParamInfo>(*dynamicObject, &info);
    return m_allObjects.Add(Suffixed(id, suffix).GetText(), dynamicObject, 1);
}

bool CSkinModel::AddDescriptions(const char* id, DataModel::Objects::IConstParamInfo& info)
{
    return AddInfo(id, ".info", info);
}

bool CSkinModel::AddDescriptions(const char* id, DataModel::Objects::IConstCurveInfo& info)
{
    // The && stops at the first taken id: when "id.x_info" is refused, "id.y_info" is not tried.
    return AddInfo(id, ".x_info", info.GetXInfo()) && AddInfo(id, ".y_info", info.GetYInfo());
}

bool CSkinModel::AddDescriptions(const char* id, DataModel::Objects::IConstSurfaceInfo& info)
{
    return AddInfo(id, ".x_info", info.GetXInfo()) && AddInfo(id, ".y_info", info.GetYInfo()) &&
           AddInfo(id, ".z_info", info.GetZInfo());
}

// Strings have no description ids; returning true keeps mask bit 1 from ever failing a string
// registration.
bool CSkinModel::AddDescriptions(const char*, DataModel::Objects::IConstStringInfo&)
{
    return true;
}

// Takes the newly created wrapper. On a refused id it is deleted at once. Otherwise the model owns
// it and also lists it as a range object, so DisconnectObjects detaches it from its description
// before Clear destroys it.
template <class Wrapper> bool CSkinModel::AddRangeObject(const char* id, const char* suffix, Wrapper* wrapper)
{
    if (!m_allObjects.Add(Suffixed(id, suffix).GetText(), NewCaptureObject<float, IConstParamInfo>(wrapper),
                          1))
    {
        delete wrapper;
        return false;
    }
    AddOwnedObject(new CoreUtilities::TDestroyAdapter<Wrapper>(wrapper));
    m_rangeObjects.push_back(wrapper);
    return true;
}

// A model's own parameter (its description a CParamInfo) gets settable range objects, any other
// parameter read-only ones.
template <class Info> bool CSkinModel::AddRangeObjects(const char* id, Info& info, int mask)
{
    struct CField
    {
        int bit;
        const char* suffix;
        EParamRangeField field;
    };
    // Bits 2-4 of the mask pick the fields: mask 1 + 8 + 16 = 25 adds "id.min" and "id.max" but no
    // "id.default".
    static constexpr CField kFields[] = {{4, ".default", EParamRangeField::Default},
                                         {8, ".min", EParamRangeField::Min},
                                         {16, ".max", EParamRangeField::Max}};
    bool result = true;
    for (const CField& field : kFields)
    {
        if ((mask & field.bit) == 0)
            continue;
        bool added = false;
        // Chosen at compile time from the description's static type: only a CParamInfo reference
        // gets the settable wrapper.
        if constexpr (std::is_same_v<Info, CParamInfo>)
            added = AddRangeObject(id, field.suffix, DataModel::CreateParamRangeWrapper(info, field.field));
        else
            added =
                AddRangeObject(id, field.suffix, DataModel::CreateConstParamRangeWrapper(info, field.field));
        // Every requested field is still tried after a failure; result stays false once any id was
        // taken.
        result = added && result;
    }
    return result;
}

// Worked case: AddParam("gain", p, 3, 1) registers "gain" and "gain.info", puts p in the owned
// list and adds no range objects, since bits 2-4 are clear, then returns true.
template <class V, class Info, CSkinModel::EListFace Face, class Object>
bool CSkinModel::AddCaptureObject(const char* id, Object* object, int mask, int owned)
{
    bool result = true;
    if ((mask & 1) != 0)
        result = m_allObjects.Add(id, NewCaptureObject<V, Info>(object), 1);
    // Descriptions are not registered once the id itself was refused.
    if (result && (mask & 2) != 0)
        result = AddDescriptions(id, object->GetInfo());
    // Taken before the range objects, which therefore come after it in the owned list.
    TakeOwnership(object, mask, owned);
    // With mask 0 the object may already be deleted by TakeOwnership, so nothing below may touch
    // it; true is returned because no id was refused.
    if (mask == 0)
        return true;
    if constexpr (std::is_same_v<V, float>)
    {
        // Range objects are added only when every earlier registration succeeded; when bits 0 and
        // 1 are clear, result is still true here.
        if (result)
        {
            // A CCaptureParam's description is cast to CParamInfo so that its range ids become
            // settable; every other float object takes the read-only path.
            if constexpr (std::is_same_v<Object, DataModel::Objects::CCaptureParam>)
                result = AddRangeObjects(id, static_cast<CParamInfo&>(object->GetInfo()), mask);
            else
                result = AddRangeObjects(id, static_cast<IConstParamInfo&>(object->GetInfo()), mask);
        }
    }
    if constexpr (Face == EListFace::Disconnect)
    {
        // An owned wrapper lives until the model is cleared even when its id was refused, and the owner it
        // listens to may go first: it must be disconnected with the others.
        if (result || owned == 1)
            m_disconnectables.push_back(object);
    }
    else if constexpr (Face == EListFace::Proxy)
    {
        // A proxy whose registration failed is not listed, even when owned.
        if (result)
            m_proxies.push_back(object);
    }
    return result;
}

// The mask passed to TakeOwnership is fixed at 1, so an owned action or collection always goes to
// the owned list and is never deleted here, even when its id was taken.
template <class Object> bool CSkinModel::AddAlwaysVisible(const char* id, Object* object, int owned)
{
    const bool result = m_allObjects.Add(id, NewAlwaysVisibleObject(object), 1);
    TakeOwnership(object, 1, owned);
    return result;
}

bool CSkinModel::AddParam(const char* id, DataModel::Objects::CCaptureParam* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::None>(id, param, mask, owned);
}

bool CSkinModel::AddParamWrapper(const char* id, ParamWrapper* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::Disconnect>(id, param, mask, owned);
}

bool CSkinModel::AddParamProxy(const char* id, ParamProxy* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::Proxy>(id, param, mask, owned);
}

bool CSkinModel::AddParamTimerProxy(const char* id, ParamTimerProxy* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::None>(id, param, mask, owned);
}

bool CSkinModel::AddConstParam(const char* id, ConstParamCapture* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::None>(id, param, mask, owned);
}

bool CSkinModel::AddConstParamWrapper(const char* id, ConstParamWrapper* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::Disconnect>(id, param, mask, owned);
}

bool CSkinModel::AddConstParamProxy(const char* id, ConstParamProxy* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::Proxy>(id, param, mask, owned);
}

bool CSkinModel::AddConstParamTimerProxy(const char* id, ConstParamTimerProxy* param, int mask, int owned)
{
    return AddCaptureObject<float, IConstParamInfo, EListFace::None>(id, param, mask, owned);
}

bool CSkinModel::AddCurve(const char* id, CurveCapture* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::None>(id, curve, mask, owned);
}

bool CSkinModel::AddCurveProxy(const char* id, CurveProxy* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::Proxy>(id, curve, mask, owned);
}

bool CSkinModel::AddConstCurve(const char* id, ConstCurveCapture* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::None>(id, curve, mask, owned);
}

bool CSkinModel::AddConstCurveWrapper(const char* id, ConstCurveWrapper* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::Disconnect>(id, curve, mask, owned);
}

bool CSkinModel::AddConstCurveProxy(const char* id, ConstCurveProxy* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::Proxy>(id, curve, mask, owned);
}

bool CSkinModel::AddConstCurveTimerProxy(const char* id, ConstCurveTimerProxy* curve, int mask, int owned)
{
    return AddCaptureObject<Curve, IConstCurveInfo, EListFace::None>(id, curve, mask, owned);
}

bool CSkinModel::AddString(const char* id, StringCapture* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::None>(id, text, mask, owned);
}

bool CSkinModel::AddStringWrapper(const char* id, StringWrapper* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::Disconnect>(id, text, mask, owned);
}

bool CSkinModel::AddStringProxy(const char* id, StringProxy* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::Proxy>(id, text, mask, owned);
}

bool CSkinModel::AddConstString(const char* id, ConstStringCapture* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::None>(id, text, mask, owned);
}

bool CSkinModel::AddConstStringWrapper(const char* id, ConstStringWrapper* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::Disconnect>(id, text, mask, owned);
}

bool CSkinModel::AddConstStringProxy(const char* id, ConstStringProxy* text, int mask, int owned)
{
    return AddCaptureObject<Text, IConstStringInfo, EListFace::Proxy>(id, text, mask, owned);
}

bool CSkinModel::AddSurfaceProxy(const char* id, SurfaceProxy* surface, int mask, int owned)
{
    return AddCaptureObject<Surface, IConstSurfaceInfo, EListFace::Proxy>(id, surface, mask, owned);
}

bool CSkinModel::AddConstSurface(const char* id, ConstSurfaceCapture* surface, int mask, int owned)
{
    return AddCaptureObject<Surface, IConstSurfaceInfo, EListFace::None>(id, surface, mask, owned);
}

bool CSkinModel::AddConstSurfaceWrapper(const char* id, ConstSurfaceWrapper* surface, int mask, int owned)
{
    return AddCaptureObject<Surface, IConstSurfaceInfo, EListFace::Disconnect>(id, surface, mask, owned);
}

bool CSkinModel::AddConstSurfaceProxy(const char* id, ConstSurfaceProxy* surface, int mask, int owned)
{
    return AddCaptureObject<Surface, IConstSurfaceInfo, EListFace::Proxy>(id, surface, mask, owned);
}

bool CSkinModel::AddAction(const char* id, DataModel::Objects::IConstAction* action, int owned)
{
    return AddAlwaysVisible(id, action, owned);
}

// A collection the model keeps, under its name or only as its owner (the name was taken), is disconnected
// with the rest: its items link to objects of this model, which may go before it.
bool CSkinModel::AddConstCollection(const char* id, DataModel::IConstCollection* collection, int owned)
{
    const bool result = AddAlwaysVisible(id, collection, owned);
    if (result || owned == 1)
        m_disconnectables.push_back(collection);
    return result;
}

bool CSkinModel::AddCollection(const char* id, DataModel::ICollection* collection, int owned)
{
    const bool result = AddAlwaysVisible(id, collection, owned);
    // Same rule as the read-only form: listed when registered or when owned.
    if (result || owned == 1)
        m_disconnectables.push_back(collection);
    return result;
}

// A link is always listed, whatever owned is, and is registered under no id. With owned = 1 it is
// also placed in the owned list, so Clear destroys it only after DisconnectObjects has
// disconnected it.
void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, int owned)
{
    m_links.push_back(link);
    if (owned == 1)
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::IDisconnectAndPause>(link));
}

// Same rule as AddLink: always listed for disconnection, owned only when owned = 1.
void CSkinModel::AddDisconnect(Core::IDisconnect* object, int owned)
{
    m_disconnectables.push_back(object);
    if (owned == 1)
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(object));
}

// Appends, so Clear destroys later objects before earlier ones. An object added while Clear is
// deleting goes into a fresh list and is destroyed in the next round.
void CSkinModel::AddOwnedObject(Core::IDestroy* object)
{
    m_ownedObjects.push_back(object);
}

// The id must already be in the all-objects dictionary. A second call for the same id is refused
// by the persistent dictionary, so the listeners are not attached twice through it.
bool CSkinModel::MakePersistent(const char* id, int track)
{
    Runtime::IDynamicObject* object = m_allObjects.Find(id);
    if (object == nullptr || !m_persistentObjects.Add(id, object, 0))
        return false;
    if (Core::IEventProvider* event = GetChangeEvent(*object))
    {
        event->AddListener(&m_stateListener);
        // The tracked listener is added on top of the state listener, so a tracked change fires
        // both events.
        if (track != 0)
            event->AddListener(&m_trackedListener);
        // Remembered so that DisconnectObjects can detach the listeners; StopFollowing removes
        // both, whatever track was.
        m_followedEvents.push_back(event);
    }
    return true;
}

bool CSkinModel::ExposeObject(const char* id)
{
    Runtime::IDynamicObject* object = m_allObjects.Find(id);
    return object != nullptr && m_exposedObjects.Add(id, object, 0);
}

void CSkinModel::StopFollowing(Core::IEventProvider* event)
{
    event->RemoveListener(&m_stateListener);
    event->RemoveListener(&m_trackedListener);
    // Drops every entry equal to event from the followed list.
    m_followedEvents.erase(std::remove(m_followedEvents.begin(), m_followedEvents.end(), event),
                           m_followedEvents.end());
}

// Unknown ids are ignored. The change event is found through the all-objects entry, so it must be
// looked up before that entry is deleted.
void CSkinModel::RemoveObject(const char* id)
{
    Runtime::IDynamicObject* object = m_allObjects.Find(id);
    if (object == nullptr)
        return;
    if (Core::IEventProvider* event = GetChangeEvent(*object))
        StopFollowing(event);
    m_exposedObjects.Delete(id);
    m_persistentObjects.Delete(id);
    m_allObjects.Delete(id);
}

void CSkinModel::DisconnectObjects()
{
    // Listeners are detached before any disconnection, so a change fired while disconnecting no
    // longer raises the state events.
    Enable(false);
    while (!m_followedEvents.empty())
        StopFollowing(m_followedEvents.back());
    // Taken out first: a disconnection that reaches back into the model finds empty lists.
    std::vector<Core::IDisconnect*> disconnectables;
    disconnectables.swap(m_disconnectables);
    std::vector<DataModel::IDisconnectAndPause*> links;
    links.swap(m_links);
    std::vector<Core::IDisconnect*> rangeObjects;
    rangeObjects.swap(m_rangeObjects);
    // Proxies get no disconnect call; the list is just forgotten.
    m_proxies.clear();
    for (Core::IDisconnect* object : disconnectables)
        object->Disconnect();
    for (DataModel::IDisconnectAndPause* link : links)
        link->Disconnect();
    // Range objects go last, after the objects and links they may read through.
    for (Core::IDisconnect* object : rangeObjects)
        object->Disconnect();
}

void CSkinModel::Clear()
{
    DisconnectObjects();
    // The dictionaries are emptied before the owned objects are destroyed, so no entry is left
    // pointing at a freed object.
    m_exposedObjects.Clear();
    m_persistentObjects.Clear();
    m_allObjects.Clear();
    // Newest first: an object may still reach the older ones it was built on while it goes (a collection's
    // items reconnect their viewers away from the curves they showed). An object may hand the model more
    // objects while it is destroyed: they go in a following round.
    while (!m_ownedObjects.empty())
    {
        std::vector<Core::IDestroy*> ownedObjects;
        ownedObjects.swap(m_ownedObjects);
        for (auto object = ownedObjects.rbegin(); object != ownedObjects.rend(); ++object)
            delete *object;
    }
}

} // namespace Orvik::SkinEngine
