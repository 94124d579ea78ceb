/*
 * Registers an effect's input and output parameters, output curves, last MIDI message and MIDI
 * control-change settings in a skin model, each through a timer proxy with a name such as
 * "dsp.input0" or "midi.input2.cc", and only when the model's filter asks for that name. Every
 * object created goes into one CExposedObjects list that the model owns, so they all go together
 * when the model is cleared. Value changes of inputs and MIDI settings notify the given commands
 * through listener registrations kept in the same list. LoadPluginModel pre-parses a model file,
 * exposes these objects and the shared model's, and then parses the file fully.
 */
#include "audio/plugin/model/PluginObjectsExposure.h"

#include "audio/plugin/model/MIDIExposureWrappers.h"
#include "audio/plugin/model/ModelExposure.h"
#include "audio/plugin/settings/MIDIController.h"
#include "core/events/CallbackHelper.h"
#include "core/memory/DestroyAdapter.h"
#include "core/memory/Ownership.h"
#include "core/runtime/DynamicObject.h"
#include "datamodel/pluginwrappers/PausedSwitch.h"
#include "skin/language/SkinParser.h"
#include "skin/language/factory/SkinModelFactory.h"
#include "skin/language/model/DictionaryObject.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CConstCaptureCurveTimerProxy;
using DataModel::Objects::CConstCaptureParamTimerProxy;
using DataModel::Objects::IConstParamInfo;
using ParamCapture = DataModel::TICaptureObject<float, IConstParamInfo>;
using SkinEngine::ISkinModel;
using SkinEngine::ISkinModelExposure;

namespace
{

// The objects one exposure hands to a model, destroyed in the reverse order of their creation: listener
// registrations before the objects they listen to, proxies before the wrappers they read. The model owns the
// list, so everything goes when the model is cleared.
class CExposedObjects : public virtual Core::IDestroy
{
public:
    CExposedObjects() = default;
    CExposedObjects(const CExposedObjects&) = delete;
    CExposedObjects& operator=(const CExposedObjects&) = delete;

    ~CExposedObjects() override
    {
        // Popping from the back gives the reverse creation order that the class comment requires.
        while (!m_objects.empty())
        {
            delete m_objects.back();
            m_objects.pop_back();
        }
    }

    template <class T> T* Add(T* object)
    {
        // Each object is wrapped so it can be destroyed through the common interface, and the raw
        // pointer comes back so a call can be nested inside a registration.
        m_objects.push_back(new CoreUtilities::TDestroyAdapter<T>(object));
        return object;
    }

