#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/VstEvents.h"

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A host callback for tests: it records every request an effect makes (from any thread) and answers from a
// table (2400 to audioMasterVersion unless told otherwise, 0 to anything not in the table). One recorder is
// active at a time; the callback has no other way to find it.
class HostRecorder
{
public:
    struct Request
    {
        AEffect* effect;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
        std::string text;              // audioMasterCanDo's text
        std::vector<std::string> midi; // audioMasterProcessEvents' MIDI events as "b0 07 7f"
        std::thread::id thread;        // the thread the effect called from
    };

    HostRecorder() : answers{{audioMasterVersion, kVstVersion}} { active() = this; }
    ~HostRecorder() { active() = nullptr; }
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt)
    {
        HostRecorder* self = active();
        Request request{effect, opcode, index, value, ptr, opt, {}, {}, std::this_thread::get_id()};
        if (opcode == audioMasterCanDo && ptr)
            request.text = static_cast<const char*>(ptr);
        if (opcode == audioMasterProcessEvents && ptr)
        {
            const auto* events = static_cast<const VstEvents*>(ptr);
            // The record holds numEvents pointers, past the two it declares.
            VstEvent* const* list = events->events;
            for (VstInt32 i = 0; i < events->numEvents; ++i)
                if (list[i]->type == kVstMidiType)
                {
                    const auto* midi = reinterpret_cast<const VstMidiEvent*>(list[i]);
                    char text[16];
                    std::snprintf(text, sizeof text, "%02x %02x %02x",
                                  static_cast<unsigned char>(midi->midiData[0]),
                                  static_cast<unsigned char>(midi->midiData[1]),
                                  static_cast<unsigned char>(midi->midiData[2]));
                    request.midi.emplace_back(text);
                }
        }
        VstIntPtr answered = 0;
        {
            const std::lock_guard<std::mutex> guard(self->lock);
            self->requests.push_back(request);
            const auto answer = self->answers.find(opcode);
            answered = answer == self->answers.end() ? 0 : answer->second;
        }
        if (self->onRequest)
            self->onRequest(request);
        return answered;
    }

    // The requests with the given opcode, in order.
    std::vector<Request> Of(VstInt32 opcode) const
    {
        std::vector<Request> found;
        for (const Request& request : requests)
            if (request.opcode == opcode)
                found.push_back(request);
        return found;
    }

    // The opcodes of all requests in order, without the version queries of the entry.
    std::vector<VstInt32> Opcodes() const
    {
        std::vector<VstInt32> opcodes;
        for (const Request& request : requests)
            if (request.opcode != audioMasterVersion)
                opcodes.push_back(request.opcode);
        return opcodes;
    }

    std::vector<Request> requests;
    std::map<VstInt32, VstIntPtr> answers;
    // Acts as the host inside its callback (outside the recorder's lock), after the request was recorded.
    std::function<void(const Request&)> onRequest;
    // Held while a request is recorded: effects may call from several threads at once.
    std::mutex lock;

private:
    static HostRecorder*& active()
    {
        static HostRecorder* recorder = nullptr;
        return recorder;
    }
};
