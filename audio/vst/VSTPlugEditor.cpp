#include "audio/vst/VSTPlugEditor.h"

#include "audio/vst/VSTPlug.h"

#include <algorithm>

namespace OrvikExt::VSTPlugin
{

namespace
{

// The rectangle holds 16-bit sizes. An editor without a size (no skin could be loaded) is one pixel across: a
// host sizes its window to what it hears, and a window of no size is an error of the X server's, which a
// toolkit's handler may take for a fatal one and end the host.
VstInt16 RectSize(int32_t size)
{
    return static_cast<VstInt16>(std::clamp<int32_t>(size, 1, 32767));
}

} // namespace

VSTPlugEditor::VSTPlugEditor(CVSTPlug* effect, Orvik::Audio::Plugin::IPluginGUI* gui)
    : AEffEditor(effect), m_gui(gui), m_plug(effect)
{
    if (m_gui)
    {
        m_sizeCommand = new Orvik::Core::TCommand<VSTPlugEditor>(this, &VSTPlugEditor::OnGUISizeChanged);
        m_gui->GetSizeChangedEvent()->AddListener(m_sizeCommand);
    }
}

VSTPlugEditor::~VSTPlugEditor()
{
    if (m_sizeCommand)
    {
        if (m_gui)
            m_gui->GetSizeChangedEvent()->RemoveListenerRef(m_sizeCommand, true);
        else
            delete m_sizeCommand;
    }
    m_gui = nullptr;
}

bool VSTPlugEditor::getRect(ERect** rect)
{
    int32_t width = 0;
    int32_t height = 0;
    if (m_gui)
        m_gui->GetSize(width, height);
    m_rect = ERect{0, 0, RectSize(height), RectSize(width)};
    *rect = &m_rect;
    return true;
}

bool VSTPlugEditor::open(void* view)
{
    // An editor that did not open in the window leaves none anywhere: the host is told there is none, and
    // forgets any window it had before. The next open starts afresh.
    if (!m_gui || !m_gui->Open(view))
    {
        if (m_gui)
            m_gui->Close();
        systemWindow = nullptr;
        m_open = false;
        return false;
    }
    systemWindow = view;
    m_gui->SetVisible(true);
    m_open = true;
    return true;
}

void VSTPlugEditor::close()
{
    if (m_gui)
        m_gui->Close();
}

void VSTPlugEditor::idle()
{
    if (m_gui)
        m_gui->OnIdle();
}

void VSTPlugEditor::OnGUISizeChanged()
{
    if (!m_open || !m_gui)
        return;
    int32_t width = 0;
    int32_t height = 0;
    m_gui->GetSize(width, height);
    m_plug->sizeWindow(RectSize(width), RectSize(height));
}

} // namespace OrvikExt::VSTPlugin
