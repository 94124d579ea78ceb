/*
 * Builds the parameter descriptions for MIDI control-change exposure and wraps each message or
 * setting field in a capture wrapper that carries its own copy of that description. Setting field
 * names are the driven parameter's name plus a field suffix.
 */
#include "audio/plugin/model/MIDIExposureWrappers.h"

#include "core/strings/CharString.h"
#include "datamodel/converters/EnumToText.h"
#include "datamodel/converters/ParamValueToText.h"

namespace Orvik::Audio::Plugin
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// A parameter without a name gives the suffix alone, such as " CC"; with "Gain" and " min" the
// result is "Gain min".
Core::CCharString NameWithSuffix(const IConstParamInfo& paramInfo, const char* suffix)
{
    Core::CCharString name(paramInfo.GetName() ? paramInfo.GetName() : "");
    name.Append(suffix, false);
    return name;
}

// An integer field shown without decimals.
void DescribeInteger(CParamInfo& info, const char* name, float max, float defaultValue)
{
    info.SetName(name);
    info.SetType(DataModel::Objects::kParamTypeInt);
    info.SetMin(0.0f);
    info.SetMax(max);
    info.SetDefault(defaultValue);
    // Values print with no decimals, so a channel of 3 shows as "3".
    info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), 1);
}

template <class Wrapper> Wrapper* WithInfo(Wrapper* wrapper, const CParamInfo& info)
{
    // The wrapper keeps its own copy of the description, so the local info can go when the creator
    // returns.
    wrapper->GetInfo().CopyFrom(info);
    return wrapper;
}

} // namespace

CMIDIMessageFieldWrapper* CreateMIDIMessageFieldWrapper(IConstMIDICCMessage* message, bool number)
{
    CParamInfo info;
    info.SetName(number ? "CC" : "Channel");
    info.SetMin(number ? 0.0f : 1.0f);
    info.SetMax(number ? 127.0f : 16.0f);
    info.SetDefault(number ? 0.0f : 1.0f);
    info.SetType(DataModel::Objects::kParamTypeInt);
    // Only a getter is given, so the wrapper is read-only; the member pointer chooses the channel
    // or the controller number.
    auto* wrapper = new CMIDIMessageFieldWrapper(
        message, number ? &IConstMIDICCMessage::GetNumber : &IConstMIDICCMessage::GetChannel,
        message->GetChangedEvent(), nullptr, nullptr);
    return WithInfo(wrapper, info);
}

DataModel::TICaptureObjectWrapper<float, IConstParamInfo>*
CreateMIDISettingWrapper(IMIDICCSetting* setting, EMIDISettingField field, const IConstParamInfo& paramInfo)
{
    CParamInfo info;
    switch (field)
    {
    case EMIDISettingField::Channel:
        // Unlike the message field, the setting's channel range starts at 0, with 0 as its
        // default.
        DescribeInteger(info, NameWithSuffix(paramInfo, " Channel").GetText(), 16.0f, 0.0f);
        return WithInfo(new CMIDISettingIntWrapper(setting, &IMIDICCSetting::GetChannel,
                                                   &IMIDICCSetting::SetChannel, nullptr, nullptr,
                                                   setting->GetChangedEvent(), nullptr, nullptr),
                        info);
    case EMIDISettingField::Number:
        // Controller numbers span 0 to 127, with 65 as the default.
        DescribeInteger(info, NameWithSuffix(paramInfo, " CC").GetText(), 127.0f, 65.0f);
        return WithInfo(new CMIDISettingIntWrapper(setting, &IMIDICCSetting::GetNumber,
                                                   &IMIDICCSetting::SetNumber, nullptr, nullptr,
                                                   setting->GetChangedEvent(), nullptr, nullptr),
                        info);
    case EMIDISettingField::Min:
    case EMIDISettingField::Max:
    {
        const bool isMin = field == EMIDISettingField::Min;
        // The range fields take the driven parameter's whole description, so their limits and
        // value text match it and only the name differs.
        info.CopyFrom(paramInfo);
        info.SetName(NameWithSuffix(paramInfo, isMin ? " min" : " max").GetText());
        return WithInfo(
            new CMIDISettingFloatWrapper(setting, isMin ? &IMIDICCSetting::GetMin : &IMIDICCSetting::GetMax,
                                         isMin ? &IMIDICCSetting::SetMin : &IMIDICCSetting::SetMax, nullptr,
                                         nullptr, setting->GetChangedEvent(), nullptr, nullptr),
            info);
    }
    case EMIDISettingField::Enabled:
        // Enabled leaves the switch and is described after it.
        break;
    }
    info.SetName(NameWithSuffix(paramInfo, " Enabled").GetText());
    info.SetType(DataModel::Objects::kParamTypeBool);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetValueToText(new DataModel::Objects::CEnumToText("Off;On", 0), 1);
    // The enable field goes through the setting's enable interface and listens to its
    // enable-changed event rather than the setting's change event.
    Core::IEnable* enable = setting;
    return WithInfo(new CMIDISettingEnableWrapper(enable, &Core::IEnable::IsEnabled, &Core::IEnable::Enable,
                                                  nullptr, nullptr, enable->GetEnableChangedEvent(), nullptr,
                                                  nullptr),
                    info);
}

} // namespace Orvik::Audio::Plugin
