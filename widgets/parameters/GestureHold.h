#pragma once

#include "core/values/Capture.h"

#include <array>
#include <cstddef>

namespace Orvik::DataModel::Controls
{

// One input's hold on a control's gesture: a button from its press to its release, a key from its first
// press to its release. The input that opens the gesture holds it, and only the holder ends it; an input that
// finds the gesture open already (another button, a wheel notch or a key during a drag, a press while the
// value entry has it) holds nothing, so its own end ends nothing. Borrows the capture; user-interface thread
// only.
class CGestureHold
{
public:
    // Opens the gesture for this input: true when this input holds it (now or already), false when another
    // input's gesture is open, which is left alone.
    bool Take(Core::ICapture& capture)
    {
        if (m_capture == &capture && capture.IsCapturing())
            return true;
        m_capture = nullptr;
        if (capture.IsCapturing())
            return false;
        capture.BeginCapture();
        if (capture.IsCapturing())
            m_capture = &capture;
        return m_capture != nullptr;
    }
    // Ends the gesture this input holds; nothing when it holds none.
    void Let()
    {
        Core::ICapture* capture = m_capture;
        m_capture = nullptr;
        if (capture != nullptr)
            capture->EndCapture();
    }
    // Gives the gesture over, open, to what goes on with it (the value entry a key opened): this input's end
    // no longer ends it.
    void HandOver() { m_capture = nullptr; }
    bool Holds() const { return m_capture != nullptr && m_capture->IsCapturing(); }

private:
    Core::ICapture* m_capture = nullptr;
};

// Opens the gestures of several controls for one input, all or none: false, with nothing opened, when
// another input's gesture of any of them is open.
template <std::size_t N>
bool TakeAll(std::array<CGestureHold, N>& holds, const std::array<Core::ICapture*, N>& captures)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!holds[i].Holds() && captures[i]->IsCapturing())
            return false;
    for (std::size_t i = 0; i < N; ++i)
        holds[i].Take(*captures[i]);
    return true;
}

// Ends the gestures the holds hold.
template <std::size_t N> void LetAll(std::array<CGestureHold, N>& holds)
{
    for (CGestureHold& hold : holds)
        hold.Let();
}

// Makes a change as a gesture of its own, begun and ended at once (a reset, a wheel notch, a menu's choice):
// only while no other input's gesture is open, which it would otherwise end or step inside. True when made.
template <class TChange> bool ChangeInOwnGesture(Core::ICapture& capture, TChange&& change)
{
    CGestureHold hold;
    if (!hold.Take(capture))
        return false;
    change();
    hold.Let();
    return true;
}

} // namespace Orvik::DataModel::Controls
