#pragma once

#include "audio/plugin/gui/PluginGUI.h"
#include "core/events/Command.h"
#include "core/log/MessageLog.h"
#include "core/threads/TimerProvider.h"
#include "skin/language/model/SkinModel.h"
#include "skin/language/model/SkinModelExposure.h"

namespace Orvik::Audio::Plugin
{

// Creates, in the model, the plug-in's objects that the filter asks for (all of them without a filter) under
// their fixed names: "dsp.input<i>", "dsp.output<i>" and "dsp.output_curve<i>" with their ".paused" switches,
// "midi.last_message" with ".channel" and ".cc", and "midi.input<i>" / "midi.output<i>" with ".channel",
// ".cc", ".min", ".max" and ".enabled". Parameters and MIDI values reach the model through timer proxies, so
// the audio thread never calls into the model: those of the parameters and curves on valueTimers when given
// (an editor's timers that also tick while a box or menu of it runs), the others on the model's timer
// provider. The commands (each may be null,
// none owned, all outliving the model's objects) listen to the settable objects: A to all, B to all but an
// input whose description has type 3, the MIDI commands to the input or output MIDI values. Everything
// created belongs to the model; the connected objects must outlive the model's objects. Runs on the model's
// thread.
void ExposePluginObjects(const IPluginGUIConnections& connections, SkinEngine::ISkinModel& model,
                         SkinEngine::ISkinModelExposure* filter, Core::ICommand* commandA,
                         Core::ICommand* commandB, Core::ICommand* inputMIDICommand,
                         Core::ICommand* outputMIDICommand, System::ITimerProvider* valueTimers = nullptr);

// Pre-parses the file, exposes the plug-in objects it asks for (with commands A and B), shows the exposed
// objects of the shared model (may be null) under the shared model's name, then parses the file. False when
// the pre-parse or the parse fails; after a failed pre-parse nothing is exposed.
bool LoadPluginModel(const char* path, SkinEngine::ISkinModel& model,
                     const IPluginGUIConnections& connections, Core::IMessageLog& log,
                     Core::ICommand* commandA, Core::ICommand* commandB, SkinEngine::ISkinModel* sharedModel);

// Parses the file into the model without any plug-in object; false when the parse fails.
bool LoadModelFile(const char* path, SkinEngine::ISkinModel& model, Core::IMessageLog& log);

} // namespace Orvik::Audio::Plugin
