// Opening the editor with the factory skin (its knobs, switches and texts bound to the chorus's nine parameters)
// into a window until its first pixels can be read, then closing it.
#include "gui/osx/CocoaMessages.h"
#include "platform/appkit/panels/ScriptedAnswers.h"
#include "platform/appkit/testing/WindowDriver.h"
#include "plugin-ui/editor/AudioPluginSkinGUI.h"
#include "tests/gui/CocoaFixtures.h"
#include "tools/editor-shot/ChorusEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

using namespace Orvik;

void EditorOpenToFirstPixels(benchmark::State& state)
{
    Cocoa::Script::SetScriptOnly(true);
    char preferences[] = "/tmp/orvik-bench-XXXXXX";
    if (mkdtemp(preferences) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The stereo plug-in's data folder as the build stages it, with the factory skin and its images.
    Audio::Plugin::CChorusEditorConnections connected(ORVIK_PLUGIN_DATA_DIR, preferences);
    Audio::Plugin::CAudioPluginSkinGUI editor;
    editor.SetConnections(&connected.connections);
    using namespace GUI::OSX;
    Cocoa::id window = GUI::Testing::NewWindow(700, 300);
    // A skin that fails to bind would be measured as a fast failure: check once before timing.
    editor.OpenInView(kContentView(window));
    const bool clean = editor.GetSkinWindow().IsLoaded() && Cocoa::Script::AlertsShown().empty();
    editor.Close();
    if (!clean)
        state.SkipWithError("the factory skin did not load cleanly");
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
