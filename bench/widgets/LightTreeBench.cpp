// Building a tree of light widgets under a shown host, laying every widget out (shown, placed, sized) as the
// skin builder does, painting the tree once and destroying it once detached: a chain nested the given depth,
// and as many widgets side by side under one parent. Both are linear in the widgets, so the time per widget
// stays the same as the argument grows.
#include "graphics/bitmaps/Bitmap.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/DrawSurface.h"
#include "gui/lightwidgets/LightWidget.h"
#include "tests/gui/FakeWidget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Orvik;

namespace
{

// A transparent text-like box: draws a small mark, answers hit tests inside.
class CBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) override
    {
        surface.SetFillColor(Graphics::CRGBColor(10, 20, 30));
        surface.FillRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), Core::C2DSize(1, 1)));
    }
    bool HitTest(const Core::C2DPoint& p) override
    {
        return p.x >= 0 && p.y >= 0 && p.x < GetSize().width && p.y < GetSize().height;
    }
    bool HasTransparency() override { return true; }
};

class CBox : public GUI::CLightWidget
{
public:
    CBox() { ConnectGraphics(); }
    ~CBox() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &graphics; }
    CBoxGraphics graphics;
};

// Lays out and paints the tree under root, then destroys it.
void LayOutPaintAndDestroy(benchmark::State& state, std::unique_ptr<CBox>& root,
                           const std::vector<GUI::ILightWidget*>& widgets, bool nested)
{
    int index = 0;
    for (GUI::ILightWidget* widget : widgets)
    {
        widget->Show(false);
        widget->Show(true);
        widget->SetSize(nested ? Core::C2DSize(400, 300) : Core::C2DSize(8, 8));
        widget->SetPosition(nested ? Core::C2DPoint(index > 0 ? 1 : 0, 0)
                                   : Core::C2DPoint((index % 50) * 8, (index / 50) * 8));
        ++index;
    }
    Graphics::CDIBBitmap bitmap(Core::C2DSize(400, 300), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
    if (!surface)
    {
        state.SkipWithError("no draw surface");
        return;
    }
    root->GetRecursiveGraphics()->Draw(*surface, nullptr);
    // Taken from its host first, as an adapter that does not own its root does when it goes.
    root->SetHostWidget(nullptr, nullptr);
    root.reset();
}

void DeepLightTree(benchmark::State& state)
{
    GUI::Testing::CFakeWidget host(Core::C2DSize(400, 300), 0);
    for (auto _ : state)
    {
        auto root = std::make_unique<CBox>();
        root->SetHostWidget(&host, nullptr);
        std::vector<GUI::ILightWidget*> widgets{root.get()};
        GUI::ILightWidget* parent = root.get();
        for (int64_t level = 1; level < state.range(0); ++level)
        {
            auto* child = new CBox;
            parent->AddChild(child, true);
            widgets.push_back(child);
            parent = child;
        }
        LayOutPaintAndDestroy(state, root, widgets, true);
        host.invalidated.clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DeepLightTree)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void WideLightTree(benchmark::State& state)
{
    GUI::Testing::CFakeWidget host(Core::C2DSize(400, 300), 0);
    for (auto _ : state)
    {
        auto root = std::make_unique<CBox>();
        root->SetHostWidget(&host, nullptr);
        root->SetSize(Core::C2DSize(400, 300));
        std::vector<GUI::ILightWidget*> widgets;
        for (int64_t index = 0; index < state.range(0); ++index)
        {
            auto* child = new CBox;
            root->AddChild(child, true);
            widgets.push_back(child);
        }
        LayOutPaintAndDestroy(state, root, widgets, false);
        host.invalidated.clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WideLightTree)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
