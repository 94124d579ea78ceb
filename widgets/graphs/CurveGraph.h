#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/graphs/GraphSupport.h"

namespace Orvik::DataModel::GUIWidgets
{

// The drawing of a curve graph: the curve sampled through its viewer at pixel steps (or at the x axis's own
// steps), drawn as a line or as bars from the y axis's default position, with integer or float
// coordinates. Values outside the visible window map outside the graph and are cut by the surface. Every
// change of the curve, an axis or the orientation redraws the whole graph. Borrows the viewer, which must
// outlive it. User-interface thread only.
class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle
    {
        kCurve = 0,
        kBars = 1,
    };

    // At most this many samples are taken per drawing, whatever the sample rate or the axis's steps; more
    // are spread out to cover the same stretch of the curve.
    static constexpr int32_t kMaxSamples = 65536;

    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    ~CCurveGraphics() override;

    void SetColor(const Graphics::CRGBColor& color);
    void SetPenStyle(int penStyle);
    void SetGraphStyle(int graphStyle);
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    // Samples per pixel along a continuous x axis.
    void SetSampleRate(float sampleRate);

    float GetXExtraPixels() const { return ExtraPixels(m_viewer.GetXConfig(), GetSize().width); }
    float GetYExtraPixels() const { return ExtraPixels(m_viewer.GetYConfig(), GetSize().height); }
    // Fired when the size or the zoom of either axis changes.
    Core::IEventProvider* GetExtraPixelsChangedEvent() { return &m_extraPixelsChanged; }

    // The whole graph is drawn whatever the area.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    // Near the line (two pixels above, one below), or inside a bar; false on a graph one pixel wide or high.
    bool HitTest(const Core::C2DPoint& point) override;
    bool HasTransparency() override { return true; }

private:
    struct CSampling;

    bool PrepareSampling(CSampling& sampling) const;
    float Evaluate(float position) const { return m_viewer.EvaluateAtPosition(false, position); }
    void DrawCurve(Graphics::IDrawSurface& surface, const CSampling& sampling);
    void DrawBars(Graphics::IDrawSurface& surface, const CSampling& sampling);
    void DrawCurveF(Graphics::IDrawSurface& surface, const CSampling& sampling);
    void DrawBarsF(Graphics::IDrawSurface& surface, const CSampling& sampling);
    void Redraw() { FireRedraw(); }

    Controls::ICurveViewer& m_viewer;
    Graphics::CRGBColor m_color;
    int m_penStyle = 0;
    int m_graphStyle = kCurve;
    CExtraPixelsEvent m_extraPixelsChanged;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    Core::TCommand<CCurveGraphics> m_redraw{this, &CCurveGraphics::Redraw};
    // Declared last, so the registrations go first.
    CGraphListeners m_listeners;
};

// The skin's curve graph: a mouse-insensitive light widget showing one curve through its own viewer, which
// the skin builder configures and connects to the real curve.
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveViewer(Controls::IConstCurveObject& curve);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CCurveGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
