// Loading skins headless until the window shows its first pixels (parse, model, bindings, layout, native
// opening and the first paint) for a skin of 100 bound knobs, 10 rows of 10 with a text each (the factory
// skin, which needs the plug-in's objects, is measured through the editor by editor_bench); and the refusal
// of a skin of 1000 nested widgets, and the building of skins nested deep or laid out wide, alone and up to
// the first pixels; and skins made to exhaust their host, each stopped at its budget.
#include "platform/appkit/testing/WindowDriver.h"
#include "tests/skin/ui/HostileImages.h"
#include "tools/skin-dump/SkinDump.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string WriteSkin()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvik-skin-load-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(ORVIK_BENCH_DATA_DIR) + "/graphics/centre-spot-4x4.png",
                               folder / "knob.png", std::filesystem::copy_options::overwrite_existing);
    std::string skin = "<SKIN><COLUMN spacing=\"2\">";
    for (int row = 0; row < 10; ++row)
    {
        skin += "<ROW spacing=\"2\">";
        for (int column = 0; column < 10; ++column)
        {
            const std::string id = std::to_string(row * 10 + column);
            skin += "<COLUMN><IMAGE_PARAM_KNOB id=\"k" + id + "\" param_id=\"p" + id +
                    "\" image=\"knob.png\" images_count=\"2\"/><TEXT value=\"Knob " + id + "\"/></COLUMN>";
        }
        skin += "</ROW>";
    }
    skin += "</COLUMN>";
    for (int index = 0; index < 100; ++index)
        skin += "<PARAM id=\"p" + std::to_string(index) + "\" max=\"1\"/>";
    skin += "</SKIN>";
    const std::filesystem::path path = folder / "knobs.xml";
    std::ofstream(path) << skin;
    return path.string();
}

void SkinLoadToFirstPixels(benchmark::State& state)
{
    const std::string path = WriteSkin();
    for (auto _ : state)
    {
        Orvik::SkinEngine::CHeadlessSkin headless(path.c_str());
        if (!headless.IsLoaded())
        {
            state.SkipWithError("the skin did not load");
            return;
        }
        benchmark::DoNotOptimize(Cocoa::Testing::WindowPixel(headless.GetWindow(), 1, 1));
    }
}
BENCHMARK(SkinLoadToFirstPixels)->Unit(benchmark::kMillisecond);

// Widgets nested 1000 deep: refused past their depth limit, without work that grows with the square of it.
void NestedWidgetsRefused(benchmark::State& state)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "orvik-skin-load-bench" / "nested.xml";
    std::filesystem::create_directories(path.parent_path());
    std::string skin = "<SKIN>";
    for (int level = 0; level < 1000; ++level)
        skin += "<TEXT value=\"a\">";
    for (int level = 0; level < 1000; ++level)
        skin += "</TEXT>";
    std::ofstream(path) << skin << "</SKIN>";
    for (auto _ : state)
    {
        Orvik::SkinEngine::CHeadlessSkin headless(path.c_str());
        if (headless.IsLoaded())
        {
            state.SkipWithError("the nested skin loaded");
            return;
        }
    }
}
BENCHMARK(NestedWidgetsRefused)->Unit(benchmark::kMillisecond);

// Skins that build: nested to the given depth, or as many widgets side by side. Building is linear in the
// widgets either way, so the time per widget stays the same as the argument doubles.
void LoadBuiltSkin(benchmark::State& state, const char* name, const std::string& skin, bool shown = false)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "orvik-skin-load-bench" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << skin;
    for (auto _ : state)
    {
        Orvik::SkinEngine::CHeadlessSkin headless(path.c_str());
        if (!headless.IsLoaded())
        {
            state.SkipWithError("the skin did not load");
            return;
        }
        if (shown)
            benchmark::DoNotOptimize(Cocoa::Testing::WindowPixel(headless.GetWindow(), 1, 1));
    }
    state.SetComplexityN(state.range(0));
}

std::string NestedSkin(int64_t levels)
{
    std::string skin = "<SKIN>";
    for (int64_t level = 0; level < levels; ++level)
        skin += "<TEXT value=\"a\">";
    for (int64_t level = 0; level < levels; ++level)
        skin += "</TEXT>";
    return skin + "</SKIN>";
}

std::string WideSkin(int64_t widgets)
{
    std::string skin = "<SKIN>";
    for (int64_t index = 0; index < widgets; ++index)
        skin += "<TEXT value=\"a\"/>";
    return skin + "</SKIN>";
}

