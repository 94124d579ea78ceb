/*
 * Implements the two chunk commands. "get" asks the loaded plug-in for its bank or program chunk
 * and writes the bytes to FILE through COutputFile, so FILE appears only after a complete write
 * and a successful rename. "set" reads the whole of FILE into memory, within a size limit, before
 * any plug-in is loaded, hands it to effSetChunk, then prints the resulting program and
 * parameters. Both commands open the log first and load through LoadChunkPlugin, which rejects
 * plug-ins whose flags lack programChunks. files[0] is the plug-in and files[1] the chunk file;
 * ParseCommandLine demands exactly two names for chunk.
 */
#include "tools/vsthost/OutputFile.h"
#include "tools/vsthost/Session.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <vector>

namespace Orvik::VstHost
{

namespace
{

// Upper bound on a chunk file read by set: 2^28 bytes (256 MiB). It is checked after each 64 KiB
// read, so reading stops shortly after the collected bytes pass it.
constexpr std::streamsize kMaxChunkBytes = 1 << 28;

// Loads the plug-in as the options ask and checks that it keeps its programs as chunks; reports what failed.
bool LoadChunkPlugin(CPluginHost& host, const Options& options)
{
    // Without --rate the plug-in runs at kDefaultSampleRate (44100). LoadPlugin reports its own
    // failures.
    if (!LoadPlugin(host, options.files[0], options, options.rate.value_or(kDefaultSampleRate)))
        return false;
    // The flag can only be tested after loading, because it lives in the effect record the entry
    // point returns.
    if (host.Effect()->flags & effFlagsProgramChunks)
        return true;
    ReportFailure("the plug-in does not keep its programs as chunks");
    return false;
}

} // namespace

int RunChunkGet(const Options& options)
{
    const std::string& filePath = options.files[1];
    CLogFile log;
    if (!OpenLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!LoadChunkPlugin(host, options))
        return kExitFailure;
    void* data = nullptr;
    // Index 1 asks for the current program's chunk, 0 for the whole bank. The plug-in stores a
    // pointer to its bytes in data and answers their count; this code never frees that pointer.
    const VstIntPtr size = host.Dispatch(effGetChunk, options.programChunk ? 1 : 0, 0, &data);
    if (size <= 0 || !data)
    {
        ReportFailure("the plug-in handed out no chunk");
        return kExitFailure;
    }
    std::string error;
    COutputFile file(filePath);
    // The bytes go to a temporary file beside filePath. If any step below fails, COutputFile's
    // destructor removes that file, so no partial output is left behind.
    const int fd = file.Create(error);
    if (fd < 0)
    {
        ReportFailure(error);
        return kExitFailure;
    }
    const char* bytes = static_cast<const char*>(data);
    VstIntPtr done = 0;
    // write may accept fewer bytes than asked, so the loop resumes at the offset already written.
    // For example, 100000 bytes may go out as 65536 and then 34464. A write answering 0 or -1 ends
    // the loop with done < size, and the check below catches it.
    while (done < size)
    {
        const ssize_t wrote = write(fd, bytes + done, static_cast<std::size_t>(size - done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
    // The descriptor is closed even after a short write, so it is never left open. A failing close
    // also counts as a write failure.
    if (close(fd) != 0 || done != size)
    {
        ReportFailure("cannot write " + filePath);
        return kExitFailure;
    }
    // The rename happens only here; before this point filePath itself is untouched.
    if (!file.Commit(error))
    {
        ReportFailure(error);
        return kExitFailure;
    }
    std::printf("wrote %lld bytes of %s chunk to %s\n", static_cast<long long>(size),
                options.programChunk ? "program" : "bank", filePath.c_str());
    return 0;
}

int RunChunkSet(const Options& options)
{
    const std::string& filePath = options.files[1];
    // The file is read before the log and the plug-in are opened, so a missing, empty or oversized
    // file fails without starting the plug-in.
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
    {
        ReportFailure("cannot read " + filePath);
        return kExitFailure;
    }
    std::vector<char> chunk;
    std::array<char, 65536> buffer;
    // The last read of a file usually fails with a partial block, and gcount still holds its size.
    // For a 70000-byte file: the first pass appends 65536, the second read fails but appends 4464,
    // and the third read fails with gcount 0, ending the loop.
    while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0)
    {
        chunk.insert(chunk.end(), buffer.data(), buffer.data() + file.gcount());
        if (static_cast<std::streamsize>(chunk.size()) > kMaxChunkBytes)
        {
            ReportFailure(filePath + " is too large for a chunk");
            return kExitFailure;
        }
    }
    // bad() means a real read error. The fail and eof states at the end of the file are expected
    // and pass.
    if (file.bad())
    {
        ReportFailure("cannot read " + filePath);
        return kExitFailure;
    }
    if (chunk.empty())
    {
        ReportFailure(filePath + " is empty");
        return kExitFailure;
    }

    CLogFile log;
    if (!OpenLog(options, log))
        return kExitFailure;
    CPluginHost host(log.file);
    if (!LoadChunkPlugin(host, options))
        return kExitFailure;
    // The size is cast to VstIntPtr for the value argument. setChunk's answer is only printed, not
    // judged: the command exits 0 whatever it is.
    const VstIntPtr answer = host.Dispatch(effSetChunk, options.programChunk ? 1 : 0,
                                           static_cast<VstIntPtr>(chunk.size()), chunk.data());
    std::printf("setChunk answered %lld for %zu bytes of %s chunk\n", static_cast<long long>(answer),
                chunk.size(), options.programChunk ? "program" : "bank");
    // This prints the same program and parameter lines that info prints.
    PrintCurrentProgram(host);
    PrintParameters(host);
    return 0;
}

} // namespace Orvik::VstHost
