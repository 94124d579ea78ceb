#pragma once

#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/log/MessageLog.h"
#include "core/memory/Destroy.h"
#include "core/strings/CharString.h"
#include "core/threads/ThreadInvoker.h"
#include "core/threads/TimerProvider.h"
#include "core/values/Enable.h"
#include "datamodel/actions/Action.h"
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "datamodel/capture/CaptureSurface.h"
#include "datamodel/links/DisconnectAndPause.h"
#include "datamodel/proxies/CaptureObjectProxy.h"
#include "datamodel/wrappers/CaptureObjectWrapper.h"
#include "serialization/named/NamedValue.h"
#include "serialization/streams/Serializable.h"
#include "skin/language/model/Collection.h"
#include "skin/language/model/DictionaryObject.h"
#include "skin/language/model/DynamicObjectsDictionary.h"
#include "skin/language/model/SkinModelExposure.h"

#include <list>
#include <memory>
#include <vector>

namespace Orvik::SkinEngine
{

// The thread and timer proxies and wrappers the model registers, by kind of value.
namespace ModelTypes
{
using namespace KindTypes;
using ParamWrapper = DataModel::TICaptureObjectWrapper<float, IConstParamInfo>;
using ConstParamWrapper = DataModel::TIConstCaptureObjectWrapper<float, IConstParamInfo>;
using ParamProxy = DataModel::TICaptureObjectProxy<ConstParamCapture, ParamCapture>;
using ConstParamProxy = DataModel::TIConstCaptureObjectProxy<ConstParamCapture>;
using ParamTimerProxy = DataModel::TICaptureObjectTimerProxy<ConstParamCapture, ParamCapture>;
using ConstParamTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<ConstParamCapture>;
using CurveProxy = DataModel::TICaptureObjectProxy<ConstCurveCapture, CurveCapture>;
using ConstCurveWrapper = DataModel::TIConstCaptureObjectWrapper<Curve, IConstCurveInfo>;
using ConstCurveProxy = DataModel::TIConstCaptureObjectProxy<ConstCurveCapture>;
using ConstCurveTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<ConstCurveCapture>;
using StringWrapper = DataModel::TICaptureObjectWrapper<Text, IConstStringInfo>;
using StringProxy = DataModel::TICaptureObjectProxy<ConstStringCapture, StringCapture>;
using ConstStringWrapper = DataModel::TIConstCaptureObjectWrapper<Text, IConstStringInfo>;
using ConstStringProxy = DataModel::TIConstCaptureObjectProxy<ConstStringCapture>;
using SurfaceProxy = DataModel::TICaptureObjectProxy<ConstSurfaceCapture, SurfaceCapture>;
using ConstSurfaceWrapper = DataModel::TIConstCaptureObjectWrapper<Surface, IConstSurfaceInfo>;
using ConstSurfaceProxy = DataModel::TIConstCaptureObjectProxy<ConstSurfaceCapture>;
} // namespace ModelTypes

// The named model objects of one skin, model file or collection item.
//
// Every Add operation takes (id, object, exposure mask, owned) and returns false when an id it tried to
// register was taken (the all-objects dictionary logs that). The mask says which names become visible:
// bit 0 (1) the id itself, bit 1 (2) its descriptions (id.info of a parameter; id.x_info, id.y_info and,
// for surfaces, id.z_info), bits 2-4 (4, 8, 16) the parameter's id.default, id.min and id.max. With mask 0
// nothing is registered and an owned object is destroyed at once. owned = 1 hands the object to the model,
// which destroys it when cleared, even when a registration under a taken id failed.
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    ~ISkinModel() override = default;

    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;

    // Stand-ins named "?" for objects that are not found; in no dictionary, owned by the model.
    virtual ModelTypes::ParamCapture* GetParamPlaceholder() = 0;
    virtual ModelTypes::CurveCapture* GetCurvePlaceholder() = 0;
    virtual ModelTypes::StringCapture* GetStringPlaceholder() = 0;
    virtual ModelTypes::SurfaceCapture* GetSurfacePlaceholder() = 0;
    virtual DataModel::Objects::IConstAction* GetActionPlaceholder() = 0;

    virtual System::ITimerProvider* GetTimerProvider() = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;

