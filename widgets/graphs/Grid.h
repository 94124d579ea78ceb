#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/graphs/GraphSupport.h"

#include <functional>

namespace Orvik::DataModel::GUIWidgets
{

// The scale lines of two axes behind a graph: for each axis an origin line at the default position, a line
// at every visible step walking outward from it, and subdivision lines between the steps towards the
// origin, each kind with its own colour and pen style. The x axis gives vertical lines, the y axis
// horizontal ones; the vertical origin line is drawn last. Borrows both axes, which must outlive it.
// User-interface thread only.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Subdivision counts above this are drawn as this many; the walks stop after this many steps.
    static constexpr int32_t kMaxSubdivisions = 4096;
    static constexpr int32_t kMaxSteps = 65536;

    CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
    ~CGridGraphics() override;

    void SetColor(const Graphics::CRGBColor& color);
    void SetOriginColor(const Graphics::CRGBColor& color);
    void SetSubdivColor(const Graphics::CRGBColor& color);
    void SetPenStyle(int penStyle);
    void SetOriginPenStyle(int penStyle);
    void SetSubdivPenStyle(int penStyle);
    void SetXSubdivCount(int count);
    void SetYSubdivCount(int count);
    void SetXAxisVisible(bool visible);
    void SetYAxisVisible(bool visible);

    float GetXExtraPixels() const { return ExtraPixels(m_x, GetSize().width); }
    float GetYExtraPixels() const { return ExtraPixels(m_y, GetSize().height); }
    // Fired when the size or either axis's zoom changes.
    Core::IEventProvider* GetExtraPixelsChangedEvent() { return &m_extraPixelsChanged; }

    // The whole grid is drawn whatever the area.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return true; }

private:
    struct CPen
    {
        Graphics::CRGBColor color;
        int style = 0;
    };
    struct CAxisWalk;

    // The step lines with their subdivisions from the default position outward, one direction (+1 or -1 in
    // position) at a time, while they lie inside the length.
    void Walk(Graphics::IDrawSurface& surface, const CAxisWalk& walk, float direction,
              const std::function<void(int32_t)>& line) const;
    // The visible positions, the length for a continuous axis.
    static float VisiblePositions(const Controls::IParamViewerConfig& axis, int32_t length);
    static void Use(Graphics::IDrawSurface& surface, const CPen& pen);
    void Redraw() { FireRedraw(); }

    Controls::IParamViewerConfig& m_x;
    Controls::IParamViewerConfig& m_y;
    bool m_xVisible = true;
    bool m_yVisible = true;
    CPen m_line;
    CPen m_origin;
    CPen m_subdiv;
    CExtraPixelsEvent m_extraPixelsChanged;
    int m_xSubdivCount = 0;
    int m_ySubdivCount = 0;
    Core::TCommand<CGridGraphics> m_redraw{this, &CGridGraphics::Redraw};
    // Declared last, so the registrations go first.
    CGraphListeners m_listeners;
};

// The skin's grid over two parameter descriptions: a mouse-insensitive light widget owning both axes.
class CGUIGrid : public GUI::CLightWidget
{
public:
    CGUIGrid(Objects::IConstParamInfo& xInfo, Objects::IConstParamInfo& yInfo);
    ~CGUIGrid() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_grid; }
    Controls::CParamViewerConfig& GetXConfig() { return m_xConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_yConfig; }
    CGridGraphics& GetGrid() { return m_grid; }

private:
    Controls::CParamViewerConfig m_xConfig;
    Controls::CParamViewerConfig m_yConfig;
    CGridGraphics m_grid;
};

// The skin's grid over a curve's axes: it follows the curve's descriptions and the axis settings given to
// its own viewer, as a curve graph configured alike does. The x axis always gives the vertical lines.
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveGridViewer(Controls::IConstCurveObject& curve);
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_grid; }
    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGridGraphics& GetGrid() { return m_grid; }

private:
    Controls::CCurveViewer m_viewer;
    CGridGraphics m_grid;
};

} // namespace Orvik::DataModel::GUIWidgets
