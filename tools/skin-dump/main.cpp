// skin-dump: loads a skin headless and prints its widget tree, layout cells, exposures and parsing report.
//
//   skin-dump FILE
//
// Exit status 0 when the dump was written, 2 on a usage error.
#include "tools/skin-dump/SkinDump.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: skin-dump FILE\n");
        return 2;
    }
    std::fputs(Orvik::SkinEngine::DumpSkin(argv[1]).c_str(), stdout);
    return 0;
}
