// skinparse: prints what a skin-language file expands to: the element events (names and sorted attributes),
// the messages of the log and the result.
//
//   skinparse [--root NAME] [--elements NAME,NAME,...] FILE
//
// --root sets the required root element (default SKIN; an empty name switches the check off); --elements
// replaces the handled elements (default: a small widget vocabulary, see CSkinEventDump). Exit status 0 when
// the parse succeeded, 1 when it failed, 2 on a usage error.
#include "tools/skinparse/SkinEventDump.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string root = "SKIN";
    std::vector<std::string> elements = Orvik::SkinEngine::CSkinEventDump::DefaultElements();
    const char* file = nullptr;
    bool usageError = false;
    for (int index = 1; index < argc; ++index)
    {
        if (std::strcmp(argv[index], "--root") == 0 && index + 1 < argc)
            root = argv[++index];
        else if (std::strcmp(argv[index], "--elements") == 0 && index + 1 < argc)
        {
            elements.clear();
            std::stringstream list(argv[++index]);
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty())
                    elements.push_back(name);
        }
        else if (file == nullptr && argv[index][0] != '-')
            file = argv[index];
        else
            usageError = true;
    }
    if (usageError || file == nullptr)
    {
        std::fprintf(stderr, "usage: skinparse [--root NAME] [--elements NAME,NAME,...] FILE\n");
        return 2;
    }
    Orvik::SkinEngine::CSkinEventDump dump(elements, root.c_str());
    const std::string output = dump.Run(file);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return output.ends_with("result: true\n") ? 0 : 1;
}
