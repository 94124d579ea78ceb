#include "platform/vst/AudioEffect.h"

#include "platform/vst/AEffEditor.h"
#include "platform/vst/EditorThread.h"

#include <atomic>

#include <cstdint>

namespace
{

// Opcode values are pointer-sized; the virtual methods take 32-bit values.
VstInt32 saturateToInt32(VstIntPtr value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<VstInt32>(value);
}

AudioEffect* effectOf(AEffect* e)
{
    return static_cast<AudioEffect*>(e->object);
}

std::atomic<const VstEditorThread*> g_editorThread{nullptr};

// Runs the work on the editor thread, or here without one.
void onEditorThread(const std::function<void()>& work)
{
    if (const VstEditorThread* thread = g_editorThread.load(std::memory_order_acquire))
    {
        thread->run(
            [&work]
            {
                work();
                return true;
            });
        return;
    }
    work();
}

void onEditorThreadUntilDone(const std::function<bool()>& work)
{
    if (const VstEditorThread* thread = g_editorThread.load(std::memory_order_acquire))
        thread->run(work);
    else
        work();
}

// The requests an editor makes of the host, queued when it makes them on its own thread.
bool isEditorRequest(VstInt32 opcode)
{
    switch (opcode)
    {
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterSizeWindow:
    case audioMasterUpdateDisplay:
        return true;
    default:
        return false;
    }
}

} // namespace

void VstSetEditorThread(const VstEditorThread* thread)
{
    g_editorThread.store(thread, std::memory_order_release);
}

const VstEditorThread* VstGetEditorThread()
{
    return g_editorThread.load(std::memory_order_acquire);
}

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : sampleRate(44100.0f), editor(nullptr), audioMaster(audioMaster), numPrograms(numPrograms),
      numParams(numParams), curProgram(0), blockSize(1024), cEffect{},
      gesturesOpenForHost(std::make_unique<std::atomic<int>[]>(numParams > 0 ? numParams : 0))
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 2;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingClass;
}