    // A parameter of the model: its id.default, id.min and id.max are settable and write the parameter's
    // own description.
    virtual bool AddParam(const char* id, DataModel::Objects::CCaptureParam* param, int mask, int owned) = 0;
    // The wrapper and proxy forms are also disconnected, or updated before a state is applied.
    virtual bool AddParamWrapper(const char* id, ModelTypes::ParamWrapper* param, int mask, int owned) = 0;
    virtual bool AddParamProxy(const char* id, ModelTypes::ParamProxy* param, int mask, int owned) = 0;
    virtual bool AddParamTimerProxy(const char* id, ModelTypes::ParamTimerProxy* param, int mask,
                                    int owned) = 0;
    virtual bool AddConstParam(const char* id, ModelTypes::ConstParamCapture* param, int mask, int owned) = 0;
    virtual bool AddConstParamWrapper(const char* id, ModelTypes::ConstParamWrapper* param, int mask,
                                      int owned) = 0;
    virtual bool AddConstParamProxy(const char* id, ModelTypes::ConstParamProxy* param, int mask,
                                    int owned) = 0;
    virtual bool AddConstParamTimerProxy(const char* id, ModelTypes::ConstParamTimerProxy* param, int mask,
                                         int owned) = 0;
    virtual bool AddCurve(const char* id, ModelTypes::CurveCapture* curve, int mask, int owned) = 0;
    virtual bool AddCurveProxy(const char* id, ModelTypes::CurveProxy* curve, int mask, int owned) = 0;
    virtual bool AddConstCurve(const char* id, ModelTypes::ConstCurveCapture* curve, int mask, int owned) = 0;
    virtual bool AddConstCurveWrapper(const char* id, ModelTypes::ConstCurveWrapper* curve, int mask,
                                      int owned) = 0;
    virtual bool AddConstCurveProxy(const char* id, ModelTypes::ConstCurveProxy* curve, int mask,
                                    int owned) = 0;
    virtual bool AddConstCurveTimerProxy(const char* id, ModelTypes::ConstCurveTimerProxy* curve, int mask,
                                         int owned) = 0;
    virtual bool AddString(const char* id, ModelTypes::StringCapture* text, int mask, int owned) = 0;
    virtual bool AddStringWrapper(const char* id, ModelTypes::StringWrapper* text, int mask, int owned) = 0;
    virtual bool AddStringProxy(const char* id, ModelTypes::StringProxy* text, int mask, int owned) = 0;
    virtual bool AddConstString(const char* id, ModelTypes::ConstStringCapture* text, int mask,
                                int owned) = 0;
    virtual bool AddConstStringWrapper(const char* id, ModelTypes::ConstStringWrapper* text, int mask,
                                       int owned) = 0;
    virtual bool AddConstStringProxy(const char* id, ModelTypes::ConstStringProxy* text, int mask,
                                     int owned) = 0;
    virtual bool AddSurfaceProxy(const char* id, ModelTypes::SurfaceProxy* surface, int mask, int owned) = 0;
    virtual bool AddConstSurface(const char* id, ModelTypes::ConstSurfaceCapture* surface, int mask,
                                 int owned) = 0;
    virtual bool AddConstSurfaceWrapper(const char* id, ModelTypes::ConstSurfaceWrapper* surface, int mask,
                                        int owned) = 0;
    virtual bool AddConstSurfaceProxy(const char* id, ModelTypes::ConstSurfaceProxy* surface, int mask,
                                      int owned) = 0;
    // Actions and collections are always visible under their id; collections are also disconnected.
    virtual bool AddAction(const char* id, DataModel::Objects::IConstAction* action, int owned) = 0;
    virtual bool AddConstCollection(const char* id, DataModel::IConstCollection* collection, int owned) = 0;
    virtual bool AddCollection(const char* id, DataModel::ICollection* collection, int owned) = 0;

    // A link paused while a state is applied and disconnected with the model's objects.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, int owned) = 0;
    // An object disconnected with the model's objects.
    virtual void AddDisconnect(Core::IDisconnect* object, int owned) = 0;
    // An object destroyed when the model is cleared; the model takes it.
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;

