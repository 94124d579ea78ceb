#pragma once

#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/events/EventProvider.h"
#include "core/events/MTEventProvider.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

namespace Orvik::Audio::Plugin
{

// The parameters through which a skin model sees the last received control change and the fields of the
// MIDI control-change settings. The setting wrappers hear the settings' thread-safe change events on the
// thread that changes a setting (the host's, when it loads a program) and relay them through thread-safe
// events of their own, since the model's timer proxies join and leave those on the editor's thread. The
// message wrappers listen to the message's timer proxy, on the proxy's own thread. No wrapper has gestures.
using CMIDIMessageFieldWrapper =
    DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, int, Core::CEventProvider>;
using CMIDISettingIntWrapper =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, DataModel::Objects::IConstParamInfo,
                                    DataModel::Objects::CParamInfo, int, int, System::CMTEventProvider>;
using CMIDISettingFloatWrapper =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, DataModel::Objects::IConstParamInfo,
                                    DataModel::Objects::CParamInfo, float, float, System::CMTEventProvider>;
using CMIDISettingEnableWrapper =
    DataModel::TCaptureValueWrapper<Core::IEnable, DataModel::Objects::IConstParamInfo,
                                    DataModel::Objects::CParamInfo, bool, bool, System::CMTEventProvider>;

// The fields of a MIDI control-change setting that a skin model sees, in exposure order.
enum class EMIDISettingField
{
    Channel,
    Number,
    Min,
    Max,
    Enabled
};

// The last message's channel ("Channel", 1 to 16, default 1) or controller number ("CC", 0 to 127), read
// from the message (usually a timer proxy of it) and notified by its change event. number selects the field.
CMIDIMessageFieldWrapper* CreateMIDIMessageFieldWrapper(IConstMIDICCMessage* message, bool number);

// A parameter over one field of the setting. paramInfo describes the parameter the setting drives: its name
// prefixes the wrapper's name, and the range fields take a copy of it. The result is a settable parameter
// with its own description; the setting must outlive it.
DataModel::TICaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo>*
CreateMIDISettingWrapper(IMIDICCSetting* setting, EMIDISettingField field,
                         const DataModel::Objects::IConstParamInfo& paramInfo);

} // namespace Orvik::Audio::Plugin
