// Opening the editor with the factory skin into a window until its first pixels can be read, then closing it.
#include "audio/plugin/config/AudioPluginDataPath.h"
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "tests/gui/CocoaFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

using namespace Orvik;

class CBenchPaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    CBenchPaths(const char* data, const char* preferences) { SetPaths(data, preferences); }
};

void EditorOpenToFirstPixels(benchmark::State& state)
{
    Cocoa::Script::SetScriptOnly(true);
    char preferences[] = "/tmp/orvik-bench-XXXXXX";
    if (mkdtemp(preferences) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The factory skin of the source tree stands for the data folder's.
    CBenchPaths paths(ORVIK_FACTORY_DATA_DIR, preferences);
    Audio::Plugin::CAudioPluginDefaultSettings settings(&paths);
    Audio::Plugin::CGUIConnections connections;
    connections.defaultSettings = &settings;
    connections.dataPath = &paths;
    Audio::Plugin::CAudioPluginSkinGUI editor;
    editor.SetConnections(&connections);
    using namespace GUI::OSX;
    Cocoa::id window = GUI::Testing::NewWindow(600, 300);
    for (auto _ : state)
    {
        editor.OpenInView(kContentView(window));
        benchmark::DoNotOptimize(Cocoa::Testing::WindowPixel(window, 10, 10));
        editor.Close();
    }
    kClose(window);
    kRelease(window);
}

BENCHMARK(EditorOpenToFirstPixels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
