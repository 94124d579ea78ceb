#pragma once

#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "core/events/EventProvider.h"
#include "core/values/Enable.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/descriptions/ParamInfo.h"
#include "datamodel/values/Bool.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"

namespace Orvik::DataModel
{

// The parameters through which the settings dialog's panes put system-look widgets and links on plain
// settings objects: a preset's use-global flag, the fields of a MIDI control-change setting, an enabled state
// and the panes' own "All Parameters " masters. None is registered in a skin model; each pane owns the
// wrappers it creates. The wrappers over settings and flags bind no owner event and notify after every write;
// the master wrapper relays the parameter's secondary change event and gestures. No lock: user-interface
// thread only. Owners must outlive their wrappers (or be detached with Disconnect).
using CSettingsBoolWrapper = TCaptureValueWrapper<Objects::CBool, Objects::IConstParamInfo,
                                                  Objects::CParamInfo, bool, bool, Core::CEventProvider>;
using CSettingsCurveWrapper =
    TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, Objects::IConstParamInfo, Objects::CParamInfo,
                         Objects::EParamValueCurve, Objects::EParamValueCurve, Core::CEventProvider>;
using CSettingsIntWrapper = TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, Objects::IConstParamInfo,
                                                 Objects::CParamInfo, int, int, Core::CEventProvider>;
using CSettingsFloatWrapper = TCaptureValueWrapper<Audio::Plugin::IMIDICCSetting, Objects::IConstParamInfo,
                                                   Objects::CParamInfo, float, float, Core::CEventProvider>;
using CSettingsEnableWrapper = TCaptureValueWrapper<Core::IEnable, Objects::IConstParamInfo,
                                                    Objects::CParamInfo, bool, bool, Core::CEventProvider>;
using CSettingsMasterWrapper = TCaptureValueWrapper<Objects::CCaptureParam, Objects::IConstParamInfo,
                                                    Objects::CParamInfo, float, float, Core::CEventProvider>;
using CSettingsMessageWrapper =
    TConstCaptureValueWrapper<Audio::Plugin::IConstMIDICCMessage, Objects::IConstParamInfo,
                              Objects::CParamInfo, int, Core::CEventProvider>;

// The names of the thirteen response curves, index i standing for curve i.
inline constexpr const char* kResponseCurveNames[] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1",
                                                      "Fast",   "Linear", "Slow",   "Slow 1", "Slow 2",
                                                      "Slow 3", "Slow 4", "Slow 5"};
inline constexpr int kResponseCurveCount = 13;

// Descriptions, none with a name, unit or comment: a flag (boolean 0..1, default 0); a channel (integer,
// 1..16 for output, 0..16 for input, default the minimum); a row's controller number (integer 0..127,
// default 65); the last message's controller number (default 0); a response curve (integer 0..12,
// default 6).
void DescribeSettingsBool(Objects::CParamInfo& info);
void DescribeSettingsChannel(Objects::CParamInfo& info, bool output);
void DescribeSettingsNumber(Objects::CParamInfo& info, float defaultValue = 65.0f);
void DescribeSettingsCurve(Objects::CParamInfo& info);

// A preset's use-global flag.
CSettingsBoolWrapper* CreateSettingsBoolWrapper(Objects::CBool* flag);
// An enabled state: a setting's MIDI or automation switch, or a widget's enabled state.
CSettingsEnableWrapper* CreateSettingsEnableWrapper(Core::IEnable* owner);
// A setting's response curve, channel (output: 1..16, input: 0..16) and controller number.
CSettingsCurveWrapper* CreateSettingsCurveWrapper(Audio::Plugin::IMIDICCSetting* setting);
CSettingsIntWrapper* CreateSettingsChannelWrapper(Audio::Plugin::IMIDICCSetting* setting, bool output);
CSettingsIntWrapper* CreateSettingsNumberWrapper(Audio::Plugin::IMIDICCSetting* setting);
// A setting's range end, described as a copy of the driven parameter's description with its own minimum
// (min) or maximum as the default.
CSettingsFloatWrapper* CreateSettingsRangeWrapper(Audio::Plugin::IMIDICCSetting* setting, bool min,
                                                  const Objects::IConstParamInfo& paramInfo);
// An "All Parameters " master parameter, described as a copy of its own description.
CSettingsMasterWrapper* CreateSettingsMasterWrapper(Objects::CCaptureParam* master);
// The last received message's channel (the page's channel description) or controller number (0..127,
// default 0), notified by the message's change event.
CSettingsMessageWrapper* CreateSettingsMessageWrapper(Audio::Plugin::IConstMIDICCMessage* message,
                                                      bool number, bool output);

} // namespace Orvik::DataModel
