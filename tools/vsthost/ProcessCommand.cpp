/*
 * Runs a sound file through a loaded VST 2 plug-in and writes what comes out as a 32-bit float WAV
 * file. When only the plug-in and the output are given, it first writes the test signal next to
 * the output and uses that as the input. It loads the plug-in at the input's sample rate unless
 * the options give one, and checks the plug-in's channel counts and process call. It then reads
 * blocks of up to options.blockSize frames, spreads them over per-input buffers, calls the plug-in
 * and interleaves its outputs into the file. The output is committed only after every block is
 * written and the sound file closed.
 */
#include "tools/vsthost/OutputFile.h"
#include "tools/vsthost/Session.h"
#include "tools/vsthost/TestSignal.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvik::VstHost
{

namespace
{

// Bounds the channel counts the plug-in reports before they size the buffers, so a negative or
// huge count is refused rather than allocated.
constexpr VstInt32 kMaxChannels = 256;

// Lets unique_ptr call sf_close on every early return; unique_ptr skips the deleter while it holds
// null.
struct SoundFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

} // namespace

int RunProcess(const Options& options)
{
    const std::string& pluginPath = options.files[0];
    // files holds the plug-in first and the output last; with two entries there is no input, so
    // {"p.so", "out.wav"} reads "out.wav.in.wav".
    const bool generated = options.files.size() == 2;
    const std::string& outPath = options.files.back();
    const std::string inPath = generated ? outPath + ".in.wav" : options.files[1];
    if (generated)
    {
        std::string error;
        if (!WriteTestSignal(inPath, error))
        {
            ReportFailure(error);
            return kExitFailure;
        }
        std::printf("test signal written to %s\n", inPath.c_str());
    }

    SF_INFO inInfo{};
    SoundFile in(sf_open(inPath.c_str(), SFM_READ, &inInfo));
    if (!in)
    {
        ReportFailure("cannot read " + inPath + ": " + sf_strerror(nullptr));
        return kExitFailure;
    }
    // A file without channels would leave the interleaved buffer empty and the rate meaningless.
    if (inInfo.channels < 1 || inInfo.samplerate < 1)
    {
        ReportFailure(inPath + " holds no channels");
        return kExitFailure;
    }
    // The samples are not resampled; an explicit rate only reaches the plug-in and the output
    // header.
    const int rate = options.rate.value_or(inInfo.samplerate);

    CLogFile log;
    if (!OpenLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!LoadPlugin(host, pluginPath, options, rate))
        return kExitFailure;
    AEffect* effect = host.Effect();
    const VstInt32 inputs = effect->numInputs;
    const VstInt32 outputs = effect->numOutputs;
    // Zero inputs are allowed, but the output file needs at least one channel.
    if (inputs < 0 || inputs > kMaxChannels || outputs < 1 || outputs > kMaxChannels)
    {
        ReportFailure("cannot process with " + std::to_string(inputs) + " inputs and " +
                      std::to_string(outputs) + " outputs");
        return kExitFailure;
    }
    // processReplacing is used only when the plug-in both flags it and fills the pointer;
    // otherwise the accumulating process call runs.
    const bool replacing = (effect->flags & effFlagsCanReplacing) && effect->processReplacing;
    if (!replacing && !effect->process)
    {
        ReportFailure("the plug-in offers no process call");
        return kExitFailure;
    }

    std::string error;
    COutputFile outFile(outPath);
    const int fd = outFile.Create(error);
    if (fd < 0)
    {
        ReportFailure(error);
        return kExitFailure;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = rate;
    outInfo.channels = outputs;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // With SF_TRUE, sf_close also closes the descriptor, so fd is closed by hand only when this
    // open fails.
    SoundFile out(sf_open_fd(fd, SFM_WRITE, &outInfo, SF_TRUE));
    if (!out)
    {
        close(fd);
        ReportFailure("cannot write " + outPath + ": " + sf_strerror(nullptr));
        return kExitFailure;
    }

    const int block = options.blockSize;
    const auto frameCount = static_cast<std::size_t>(block);
    const auto fileChannels = static_cast<std::size_t>(inInfo.channels);
    std::vector<float> interleavedIn(frameCount * fileChannels);
    std::vector<float> interleavedOut(frameCount * static_cast<std::size_t>(outputs));
    std::vector<std::vector<float>> inBuffers(static_cast<std::size_t>(inputs),
                                              std::vector<float>(frameCount));
    std::vector<std::vector<float>> outBuffers(static_cast<std::size_t>(outputs),
                                               std::vector<float>(frameCount));
    // Keeps at least one null entry so that a plug-in with zero inputs still gets a non-null array
    // from data().
    std::vector<float*> inPointers(std::max<std::size_t>(inBuffers.size(), 1), nullptr);
    std::vector<float*> outPointers(outBuffers.size());
    for (std::size_t c = 0; c < inBuffers.size(); ++c)
        inPointers[c] = inBuffers[c].data();
    for (std::size_t c = 0; c < outBuffers.size(); ++c)
        outPointers[c] = outBuffers[c].data();

    // Switches the plug-in on, starts processing and sets the transport playing before the first
    // block; the same steps are undone in reverse after the loop.
    host.Dispatch(effMainsChanged, 0, 1);
    host.Dispatch(effStartProcess);
    host.SetTransportPlaying(true);
    sf_count_t position = 0;
    bool written = true;
    for (;;)
    {
        // The last read may return fewer than block frames. A read error also ends the loop and is
        // checked after it.
        const sf_count_t frames = sf_readf_float(in.get(), interleavedIn.data(), block);
        if (frames <= 0)
            break;
        const auto n = static_cast<std::size_t>(frames);
        for (std::size_t c = 0; c < inBuffers.size(); ++c)
        {
            // A mono file feeds every input; otherwise input c takes file channel c. A stereo file
            // into 4 inputs gives inputs 2 and 3 silence, and file channels beyond the inputs are
            // dropped.
            const std::size_t source = fileChannels == 1 ? 0 : c;
            for (std::size_t f = 0; f < n; ++f)
                inBuffers[c][f] = source < fileChannels ? interleavedIn[f * fileChannels + source] : 0.0f;
        }
        // Cleared every block because process adds into the outputs, and a plug-in may leave some
        // channels untouched.
        for (auto& buffer : outBuffers)
            std::fill(buffer.begin(), buffer.end(), 0.0f);
        // Position in frames since the start, set before each block.
        host.SetSamplePosition(static_cast<double>(position));
        host.SetInsideBlock(true);
        if (replacing)
            effect->processReplacing(effect, inPointers.data(), outPointers.data(),
                                     static_cast<VstInt32>(frames));
        else
            effect->process(effect, inPointers.data(), outPointers.data(), static_cast<VstInt32>(frames));
        host.SetInsideBlock(false);
        // Only the n frames this block produced are interleaved, so stale frames after a short
        // last block are not written.
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t c = 0; c < outBuffers.size(); ++c)
                interleavedOut[f * outBuffers.size() + c] = outBuffers[c][f];
        // A short write stops the loop, but the plug-in is still stopped below before the failure
        // is reported.
        if (sf_writef_float(out.get(), interleavedOut.data(), frames) != frames)
        {
            written = false;
            break;
        }
        position += frames;
    }
    host.SetTransportPlaying(false);
    host.Dispatch(effStopProcess);
    host.Dispatch(effMainsChanged, 0, 0);

    // Read errors surface here because the loop treats them like the end of the file.
    if (sf_error(in.get()) != SF_ERR_NO_ERROR)
    {
        ReportFailure("cannot read " + inPath + ": " + sf_strerror(in.get()));
        return kExitFailure;
    }
    if (!written)
    {
        ReportFailure("cannot write " + outPath + ": " + sf_strerror(out.get()));
        return kExitFailure;
    }
    // Closed explicitly so that a failed close is caught and the output is not committed.
    if (sf_close(out.release()) != 0)
    {
        ReportFailure("cannot write " + outPath);
        return kExitFailure;
    }
    if (!outFile.Commit(error))
    {
        ReportFailure(error);
        return kExitFailure;
    }
    PrintCurrentProgram(host);
    PrintParameters(host);
    std::printf("processed %lld frames at %d Hz: %d file channels into %d inputs, %d outputs written to %s\n",
                static_cast<long long>(position), rate, inInfo.channels, inputs, outputs, outPath.c_str());
    return 0;
}

} // namespace Orvik::VstHost