void NestedWidgetsBuilt(benchmark::State& state)
{
    LoadBuiltSkin(state, "nested-built.xml", NestedSkin(state.range(0)));
}
BENCHMARK(NestedWidgetsBuilt)->Arg(64)->Arg(128)->Arg(255)->Unit(benchmark::kMillisecond);

void WideWidgetsBuilt(benchmark::State& state)
{
    LoadBuiltSkin(state, "wide-built.xml", WideSkin(state.range(0)));
}
BENCHMARK(WideWidgetsBuilt)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same trees up to the window's first pixels: every widget laid out, then painted once.
void NestedWidgetsShown(benchmark::State& state)
{
    LoadBuiltSkin(state, "nested-shown.xml", NestedSkin(state.range(0)), true);
}
BENCHMARK(NestedWidgetsShown)->Arg(64)->Arg(128)->Arg(255)->Unit(benchmark::kMillisecond);

void WideWidgetsShown(benchmark::State& state)
{
    LoadBuiltSkin(state, "wide-shown.xml", WideSkin(state.range(0)), true);
}
BENCHMARK(WideWidgetsShown)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Skins made to exhaust their host, each refused (or loaded) at its budget: the time one load takes.
std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

void HostileSkin(benchmark::State& state, const char* name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvik-skin-load-bench";
    std::filesystem::create_directories(folder);
    const std::string which = name;
    std::string skin;
    if (which == "variables")
    {
        // Each variable ten times the one before.
        skin = "<SKIN><VARIABLE id=\"v0\" value=\"0123456789\"/>";
        for (int i = 1; i <= 9; ++i)
            skin += "<VARIABLE id=\"v" + std::to_string(i) + "\" value=\"" +
                    Repeat("$v" + std::to_string(i - 1) + "$", 10) + "\"/>";
        skin += "<TEXT text=\"$v9$\"/></SKIN>";
    }
    else if (which == "attribute-bytes")
        skin = "<SKIN><VARIABLE id=\"v\" value=\"" + std::string(60000, 'x') +
               "\"/><REPEAT count=\"2000\"><X a=\"$v$\"/></REPEAT></SKIN>";
    else if (which == "nested-repeats")
        skin = "<SKIN>" + Repeat("<REPEAT count=\"10\">", 9) + "<CELL/>" + Repeat("</REPEAT>", 9) + "</SKIN>";
    else if (which == "templates-of-templates")
    {
        skin = "<SKIN><TEMPLATE id=\"T0\">" + Repeat("<CELL/>", 100) + "</TEMPLATE>";
        for (int i = 1; i <= 5; ++i)
            skin += "<TEMPLATE id=\"T" + std::to_string(i) + "\">" +
                    Repeat("<T" + std::to_string(i - 1) + "/>", 10) + "</TEMPLATE>";
        skin += "<T5/></SKIN>";
    }
    else if (which == "includes")
    {
        std::ofstream(folder / "part.xml") << "<CELL>" + Repeat("<CELL/>", 1000) + "</CELL>";
        skin = "<SKIN>" + Repeat("<INCLUDE file=\"part.xml\"/>", 4000) + "</SKIN>";
    }
    else if (which == "collection-items")
        skin = "<SKIN><COLLECTION id=\"c\" count=\"1024\"><REPEAT count=\"1000\"><CELL/></REPEAT>"
               "</COLLECTION></SKIN>";
    else if (which == "empty-repeat")
        skin = "<SKIN><REPEAT count=\"2147483647\"></REPEAT><COLLECTION id=\"c\" count=\"5000\"/></SKIN>";
    else if (which == "big-images")
    {
        Orvik::SkinEngine::Testing::WriteZeroPng((folder / "big.png").string(), 8192, 8192, 2);
        skin = "<SKIN>" + Repeat("<IMAGE image=\"big.png\"/>", 4) + "</SKIN>";
    }
    const std::filesystem::path path = folder / (which + ".xml");
    std::ofstream(path) << skin;
    for (auto _ : state)
    {
        Orvik::SkinEngine::CHeadlessSkin headless(path.c_str());
        benchmark::DoNotOptimize(headless.IsLoaded());
    }
}
BENCHMARK_CAPTURE(HostileSkin, variables, "variables")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, attribute_bytes, "attribute-bytes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, nested_repeats, "nested-repeats")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, templates_of_templates, "templates-of-templates")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, includes, "includes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, collection_items, "collection-items")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, empty_repeat, "empty-repeat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileSkin, big_images, "big-images")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