    // Registers each given command with the event; a registration ends with the list.
    void Listen(Core::IEventProvider* event, std::initializer_list<Core::ICommand*> commands)
    {
        // Null commands are skipped, so callers can pass optional ones freely.
        for (Core::ICommand* command : commands)
            if (command)
                Add(new CoreUtilities::CCallbackHelper(event, command));
    }

private:
    std::vector<Core::IDestroy*> m_objects;
};

Core::CCharString IndexedName(const char* prefix, int index, const char* suffix = "")
{
    Core::CCharString name;
    name.Reserve(50, false);
    // For example, the prefix "dsp.input", index 3 and suffix ".paused" give "dsp.input3.paused".
    name.Format("%s%d%s", prefix, index, suffix);
    return name;
}

// For each item: a timer proxy under prefix<i> and its pause switch under prefix<i>.paused, each only when
// asked for. A proxy whose own name is not asked for still lives as long as its switch and listeners.
template <class Proxy, class Switch, class Items, class Register, class Attach>
void ExposeTimerProxies(ISkinModel& model, System::ITimerProvider* timers, CExposedObjects& owned,
                        ISkinModelExposure* filter, Items* items, const char* prefix, bool curve,
                        bool switchNamedLikeProxy, Register registerProxy, Attach attach)
{
    if (items == nullptr)
        return;
    for (int i = 0; i < items->GetCount(); ++i)
    {
        const Core::CCharString name = IndexedName(prefix, i);
        const Core::CCharString pausedName = IndexedName(prefix, i, ".paused");
        const int mask = curve ? CurveMask(filter, name.GetText()) : ParamMask(filter, name.GetText());
        const int pausedMask = ParamMask(filter, pausedName.GetText());
        // An item whose names are all left out gets no proxy at all.
        if (mask == 0 && pausedMask == 0)
            continue;
        auto& item = items->GetItem(i);
        auto* proxy = owned.Add(new Proxy(&item, timers));
        // attach runs for every proxy created, even one exposed only through its switch, so its
        // listeners fire as long as the proxy lives.
        attach(*proxy, item);
        if (mask != 0)
            registerProxy(name.GetText(), proxy, mask);
        // The switch is made over the proxy; with switchNamedLikeProxy it takes the proxy's name,
        // such as "dsp.output0" instead of "dsp.output0.paused".
        if (pausedMask != 0)
            model.AddParamWrapper(pausedName.GetText(),
                                  owned.Add(DataModel::CreatePausedSwitch<Switch>(
                                      proxy, switchNamedLikeProxy ? name.GetText() : pausedName.GetText())),
                                  pausedMask, 0);
    }
}

void ExposeMIDISettings(ISkinModel& model, CExposedObjects& owned, ISkinModelExposure* filter,
                        Containers::TIVector<IMIDICCSetting>& settings, const char* prefix,
                        const IConstParamInfo* (*paramInfo)(const IPluginGUIConnections&, int),
                        const IPluginGUIConnections& connections, Core::ICommand* commandA,
                        Core::ICommand* commandB, Core::ICommand* midiCommand)
{
    struct CField
    {
        const char* suffix;
        EMIDISettingField field;
    };
    static constexpr CField kFields[] = {{".channel", EMIDISettingField::Channel},
                                         {".cc", EMIDISettingField::Number},
                                         {".min", EMIDISettingField::Min},
                                         {".max", EMIDISettingField::Max},
                                         {".enabled", EMIDISettingField::Enabled}};
    for (int i = 0; i < settings.GetCount(); ++i)
    {
        // Looked up once per setting; it is null when the setting has no matching parameter.
        const IConstParamInfo* info = paramInfo(connections, i);
        for (const CField& field : kFields)
        {
            const Core::CCharString name = IndexedName(prefix, i, field.suffix);
            const int mask = ParamMask(filter, name.GetText());
            if (mask == 0)
                continue;
            // A missing description falls back to a blank one, so the wrapper's name becomes the
            // suffix alone, such as " min".
            const DataModel::Objects::CParamInfo blank;
            // Each field that is asked for gets its own wrapper, proxy and listeners; for example,
            // five wanted fields on two settings make ten of each.
            auto* wrapper =
                owned.Add(CreateMIDISettingWrapper(&settings.GetItem(i), field.field, info ? *info : blank));
            // These proxies tick on the model's own timer provider, never on valueTimers.
            auto* proxy = owned.Add(new CCaptureParamTimerProxy(wrapper, model.GetTimerProvider()));
            // A field change notifies both general commands and the MIDI command of its direction;
            // null ones are skipped.
            owned.Listen(proxy->GetValueChangedEvent(), {commandA, commandB, midiCommand});
            model.AddParamTimerProxy(name.GetText(), proxy, mask, 0);
        }
    }
}

const IConstParamInfo* InputParamInfo(const IPluginGUIConnections& connections, int index)
{
    IInputParams* params = connections.GetInputParams();
    // The index is checked because the setting list and the parameter list are separate and may
    // differ in length.
    if (params == nullptr || index < 0 || index >= params->GetCount())
        return nullptr;
    return &params->GetItem(index).GetInfo();
}

const IConstParamInfo* OutputParamInfo(const IPluginGUIConnections& connections, int index)
{
    IOutputParams* params = connections.GetOutputParams();
    if (params == nullptr || index < 0 || index >= params->GetCount())
        return nullptr;
    return &params->GetItem(index).GetInfo();
}

} // namespace

