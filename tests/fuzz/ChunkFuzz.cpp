// A chunk as a host hands it to the effect (the first byte chooses a program chunk when odd, else a bank):
// whatever it holds, the effect refuses it with its state unchanged or takes it and ends with every
// parameter a finite normalised value, and what it hands out next loads into a new effect unchanged.
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/fuzz/FuzzInput.h"

#include <cmath>
#include <string>

using Orvik::Fuzzing::FuzzCheck;
using namespace OrvikExt::VSTPlugin::Testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const bool program = (data[0] & 1) != 0;
    const std::string chunk(reinterpret_cast<const char*>(data) + 1, size - 1);

    CEffectFixture effect;
    const std::string bankBefore = effect.Chunk();
    const std::string programBefore = effect.Chunk(true);
    const VstIntPtr answer = effect.SetChunk(chunk, program);
    if (answer == 0)
    {
        FuzzCheck(effect.Chunk() == bankBefore, "a refused chunk leaves the bank alone");
        FuzzCheck(effect.Chunk(true) == programBefore, "a refused chunk leaves the program alone");
    }
    const AEffect* record = effect.plug->getAeffect();
    for (VstInt32 i = 0; i < record->numParams; ++i)
    {
        const float value = effect.plug->getParameter(i);
        FuzzCheck(std::isfinite(value) && value >= 0.0f && value <= 1.0f, "parameters are normalised values");
    }
    const VstIntPtr current = effect.Dispatch(effGetProgram);
    FuzzCheck(current >= 0 && current < record->numPrograms, "the current program exists");

    const std::string stored = effect.Chunk(program);
    CEffectFixture again;
    FuzzCheck(again.SetChunk(stored, program) == 1, "a chunk the effect handed out loads");
    FuzzCheck(again.Chunk(true) == effect.Chunk(true), "and gives the same program");
    return 0;
}
