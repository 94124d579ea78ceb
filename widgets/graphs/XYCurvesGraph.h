#pragma once

#include "graphics/elements/2DGraphics.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/graphs/GraphSupport.h"

namespace Orvik::DataModel::GUIWidgets
{

// A parametric curve from two curves: for t from 0 to 1 the x curve's value gives the column and the y
// curve's value the row (position 0 at the bottom), drawn as dots or as a line through a fixed number of
// samples. Values outside the visible range map outside the graphics and are cut by the surface. Borrows
// both viewers, which must outlive it. User-interface thread only.
class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Stored as int; the underlying type is fixed, so that any stored int is a value of the enumeration.
    enum EGraphStyle : int
    {
        kDots = 0,
        kCurve = 1,
    };

    // A drawing takes at most this many samples, whatever the positions count.
    static constexpr int kMaxSamples = 65536;

    CXYCurvesGraphics(Controls::ICurveViewer& xViewer, Controls::ICurveViewer& yViewer);
    ~CXYCurvesGraphics() override;

    void SetColor(const Graphics::CRGBColor& color);
    void SetPenStyle(int penStyle);
    void SetGraphStyle(int graphStyle);
    int GetGraphStyle() const { return m_graphStyle; }
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const { return m_antiAlias; }
    // The number of samples of t; any value is stored.
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positionsCount; }

    float GetXExtraPixels() const { return ExtraPixels(m_xViewer.GetYConfig(), GetSize().width); }
    float GetYExtraPixels() const { return ExtraPixels(m_yViewer.GetYConfig(), GetSize().height); }
    // Fired when the size or the zoom of any axis of either viewer changes.
    Core::IEventProvider* GetChangedEvent() { return &m_changed; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return true; }

private:
    void Redraw() { FireRedraw(); }

    Controls::ICurveViewer& m_xViewer;
    Controls::ICurveViewer& m_yViewer;
    Graphics::CRGBColor m_color;
    int m_penStyle = 0;
    int m_graphStyle = kDots;
    CExtraPixelsEvent m_changed;
    bool m_antiAlias = false;
    int m_positionsCount = 1024;
    Core::TCommand<CXYCurvesGraphics> m_redraw{this, &CXYCurvesGraphics::Redraw};
    // Declared last, so the registrations go first.
    CGraphListeners m_listeners;
};

// The skin's XY curves graph: a mouse-insensitive light widget owning one viewer per curve.
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer(Controls::IConstCurveObject& xCurve, Controls::IConstCurveObject& yCurve);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    Controls::CCurveViewer& GetXViewer() { return m_xViewer; }
    Controls::CCurveViewer& GetYViewer() { return m_yViewer; }
    CXYCurvesGraphics& GetCurvesGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_xViewer;
    Controls::CCurveViewer m_yViewer;
    CXYCurvesGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