    virtual ISkinModelExposure* GetExposure() = 0;
    // Makes a registered id part of the saved state; track also reports its changes on the tracked event.
    // False for an unknown id or one already persistent.
    virtual bool MakePersistent(const char* id, int track) = 0;
    // Offers a registered id to other models. False for an unknown id or one already exposed.
    virtual bool ExposeObject(const char* id) = 0;
    virtual ISkinDynamicObjectsDictionary* GetExposedObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary* GetExposedObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary* GetPersistentObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary* GetPersistentObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary* GetDictionary() = 0;
    virtual const ISkinDynamicObjectsDictionary* GetDictionary() const = 0;
    // Takes the id out of the three dictionaries and stops following it for the state events. Its object,
    // derived ids and list entries stay.
    virtual void RemoveObject(const char* id) = 0;
    // Fired when a persistent object changes.
    virtual Core::IEventProvider& GetStateChangedEvent() = 0;
    // Fired when a persistent object made persistent with tracking changes.
    virtual Core::IEventProvider& GetTrackedStateChangedEvent() = 0;
};

// The skin model. Owns every object handed to it with owned = 1 and destroys them, after disconnecting
// every link, wrapper and collection, when cleared or destroyed. Objects it only borrows must live until
// then, or until DisconnectObjects. Used on one thread (the skin window's, or the plug-in model's); values
// from other threads come in through the registered thread proxies. Takes no lock.
class CSkinModel : public virtual ISkinModel
{
public:
    // The values of a model's persistent objects, as saved in presets and projects: parameter values,
    // curves, surfaces, texts and collection sizes, each under its id. Owns its curve and surface copies.
    class CState : public virtual Serialization::ISerializable
    {
    public:
        using CParams = std::list<Serialization::TSerializableNamedValue<float>>;
        using CCurves = std::list<Serialization::TSerializableNamedTypedPointer<Math::IFunction>>;
        using CSurfaces = std::list<Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>>;
        using CStrings = std::list<Serialization::TSerializableNamedValue<char*>>;
        using CCounts = std::list<Serialization::TSerializableNamedValue<int>>;

        CState() = default;
        // Copies clone the curves and surfaces.
        CState(const CState& other);
        CState& operator=(const CState& other);
        ~CState() override;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // Clears, then reads what the stream holds; false when a container is missing or unreadable (the
        // elements read before the failure stay).
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        void Clear();

        const CParams& GetParams() const { return m_params; }
        const CCurves& GetCurves() const { return m_curves; }
        const CSurfaces& GetSurfaces() const { return m_surfaces; }
        const CStrings& GetStrings() const { return m_strings; }
        const CCounts& GetCollectionCounts() const { return m_collectionCounts; }

    private:
        friend class CSkinModel;

        CParams m_params;
        CCurves m_curves;
        CSurfaces m_surfaces;
        CStrings m_strings;
        CCounts m_collectionCounts;
    };

