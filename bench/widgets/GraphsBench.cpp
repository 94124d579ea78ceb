// A full redraw of two graphs into a 32-bit bitmap through the software surface: a curve graph of 1000
// samples (two periods of a sine over a 1000 x 300 graph, one sample per pixel, with and without
// anti-aliasing) and a surface colour map sampled at 256 x 256 (z = x + y on a 256 x 256 map). Each should
// stay under 2 ms.
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureSurface.h"
#include "graphics/bitmaps/Bitmap.h"
#include "graphics/surfaces/DrawSurface.h"
#include "math/functions/FunctionsLibrary.h"
#include "tests/graphics/elements/RecordingSurface.h"
#include "widgets/graphs/CurveGraph.h"
#include "widgets/graphs/SurfaceColorMap.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Orvik;
using namespace Orvik::DataModel;

namespace
{

Objects::CParamInfo Axis(float min, float max)
{
    return Objects::CParamInfo(Objects::kParamTypeFloat, "axis", "", "", nullptr, min, max, 0.0f);
}

void CurveGraph1000(benchmark::State& state)
{
    Objects::CCaptureCurve curve;
    // Two periods of the sine across the x axis.
    curve.SetXInfo(Axis(0, 12.566371f));
    curve.SetYInfo(Axis(-1, 1));
    curve.SetValue(Math::TFunction<&Math::FunctionsLibrary::Sin>());
    GUIWidgets::CGUICurveViewer widget(curve);
    GUIWidgets::CCurveGraphics& graphics = widget.GetCurveGraphics();
    graphics.SetSize(Core::C2DSize(1000, 300));
    graphics.SetAntiAlias(state.range(0) != 0);
    Graphics::CDIBBitmap bitmap(Core::C2DSize(1000, 300), 32);
    const std::unique_ptr<Graphics::IDrawSurface> surface{bitmap.CreateDrawSurface()};
    for (auto _ : state)
    {
        bitmap.Clear();
        graphics.Draw(*surface, nullptr);
        benchmark::DoNotOptimize(bitmap.GetDataConst());
    }
    state.SetLabel(state.range(0) != 0 ? "anti-aliased" : "integer");
}
BENCHMARK(CurveGraph1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void SurfaceColorMap256(benchmark::State& state)
{
    Objects::CCaptureSurface surface;
    surface.SetValue(Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>());
    surface.SetXInfo(Axis(0, 1));
    surface.SetYInfo(Axis(0, 1));
    surface.SetZInfo(Axis(0, 2));
    GUIWidgets::CGUISurfaceColorMap widget(surface);
    GUIWidgets::CGUISurfaceColorMapDrawer& drawer = widget.GetDrawer();
    drawer.SetSize(Core::C2DSize(256, 256));
    drawer.SetLowColor(Graphics::CRGBColor(0, 0, 255));
    drawer.SetHighColor(Graphics::CRGBColor(255, 0, 0));
    Graphics::CDIBBitmap bitmap(Core::C2DSize(256, 256), 32);
    const std::unique_ptr<Graphics::IDrawSurface> target{bitmap.CreateDrawSurface()};
    // Argument 1 draws on a surface that only records the call: the sampling alone, without the copy and
    // stretch of the picture onto the target.
    Graphics::Testing::CRecordingSurface recorder;
    for (auto _ : state)
    {
        if (state.range(0) != 0)
        {
            recorder.calls.clear();
            drawer.Draw(recorder, nullptr);
        }
        else
        {
            drawer.Draw(*target, nullptr);
        }
        benchmark::DoNotOptimize(bitmap.GetDataConst());
    }
    state.SetLabel(state.range(0) != 0 ? "sampling only" : "sampled and drawn");
}
BENCHMARK(SurfaceColorMap256)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
