// editor-shot: opens the plug-in's editor headless over a data folder, with the chorus's parameters at their
// defaults and a history, and writes what it shows as a PNG file.
//
//   editor-shot DATA_FOLDER PNG
//
// The editor opens the data folder's factory skin (Skins/default.xml). Exit status 0 when the skin loaded
// without any message box and the picture was written, 1 otherwise (the boxes go to the standard error), 2
// on a usage error. The global preferences it writes go to a temporary folder, removed afterwards.
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "platform/appkit/windows/NSWindow.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "tools/editor-shot/ChorusEditor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

using namespace Orvik;
using namespace Cocoa;

inline constinit const GUI::OSX::TMessage<id(NSRect, NSUInteger, NSUInteger, BOOL)>
    kInitWindow("initWithContentRect:styleMask:backing:defer:");
inline constinit const GUI::OSX::TMessage<void(BOOL)> kSetReleasedWhenClosed("setReleasedWhenClosed:");
inline constinit const GUI::OSX::TMessage<void(NSSize)> kSetContentSize("setContentSize:");

int Shoot(const char* dataFolder, const char* png, const std::string& preferences)
{
    Audio::Plugin::CChorusEditorConnections connected(dataFolder, preferences.c_str());
    Audio::Plugin::CAudioPluginSkinGUI editor;
    editor.SetConnections(&connected.connections);

    NSApplicationLoad();
    id window = kInitWindow(GUI::OSX::kAlloc(reinterpret_cast<id>(NSWindowClass())), NSMakeRect(0, 0, 800, 600),
                            NSWindowStyleMaskTitled, 2, YES);
    kSetReleasedWhenClosed(window, NO);
    editor.OpenInView(GUI::OSX::kContentView(window));
    editor.SetVisible(true);
    // The texts follow their parameters through the skin's timers: let them tick.
    for (int i = 0; i < 20; ++i)
    {
        editor.OnIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int status = 0;
    for (const Script::AlertRequest& alert : Script::AlertsShown())
    {
        std::fprintf(stderr, "%s: %s\n", alert.message.c_str(), alert.informative.c_str());
        status = 1;
    }
    if (!editor.GetSkinWindow().IsLoaded())
        status = 1;
    int32_t width = 0;
    int32_t height = 0;
    editor.GetSize(width, height);
    kSetContentSize(window, NSMakeSize(width, height));
    editor.SetBounds(0, 0, width, height);
    if (status == 0 && !Testing::WriteWindowPNG(window, png))
        status = 1;
    editor.Close();
    GUI::OSX::kClose(window);
    GUI::OSX::kRelease(window);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: editor-shot DATA_FOLDER PNG\n");
        return 2;
    }
    Script::SetScriptOnly(true);
    char preferences[] = "/tmp/editor-shot-XXXXXX";
    if (mkdtemp(preferences) == nullptr)
    {
        std::perror("editor-shot");
        return 1;
    }
    const int status = Shoot(argv[1], argv[2], preferences);
    std::error_code ignored;
    std::filesystem::remove_all(preferences, ignored);
    return status;
}
