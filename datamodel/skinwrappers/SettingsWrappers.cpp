/*
 * Creates the parameter wrappers that settings panes bind to flags, enabled states, MIDI
 * control-change setting fields, received messages and master parameters. The Describe functions
 * give the integer and boolean ranges, and WithInfo copies a finished description into a freshly
 * built wrapper. Most wrappers pass null for the gesture members and events. The master wrapper
 * relays its parameter's capture and events, and the message wrapper is read-only, driven by the
 * message's change event. Callers own every returned wrapper.
 */
#include "datamodel/skinwrappers/SettingsWrappers.h"

namespace Orvik::DataModel
{

using Audio::Plugin::IConstMIDICCMessage;
using Audio::Plugin::IMIDICCSetting;
using Objects::CParamInfo;

namespace
{

// Used by the channel, number and curve descriptions. The type is set first and then the range and
// default.
void DescribeInteger(CParamInfo& info, float min, float max, float defaultValue)
{
    info.SetType(Objects::kParamTypeInt);
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefault(defaultValue);
}

// Returns the same pointer, so construction and description fit in one return expression.
template <class Wrapper> Wrapper* WithInfo(Wrapper* wrapper, const CParamInfo& info)
{
    wrapper->GetInfo().CopyFrom(info);
    return wrapper;
}

} // namespace

void DescribeSettingsBool(CParamInfo& info)
{
    info.SetType(Objects::kParamTypeBool);
    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetDefault(0.0f);
}

void DescribeSettingsChannel(CParamInfo& info, bool output)
{
    // For output the range is 1..16 with default 1; for input it is 0..16 with default 0.
    const float min = output ? 1.0f : 0.0f;
    DescribeInteger(info, min, 16.0f, min);
}

void DescribeSettingsNumber(CParamInfo& info, float defaultValue)
{
    DescribeInteger(info, 0.0f, 127.0f, defaultValue);
}

void DescribeSettingsCurve(CParamInfo& info)
{
    // kResponseCurveCount - 1 is 12, giving 0..12. The default 6 is "Linear" in
    // kResponseCurveNames.
    DescribeInteger(info, 0.0f, static_cast<float>(kResponseCurveCount - 1), 6.0f);
}

namespace
{

// A flag wrapper: boolean description, no owner event, no gestures.
template <class Wrapper, class Owner>
Wrapper* NewBoolWrapper(Owner* owner, typename Wrapper::Getter getter, typename Wrapper::Setter setter)
{
    CParamInfo info;
    DescribeSettingsBool(info);
    // The five nulls leave the wrapper without gesture members or relayed events.
    return WithInfo(new Wrapper(owner, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr), info);
}

} // namespace

CSettingsBoolWrapper* CreateSettingsBoolWrapper(Objects::CBool* flag)
{
    return NewBoolWrapper<CSettingsBoolWrapper>(flag, &Objects::CBool::GetValue, &Objects::CBool::SetValue);
}

CSettingsEnableWrapper* CreateSettingsEnableWrapper(Core::IEnable* owner)
{
    return NewBoolWrapper<CSettingsEnableWrapper>(owner, &Core::IEnable::IsEnabled, &Core::IEnable::Enable);
}

CSettingsCurveWrapper* CreateSettingsCurveWrapper(IMIDICCSetting* setting)
{
    CParamInfo info;
    DescribeSettingsCurve(info);
    auto* wrapper = new CSettingsCurveWrapper(setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
    return WithInfo(wrapper, info);
}

CSettingsIntWrapper* CreateSettingsChannelWrapper(IMIDICCSetting* setting, bool output)
{
    CParamInfo info;
    DescribeSettingsChannel(info, output);
    return WithInfo(new CSettingsIntWrapper(setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                            nullptr, nullptr, nullptr, nullptr, nullptr),
                    info);
}

CSettingsIntWrapper* CreateSettingsNumberWrapper(IMIDICCSetting* setting)
{
    CParamInfo info;
    DescribeSettingsNumber(info);
    return WithInfo(new CSettingsIntWrapper(setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                            nullptr, nullptr, nullptr, nullptr, nullptr),
                    info);
}

CSettingsFloatWrapper* CreateSettingsRangeWrapper(IMIDICCSetting* setting, bool min,
                                                  const Objects::IConstParamInfo& paramInfo)
{
    CParamInfo info;
    info.CopyFrom(paramInfo);
    // The description copies the driven parameter's own, so the range end is edited in that
    // parameter's units. For a parameter of 0..1, the min end defaults to 0 and the max end to 1.
    info.SetDefault(min ? paramInfo.GetMin() : paramInfo.GetMax());
    // min selects the GetMin/SetMin pair, otherwise GetMax/SetMax. Both share the same
    // description.
    auto* wrapper = min ? new CSettingsFloatWrapper(setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr)
                        : new CSettingsFloatWrapper(setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr);
    return WithInfo(wrapper, info);
}

CSettingsMasterWrapper* CreateSettingsMasterWrapper(Objects::CCaptureParam* master)
{
    // Unlike the others, this wrapper forwards gestures to the master's BeginCapture and
    // EndCapture. It relays the secondary changed event and both capture events.
    auto* wrapper = new CSettingsMasterWrapper(
        master, &Objects::CCaptureParam::GetValue, &Objects::CCaptureParam::SetValue,
        &Objects::CCaptureParam::BeginCapture, &Objects::CCaptureParam::EndCapture,
        master->GetSecondaryChangedEvent(), master->GetBeginCaptureEvent(), master->GetEndCaptureEvent());
    // Copies the master's own description, so the range, default and converter match the
    // parameter.
    return WithInfo(wrapper, master->GetInfo());
}

CSettingsMessageWrapper* CreateSettingsMessageWrapper(IConstMIDICCMessage* message, bool number, bool output)
{
    CParamInfo info;
    if (number)
        DescribeSettingsNumber(info, 0.0f);
    else
        DescribeSettingsChannel(info, output);
    // Only a getter is bound, so the wrapper is read-only. The message's change event is its
    // notifier. The number flag picks both the getter and the matching description.
    return WithInfo(new CSettingsMessageWrapper(
                        message, number ? &IConstMIDICCMessage::GetNumber : &IConstMIDICCMessage::GetChannel,
                        message->GetChangedEvent(), nullptr, nullptr),
                    info);
}

} // namespace Orvik::DataModel