    // Neither provider is owned; both are handed on to the objects that need them. The log (may be null,
    // not owned) receives the errors of the all-objects dictionary.
    CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
               Core::IMessageLog* log);
    // DisconnectObjects, then Clear.
    ~CSkinModel() override;

    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;

    // Replaces the log of the all-objects dictionary.
    void SetMessageLog(Core::IMessageLog* log) { m_allObjects.SetMessageLog(log); }

    const char* GetName() const override { return m_name.GetText(); }
    void SetName(const char* name) override { m_name.Assign(name); }

    ModelTypes::ParamCapture* GetParamPlaceholder() override { return &m_paramPlaceholder; }
    ModelTypes::CurveCapture* GetCurvePlaceholder() override { return &m_curvePlaceholder; }
    ModelTypes::StringCapture* GetStringPlaceholder() override { return &m_stringPlaceholder; }
    ModelTypes::SurfaceCapture* GetSurfacePlaceholder() override { return &m_surfacePlaceholder; }
    DataModel::Objects::IConstAction* GetActionPlaceholder() override { return &m_actionPlaceholder; }

    System::ITimerProvider* GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() override { return m_threadInvoker; }

    bool AddParam(const char* id, DataModel::Objects::CCaptureParam* param, int mask, int owned) override;
    bool AddParamWrapper(const char* id, ModelTypes::ParamWrapper* param, int mask, int owned) override;
    bool AddParamProxy(const char* id, ModelTypes::ParamProxy* param, int mask, int owned) override;
    bool AddParamTimerProxy(const char* id, ModelTypes::ParamTimerProxy* param, int mask, int owned) override;
    bool AddConstParam(const char* id, ModelTypes::ConstParamCapture* param, int mask, int owned) override;
    bool AddConstParamWrapper(const char* id, ModelTypes::ConstParamWrapper* param, int mask,
                              int owned) override;
    bool AddConstParamProxy(const char* id, ModelTypes::ConstParamProxy* param, int mask, int owned) override;
    bool AddConstParamTimerProxy(const char* id, ModelTypes::ConstParamTimerProxy* param, int mask,
                                 int owned) override;
    bool AddCurve(const char* id, ModelTypes::CurveCapture* curve, int mask, int owned) override;
    bool AddCurveProxy(const char* id, ModelTypes::CurveProxy* curve, int mask, int owned) override;
    bool AddConstCurve(const char* id, ModelTypes::ConstCurveCapture* curve, int mask, int owned) override;
    bool AddConstCurveWrapper(const char* id, ModelTypes::ConstCurveWrapper* curve, int mask,
                              int owned) override;
    bool AddConstCurveProxy(const char* id, ModelTypes::ConstCurveProxy* curve, int mask, int owned) override;
    bool AddConstCurveTimerProxy(const char* id, ModelTypes::ConstCurveTimerProxy* curve, int mask,
                                 int owned) override;
    bool AddString(const char* id, ModelTypes::StringCapture* text, int mask, int owned) override;
    bool AddStringWrapper(const char* id, ModelTypes::StringWrapper* text, int mask, int owned) override;
    bool AddStringProxy(const char* id, ModelTypes::StringProxy* text, int mask, int owned) override;
    bool AddConstString(const char* id, ModelTypes::ConstStringCapture* text, int mask, int owned) override;
    bool AddConstStringWrapper(const char* id, ModelTypes::ConstStringWrapper* text, int mask,
                               int owned) override;
    bool AddConstStringProxy(const char* id, ModelTypes::ConstStringProxy* text, int mask,
                             int owned) override;
    bool AddSurfaceProxy(const char* id, ModelTypes::SurfaceProxy* surface, int mask, int owned) override;
    bool AddConstSurface(const char* id, ModelTypes::ConstSurfaceCapture* surface, int mask,
                         int owned) override;
    bool AddConstSurfaceWrapper(const char* id, ModelTypes::ConstSurfaceWrapper* surface, int mask,
                                int owned) override;
    bool AddConstSurfaceProxy(const char* id, ModelTypes::ConstSurfaceProxy* surface, int mask,
                              int owned) override;
    bool AddAction(const char* id, DataModel::Objects::IConstAction* action, int owned) override;
    bool AddConstCollection(const char* id, DataModel::IConstCollection* collection, int owned) override;
    bool AddCollection(const char* id, DataModel::ICollection* collection, int owned) override;

    void AddLink(DataModel::IDisconnectAndPause* link, int owned) override;
    void AddDisconnect(Core::IDisconnect* object, int owned) override;
    void AddOwnedObject(Core::IDestroy* object) override;

    ISkinModelExposure* GetExposure() override { return &m_exposure; }
    bool MakePersistent(const char* id, int track) override;
    bool ExposeObject(const char* id) override;
    ISkinDynamicObjectsDictionary* GetExposedObjects() override { return &m_exposedObjects; }
    const ISkinDynamicObjectsDictionary* GetExposedObjects() const override { return &m_exposedObjects; }
    ISkinDynamicObjectsDictionary* GetPersistentObjects() override { return &m_persistentObjects; }
    const ISkinDynamicObjectsDictionary* GetPersistentObjects() const override
    {
        return &m_persistentObjects;
    }
    ISkinDynamicObjectsDictionary* GetDictionary() override { return &m_allObjects; }
    const ISkinDynamicObjectsDictionary* GetDictionary() const override { return &m_allObjects; }
    void RemoveObject(const char* id) override;
    Core::IEventProvider& GetStateChangedEvent() override { return m_stateChanged; }
    Core::IEventProvider& GetTrackedStateChangedEvent() override { return m_trackedStateChanged; }

    // Disables the model and detaches it from everything it follows: the state listeners, the
    // disconnectable objects, the links and the derived range objects. The lists of links, disconnectables
    // and proxies are emptied; dictionaries and owned objects stay.
    virtual void DisconnectObjects();
    // DisconnectObjects, then empties the three dictionaries and destroys the owned objects.
    virtual void Clear();

    // Writes the state as one object "state".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads the object "state" and, when it read completely, applies it; otherwise changes nothing.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    bool IsEnabled() const override { return m_enabled.IsEnabled(); }
    // Stores the flag; the enable-changed event fires only on a change.
    void Enable(bool enabled) override { m_enabled.Enable(enabled); }
    Core::IEventProvider* GetEnableChangedEvent() override { return m_enabled.GetEnableChangedEvent(); }

    // Fills the state with the values of the persistent objects.
    void GetState(CState& state) const;
    // Applies a state: collection sizes first, then the stored values; persistent parameters, curves and
    // strings the state does not mention go back to their defaults. Links are paused meanwhile. Leaves
    // the model enabled.
    void SetState(const CState& state);

