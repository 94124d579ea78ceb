#pragma once

#include "audio/plugin/gui/PluginGUI.h"
#include "core/events/Command.h"
#include "platform/vst/AEffEditor.h"

namespace OrvikExt::VSTPlugin
{

class CVSTPlug;

// The effect's editor as the host sees it: it forwards the host's requests to the plug-in's GUI (borrowed;
// the internals own it) and turns the GUI's size changes into the host's window resizing. Before the host
// has given a window, the rectangle is the size the GUI will open at, which it tells without opening. Created
// by the plug-in entry when there is a GUI; destroyed by the effect before the GUI. Every call comes from the
// thread the editor lives on: the library's own editor thread when the GUI layer installed one (the effect
// hands the host's calls there), else the host's user-interface thread. Its requests to the host (size) are
// then queued by the effect for the host's thread.
class VSTPlugEditor : public AEffEditor
{
public:
    VSTPlugEditor(CVSTPlug* effect, Orvik::Audio::Plugin::IPluginGUI* gui);
    ~VSTPlugEditor() override;

    bool getRect(ERect** rect) override;
    // True once the GUI shows in the host's window; false, with no editor open anywhere, when it cannot.
    bool open(void* view) override;
    void close() override;
    void idle() override;

    void OnGUISizeChanged();

private:
    Orvik::Audio::Plugin::IPluginGUI* m_gui;
    CVSTPlug* m_plug;
    bool m_open = false;
    ERect m_rect{};
    Orvik::Core::ICommand* m_sizeCommand = nullptr;
};

} // namespace OrvikExt::VSTPlugin
