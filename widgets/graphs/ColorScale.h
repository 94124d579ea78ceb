#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/colors/HSVColorGradient.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/GraphSupport.h"

namespace Orvik::DataModel::GUIWidgets
{

// The legend of a colour map: a strip showing, along one axis, the gradient colour of each value from the
// axis minimum (low colour) to its maximum (high colour). Colours come from values, so the axis's scale,
// response curve, reverse, zoom and offset show. A continuous axis gets one colour per pixel of the length,
// a stepped one an equal band per visible step; an axis of one step draws nothing. The strip is opaque.
// Borrows the axis, which must outlive it. User-interface thread only.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    // No more colours than this are computed; a longer strip stretches them.
    static constexpr int32_t kMaxColors = 4096;

    explicit CColorScaleGraphics(Controls::IParamViewerConfig& config);
    ~CColorScaleGraphics() override;

    // Each redraws, also for the current colour.
    void SetLowColor(const Graphics::CRGBColor& color);
    void SetHighColor(const Graphics::CRGBColor& color);
    // 0 horizontal (minimum at the left), anything else vertical (minimum at the bottom).
    void SetOrientation(int orientation);

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return false; }

private:
    void Redraw() { FireRedraw(); }

    Core::TCommand<CColorScaleGraphics> m_redraw{this, &CColorScaleGraphics::Redraw};
    int m_orientation = 0;
    Controls::IParamViewerConfig& m_config;
    Graphics::CHSVColorGradient m_gradient;
    Graphics::CDIBBitmap m_strip{Core::C2DSize(0, 0), 32};
    // Declared last, so the registration goes first.
    CGraphListeners m_listeners;
};

// The skin's colour scale over a parameter description: a mouse-insensitive light widget owning its axis.
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    explicit CGUIColorScaleViewer(Objects::IConstParamInfo& info);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CColorScaleGraphics& GetScaleGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_config;
    CColorScaleGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
