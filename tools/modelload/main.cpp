// modelload: loads a model file into a skin model and prints the messages, the result, the sorted ids with
// the kind and value of their objects, and the saved state.
//
//   modelload [--all] [--expose NAME]... [--set ID=VALUE]... FILE
//
// --all creates every object of the file (no pre-parse); --expose requests a name before loading, as a skin
// would; --set changes a parameter, string or collection count after loading and prints the values again.
// Exit status 0 when the load succeeded, 1 when it failed, 2 on a usage error.
#include "tools/modelload/ModelDump.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    Orvik::SkinEngine::CModelDump dump;
    const char* file = nullptr;
    bool usageError = false;
    for (int index = 1; index < argc; ++index)
    {
        if (std::strcmp(argv[index], "--all") == 0)
            dump.SetLoadAll(true);
        else if (std::strcmp(argv[index], "--expose") == 0 && index + 1 < argc)
            dump.Expose(argv[++index]);
        else if (std::strcmp(argv[index], "--set") == 0 && index + 1 < argc)
            dump.Set(argv[++index]);
        else if (file == nullptr && argv[index][0] != '-')
            file = argv[index];
        else
            usageError = true;
    }
    if (usageError || file == nullptr)
    {
        std::fprintf(stderr, "usage: modelload [--all] [--expose NAME]... [--set ID=VALUE]... FILE\n");
        return 2;
    }
    const std::string output = dump.Run(file);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return output.find("result: true\n") != std::string::npos ? 0 : 1;
}
