// vsthost: a command-line VST 2.4 host. It loads one plug-in library, prints what the plug-in says about
// itself, runs a sound file through it, and saves or loads its chunks; every request the plug-in makes to the
// host can be logged. "vsthost --help" describes the commands.

#include "tools/vsthost/CommandLine.h"
#include "tools/vsthost/Session.h"

using namespace Orvik::VstHost;

int main(int argc, char** argv)
{
    Options options;
    if (const auto status = ParseCommandLine(argc, argv, options))
        return *status;
    if (options.command == "info")
        return RunInfo(options);
    if (options.command == "process")
        return RunProcess(options);
    return options.chunkAction == "get" ? RunChunkGet(options) : RunChunkSet(options);
}