AudioEffect::~AudioEffect()
{
    delete editor;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        setProgram(saturateToInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(saturateToInt32(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle:
        return dispatchEditor(opcode, ptr);
    case effGetChunk:
        if (ptr)
            return getChunk(static_cast<void**>(ptr), index != 0);
        return 0;
    case effSetChunk:
        if (ptr && value >= 0 && value <= INT32_MAX)
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        return 0;
    default:
        return 0;
    }
}

VstIntPtr AudioEffect::dispatchEditor(VstInt32 opcode, void* ptr)
{
    const VstEditorThread* thread = VstGetEditorThread();
    VstIntPtr result = 0;
    switch (opcode)
    {
    case effEditGetRect:
        if (editor && ptr)
            onEditorThread([&] { result = editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0; });
        break;
    case effEditOpen:
        if (!editor)
            break;
        if (thread)
        {
            // Runs of the editor held beneath another editor's run return only when the user answers that
            // one, and the editor is in use by them until then: it opens nowhere meanwhile (the host is
            // answered at once, not held until that answer), and its close finishes once they returned.
            bool inUse = false;
            onEditorThreadUntilDone(
                [&]
                {
                    if (heldCloseWindow)
                    {
                        // Those runs have returned: the close finishes at the thread's next turn, and the
                        // open waits for it.
                        if (thread->endNestedRuns(heldCloseWindow))
                            return false;
                        inUse = true;
                        return true;
                    }
                    // Opened again without a close between: what still runs over the first window ends as
                    // cancelled before the editor moves.
                    if (editorWindow && !endEditorRuns(*thread))
                    {
                        if (!closeAfterHeldRuns(*thread))
                            return false;
                        inUse = true;
                    }
                    return true;
                });
            if (inUse)
            {
                editorWindow = nullptr;
                if (holdsEditorThread)
                {
                    holdsEditorThread = false;
                    thread->release();
                }
                break;
            }
        }
        if (thread && !holdsEditorThread)
        {
            thread->acquire();
            holdsEditorThread = true;
        }
        onEditorThread([&] { result = editor->open(ptr) ? 1 : 0; });
        editorWindow = result != 0 ? ptr : nullptr;
        if (result == 0 && holdsEditorThread)
        {
            holdsEditorThread = false;
            thread->release();
        }
        break;
    case effEditClose:
        if (!editor)
            break;
        // A menu or dialog still open over the editor ends as cancelled; the editor goes once it returned.
        // One held under another editor's run returns only once the user has answered that one: the host
        // does not wait for it, and the editor closes then.
        onEditorThreadUntilDone(
            [&]
            {
                if (heldCloseWindow)
                    return true;
                if (thread && editorWindow && !endEditorRuns(*thread))
                    return closeAfterHeldRuns(*thread);
                editor->close();
                return true;
            });
        editorWindow = nullptr;
        if (holdsEditorThread)
        {
            holdsEditorThread = false;
            thread->release();
        }
        break;
    case effEditIdle:
        // The editor's own thread runs it; here only its requests are handed over.
        if (editor && !thread)
            editor->idle();
        break;
    default:
        break;
    }
    deliverQueuedHostCalls();
    return result;
}

bool AudioEffect::endEditorRuns(const VstEditorThread& thread)
{
    if (!thread.endNestedRuns(editorWindow))
        return false;
    thread.editorClosed(editorWindow);
    return true;
}

bool AudioEffect::closeAfterHeldRuns(const VstEditorThread& thread)
{
    void* window = editorWindow;
    if (!thread.afterHeldRuns(window, [this, &thread, window] { finishHeldClose(thread, window); }))
        return false;
    heldCloseWindow = window;
    return true;
}

void AudioEffect::finishHeldClose(const VstEditorThread& thread, void* window)
{
    // The runs have returned. Should a run of the editor have been held beneath another editor's anew
    // meanwhile, the close waits for that one too.
    if (!thread.endNestedRuns(window) &&
        thread.afterHeldRuns(window, [this, &thread, window] { finishHeldClose(thread, window); }))
        return;
    thread.editorClosed(window);
    editor->close();
    heldCloseWindow = nullptr;
    if (deleteWhenClosed)
        delete this;
}

void AudioEffect::deliverQueuedHostCalls()
{
    std::vector<QueuedHostCall> calls;
    {
        std::lock_guard<std::mutex> guard(queuedHostCallsLock);
        if (queuedHostCalls.empty())
            return;
        calls.swap(queuedHostCalls);
    }
    // A closing effect tells the host nothing more: what the editor asked is dropped.
    if (closing.load(std::memory_order_acquire))
        return;
    for (const QueuedHostCall& call : calls)
    {
        if (!audioMaster)
            break;
        // Inside a gesture the host hears the user's value as it was set. Outside one, a value queued by the
        // editor may be older than one the host has set since: the host hears the parameter's value of now.
        float opt = call.opt;
        if (call.opcode == audioMasterAutomate)
        {
            if (!isGestureOpenForHost(call.index))
                opt = getParameter(call.index);
            hostHearsAutomation(call.index, opt);
        }
        // The host hears the end as its call begins: a value its other threads set from then on (a lane read
        // back at once) is its own, also while this thread is still inside the call.
        if (call.opcode == audioMasterEndEdit)
            gestureEndHeard(call.index);
        audioMaster(&cEffect, call.opcode, call.index, call.value, nullptr, opt);
    }
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(VstInt32 index)
{
    return callHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffect::endEdit(VstInt32 index)
{
    return callHost(audioMasterEndEdit, index, 0, nullptr, 0.0f) != 0;
}

bool AudioEffect::isGestureOpenForHost(VstInt32 index) const
{
    return index >= 0 && index < numParams && gesturesOpenForHost[index].load(std::memory_order_acquire) > 0;
}

void AudioEffect::gestureBegins(VstInt32 index)
{
    if (index >= 0 && index < numParams)
        gesturesOpenForHost[index].fetch_add(1, std::memory_order_acq_rel);
}

void AudioEffect::gestureEndHeard(VstInt32 index)
{
    if (index < 0 || index >= numParams)
        return;
    std::atomic<int>& open = gesturesOpenForHost[index];
    int count = open.load(std::memory_order_acquire);
    while (count > 0 && !open.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
    {
    }
}

void AudioEffect::canProcessReplacing(bool state)
{
    if (state)
        cEffect.flags |= effFlagsCanReplacing;
    else
        cEffect.flags &= ~effFlagsCanReplacing;
}

void AudioEffect::programsAreChunks(bool state)
{
    if (state)
        cEffect.flags |= effFlagsProgramChunks;
    else
        cEffect.flags &= ~effFlagsProgramChunks;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Hosts call effClose from the destructor of their instance's wrapper: a call back from inside it would
    // reach a half-destroyed object.
    if (!audioMaster || closing.load(std::memory_order_acquire))
        return 0;
    // The gesture is open for the host from the moment the effect begins it, before the host hears of it.
    if (opcode == audioMasterBeginEdit)
        gestureBegins(index);
    // The editor's thread never calls the host: a host may be waiting for that thread meanwhile.
    const VstEditorThread* thread = VstGetEditorThread();
    if (isEditorRequest(opcode) && thread && thread->isCurrent())
    {
        std::lock_guard<std::mutex> guard(queuedHostCallsLock);
        queuedHostCalls.push_back({opcode, index, value, opt});
        return 1;
    }
    if (opcode == audioMasterAutomate)
        hostHearsAutomation(index, opt);
    // The host hears the end as its call begins (see deliverQueuedHostCalls).
    if (opcode == audioMasterEndEdit)
        gestureEndHeard(index);
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt)
{
    AudioEffect* effect = effectOf(e);
    if (opcode == effClose)
    {
        // From here on the host hears nothing from the effect, neither what its editor still had queued nor
        // what the closing itself asks.
        effect->closing.store(true, std::memory_order_release);
        // An editor the host left open closes first, ending whatever runs in it as cancelled.
        if (effect->holdsEditorThread)
            effect->dispatchEditor(effEditClose, nullptr);
        effect->dispatcher(opcode, index, value, ptr, opt);
        effect->deliverQueuedHostCalls();
        // The editor's objects go on the thread they live on, where nothing of theirs runs meanwhile; with
        // its close still waiting for runs held under another editor's, once it has closed.
        onEditorThread(
            [effect]
            {
                if (effect->heldCloseWindow)
                    effect->deleteWhenClosed = true;
                else
                    delete effect;
            });
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effectOf(e)->process(inputs, outputs, sampleFrames);
}

void AudioEffect::processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    effectOf(e)->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value)
{
    effectOf(e)->setParameter(index, value);
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index)
{
    return effectOf(e)->getParameter(index);
}
