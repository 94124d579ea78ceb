#pragma once

#include "platform/vst/ERect.h"

class AudioEffect;

// The effect's editor as the host sees it: the host asks for its rectangle, opens it inside a window of its
// own, idles it from its user-interface thread and closes it. On Linux the window handed to open is the
// host's X11 Window id. The effect that installed the editor owns it; the editor does not own the effect.
class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect), systemWindow(nullptr) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    // Sets *rect to a rectangle the editor keeps valid while it lives; answers whether it did.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // Remembers the host's window; a derived editor builds itself there and answers true.
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}

protected:
    AudioEffect* effect;
    void* systemWindow;
};