private:
    enum class EListFace
    {
        None,
        Disconnect,
        Proxy,
    };

    template <class V, class Info, EListFace Face, class Object>
    bool AddCaptureObject(const char* id, Object* object, int mask, int owned);
    template <class Object> bool AddAlwaysVisible(const char* id, Object* object, int owned);
    bool AddInfo(const char* id, const char* suffix, DataModel::Objects::IConstParamInfo& info);
    bool AddDescriptions(const char* id, DataModel::Objects::IConstParamInfo& info);
    bool AddDescriptions(const char* id, DataModel::Objects::IConstCurveInfo& info);
    bool AddDescriptions(const char* id, DataModel::Objects::IConstSurfaceInfo& info);
    bool AddDescriptions(const char* id, DataModel::Objects::IConstStringInfo& info);
    template <class Info> bool AddRangeObjects(const char* id, Info& info, int mask);
    template <class Wrapper> bool AddRangeObject(const char* id, const char* suffix, Wrapper* wrapper);
    template <class Object> void TakeOwnership(Object* object, int mask, int owned);
    // Detaches the state listeners from a persistent object's change event.
    void StopFollowing(Core::IEventProvider* event);
    void PauseLinks(bool paused);
    void OnStateChanged() { m_stateChanged.Notify(); }
    void OnTrackedStateChanged() { m_trackedStateChanged.Notify(); }

    std::vector<DataModel::IDisconnectAndPause*> m_links;
    std::vector<Core::IDisconnect*> m_disconnectables;
    std::vector<DataModel::IProxyValueUpdate*> m_proxies;
    std::vector<Core::IDestroy*> m_ownedObjects;
    // The change events of the persistent objects the state listeners are attached to, until
    // DisconnectObjects: a model that was disconnected never reaches its borrowed objects again.
    std::vector<Core::IEventProvider*> m_followedEvents;
    // The ".default", ".min" and ".max" objects: they follow their parameter's description until
    // disconnected, so they are detached before anything is destroyed.
    std::vector<Core::IDisconnect*> m_rangeObjects;
    DataModel::Objects::CCaptureParam m_paramPlaceholder;
    DataModel::Objects::CCaptureCurve m_curvePlaceholder;
    DataModel::Objects::CCaptureSurface m_surfacePlaceholder;
    DataModel::Objects::CCaptureString m_stringPlaceholder;
    DataModel::Objects::CAction m_actionPlaceholder;
    System::ITimerProvider* m_timerProvider;
    System::IThreadInvoker* m_threadInvoker;
    CDynamicObjectsDictionary m_persistentObjects;
    CDynamicObjectsDictionary m_exposedObjects;
    CDynamicObjectsDictionary m_allObjects;
    Core::CCharString m_name;
    Core::CEventProvider m_trackedStateChanged;
    Core::CEventProvider m_stateChanged;
    Core::TCommand<CSkinModel> m_stateListener;
    Core::TCommand<CSkinModel> m_trackedListener;
    // False until the model's builder enables it.
    Core::CEnable m_enabled{false};
    CSkinModelExposure m_exposure;
};

} // namespace Orvik::SkinEngine
