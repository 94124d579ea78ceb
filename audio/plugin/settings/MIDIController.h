#pragma once

#include "audio/plugin/settings/AutomationSetting.h"
#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"

namespace Orvik::Audio::Plugin
{

// Everything MIDI and automation about one effect instance's parameters.
class IMIDIController
{
public:
    // One setting per input parameter, "Bypass" first; both views are the same collection.
    virtual const Containers::TIConstVector<IMIDICCSetting>& GetInputCCSettings() const = 0;
    virtual Containers::TIVector<IMIDICCSetting>& GetInputCCSettings() = 0;
    // One setting per output parameter.
    virtual const Containers::TIConstVector<IMIDICCSetting>& GetOutputCCSettings() const = 0;
    virtual Containers::TIVector<IMIDICCSetting>& GetOutputCCSettings() = 0;
    // One switch per output parameter.
    virtual const Containers::TIConstVector<IAutomationSetting>& GetAutomationSettings() const = 0;
    virtual Containers::TIVector<IAutomationSetting>& GetAutomationSettings() = 0;
    // The last control change received.
    virtual IMIDICCMessage& GetLastMessage() = 0;
    virtual ~IMIDIController() = default;
};

// The per-instance MIDI and automation settings and the last control change. The sizes are fixed at
// construction; values change through the settings' own setters. Adds no lock: the audio thread reads the
// settings while the user-interface thread writes them, one 32-bit value at a time.
class CMIDIController : public virtual IMIDIController
{
public:
    CMIDIController(int inputCount, int outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;
    ~CMIDIController() override = default;

    const Containers::TIConstVector<IMIDICCSetting>& GetInputCCSettings() const override { return m_input; }
    Containers::TIVector<IMIDICCSetting>& GetInputCCSettings() override { return m_input; }
    const Containers::TIConstVector<IMIDICCSetting>& GetOutputCCSettings() const override { return m_output; }
    Containers::TIVector<IMIDICCSetting>& GetOutputCCSettings() override { return m_output; }
    const Containers::TIConstVector<IAutomationSetting>& GetAutomationSettings() const override
    {
        return m_automation;
    }
    Containers::TIVector<IAutomationSetting>& GetAutomationSettings() override { return m_automation; }
    IMIDICCMessage& GetLastMessage() override { return m_lastMessage; }

    // The collections themselves, for serializing them.
    CMIDICCSettings& GetInputCollection() { return m_input; }
    CMIDICCSettings& GetOutputCollection() { return m_output; }
    CAutomationSettings& GetAutomationCollection() { return m_automation; }
    const CMIDICCSettings& GetInputCollection() const { return m_input; }
    const CMIDICCSettings& GetOutputCollection() const { return m_output; }
    const CAutomationSettings& GetAutomationCollection() const { return m_automation; }

private:
    CMIDICCSettings m_input;
    CMIDICCSettings m_output;
    CAutomationSettings m_automation;
    CMIDICCMessage m_lastMessage;
};

} // namespace Orvik::Audio::Plugin
