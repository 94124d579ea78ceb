// skin-shot: loads a skin headless and writes what its window shows as a PNG file.
//
//   skin-shot SKIN PNG
//
// Exit status 0 when the skin loaded and the picture was written, 1 when either failed (the parsing report
// goes to the standard error), 2 on a usage error.
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "tools/skin-dump/SkinDump.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: skin-shot SKIN PNG\n");
        return 2;
    }
    Orvik::SkinEngine::CHeadlessSkin headless(argv[1]);
    for (const Cocoa::Script::AlertRequest& alert : Cocoa::Script::AlertsShown())
        std::fprintf(stderr, "%s: %s\n", alert.message.c_str(), alert.informative.c_str());
    if (!headless.IsLoaded())
        return 1;
    return Cocoa::Testing::WriteWindowPNG(headless.GetWindow(), argv[2]) ? 0 : 1;
}