void ExposePluginObjects(const IPluginGUIConnections& connections, ISkinModel& model,
                         ISkinModelExposure* filter, Core::ICommand* commandA, Core::ICommand* commandB,
                         Core::ICommand* inputMIDICommand, Core::ICommand* outputMIDICommand,
                         System::ITimerProvider* valueTimers)
{
    // Parameter, output and curve proxies use valueTimers when it is given; the MIDI proxies below
    // always use the model's timers.
    System::ITimerProvider* timers = valueTimers != nullptr ? valueTimers : model.GetTimerProvider();
    IInputParams* inputs = connections.GetInputParams();
    // Without input parameters nothing is exposed at all: no outputs, no curves and no MIDI.
    if (inputs == nullptr)
        return;
    auto* owned = new CExposedObjects();
    // The list goes to the model at once, so objects made before an early return below still have
    // an owner.
    model.AddOwnedObject(owned);

    ExposeTimerProxies<CCaptureParamTimerProxy, DataModel::CInputPausedSwitch>(
        model, timers, *owned, filter, inputs, "dsp.input", false, false,
        [&](const char* id, CCaptureParamTimerProxy* proxy, int mask)
        { model.AddParamTimerProxy(id, proxy, mask, 0); },
        [&](CCaptureParamTimerProxy& proxy, ParamCapture& param)
        {
            // Parameters of type kParamTypeIntLike notify only commandA; all others notify both
            // commands.
            const bool plain = param.GetInfo().GetType() == DataModel::Objects::kParamTypeIntLike;
            owned->Listen(proxy.GetValueChangedEvent(), {commandA, plain ? nullptr : commandB});
        });
    // An output's switch is described by the output's own name, without the suffix.
    ExposeTimerProxies<CConstCaptureParamTimerProxy, DataModel::COutputPausedSwitch>(
        model, timers, *owned, filter, connections.GetOutputParams(), "dsp.output", false, true,
        [&](const char* id, CConstCaptureParamTimerProxy* proxy, int mask)
        { model.AddConstParamTimerProxy(id, proxy, mask, 0); },
        [](auto&, auto&) {});
    ExposeTimerProxies<CConstCaptureCurveTimerProxy, DataModel::CCurvePausedSwitch>(
        model, timers, *owned, filter, connections.GetOutputCurves(), "dsp.output_curve", true, false,
        [&](const char* id, CConstCaptureCurveTimerProxy* proxy, int mask)
        { model.AddConstCurveTimerProxy(id, proxy, mask, 0); },
        [](auto&, auto&) {});

    IMIDIController* midi = connections.GetMIDIController();
    if (midi == nullptr)
        return;
    auto* message =
        owned->Add(new CConstMIDICCMessageTimerProxy(&midi->GetLastMessage(), model.GetTimerProvider()));
    // The message proxy's refresh-time face is registered under "midi.last_message" whatever the
    // filter says.
    auto* refreshObject = new Runtime::CDynamicObject();
    refreshObject->AddInterface(new Core::TOwnership<Core::IRefreshTime>(message, 0),
                                SkinEngine::TDictionaryKind<Core::IRefreshTime>::kTypeId);
    model.GetDictionary()->Add("midi.last_message", refreshObject, 1);
    for (const bool number : {false, true})
    {
        const char* name = number ? "midi.last_message.cc" : "midi.last_message.channel";
        const int mask = ParamMask(filter, name);
        // The read-only channel and CC fields of the last message are each exposed only when asked
        // for.
        if (mask != 0)
            model.AddConstParamWrapper(name, owned->Add(CreateMIDIMessageFieldWrapper(message, number)), mask,
                                       0);
    }

    // Input settings take their descriptions from the input parameters and notify
    // inputMIDICommand; output settings use the output parameters and outputMIDICommand.
    ExposeMIDISettings(model, *owned, filter, midi->GetInputCCSettings(), "midi.input", &InputParamInfo,
                       connections, commandA, commandB, inputMIDICommand);
    ExposeMIDISettings(model, *owned, filter, midi->GetOutputCCSettings(), "midi.output", &OutputParamInfo,
                       connections, commandA, commandB, outputMIDICommand);
}

bool LoadPluginModel(const char* path, ISkinModel& model, const IPluginGUIConnections& connections,
                     Core::IMessageLog& log, Core::ICommand* commandA, Core::ICommand* commandB,
                     ISkinModel* sharedModel)
{
    SkinEngine::CSkinParser parser(&log);
    SkinEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
    // A failed pre-parse returns before anything is exposed in the model.
    if (!factory.PreParse(path))
        return false;
    // The filter is taken from the model once pre-parsing is done, and no MIDI commands are
    // passed.
    ExposePluginObjects(connections, model, model.GetExposure(), commandA, commandB, nullptr, nullptr);
    // The result is not checked, so a name clash with the shared model does not stop the load.
    if (sharedModel)
        ExposeModelObjects(model, *sharedModel, model.GetExposure());
    return factory.Parse(path, true);
}

bool LoadModelFile(const char* path, ISkinModel& model, Core::IMessageLog& log)
{
    SkinEngine::CSkinParser parser(&log);
    SkinEngine::CSkinModelFactory factory(&log, &parser, &model, nullptr);
    // Parses the file without exposing any plugin objects; the shared model is loaded this way.
    return factory.Parse(path, true);
}

} // namespace Orvik::Audio::Plugin
