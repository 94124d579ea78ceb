#pragma once

#include "graphics/bitmaps/Bitmap.h"
#include "graphics/colors/HSVColorGradient.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/GraphSupport.h"
#include "widgets/parameters/SurfaceViewer.h"

#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

// A surface shown flat: x to the right, y upwards, each pixel coloured by the surface's level on a gradient
// from the low colour (level position 0) to the high colour (1). The levels are sampled into a bitmap at
// the sample rate per pixel, or at the steps of a stepped axis, and stretched over the graphics; the bitmap
// only grows and is reused by every drawing. New colours and sample rates show at the next drawing; a
// change of the surface or an axis redraws. Borrows the viewer, which must outlive it. User-interface
// thread only.
class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    // Samples along each axis are limited to this many.
    static constexpr int32_t kMaxSamples = 4096;

    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    ~CGUISurfaceColorMapDrawer() override;

    void SetLowColor(const Graphics::CRGBColor& color);
    void SetHighColor(const Graphics::CRGBColor& color);
    // Samples per pixel along an axis without steps; a rate that is not finite counts as 1.
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_sampleRate; }
    // Kept for the skin's property only: the drawing is the same either way.
    void SetAntiAlias(bool antiAlias);
    bool GetAntiAlias() const { return m_antiAlias; }

    float GetXExtraPixels() const { return ExtraPixels(m_viewer.GetXConfig(), GetSize().width); }
    float GetYExtraPixels() const { return ExtraPixels(m_viewer.GetYConfig(), GetSize().height); }
    // Fired when the size or the zoom of an axis changes.
    Core::IEventProvider* GetChangedEvent() { return &m_changed; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return false; }

    // The sampled picture, for tests.
    const Graphics::CDIBBitmap& GetBitmap() const { return m_bitmap; }

private:
    // The samples along an axis of that length.
    int32_t SampleCount(const Controls::IParamViewerConfig& axis, int32_t length) const;
    void Redraw() { FireRedraw(); }

    Controls::ISurfaceViewer& m_viewer;
    Graphics::CRGBColor m_lowColor{0, 0, 0};
    Graphics::CRGBColor m_highColor{255, 255, 255};
    CExtraPixelsEvent m_changed;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    Graphics::CDIBBitmap m_bitmap{Core::C2DSize(0, 0), 32};
    Core::TCommand<CGUISurfaceColorMapDrawer> m_redraw{this, &CGUISurfaceColorMapDrawer::Redraw};
    Graphics::CHSVColorGradient m_gradient;
    // The axis values of the columns and rows being sampled; they only grow, like the bitmap.
    std::vector<float> m_xValues;
    std::vector<float> m_yValues;
    // Declared last, so the registrations go first.
    CGraphListeners m_listeners;
};

// The skin's surface colour map: a mouse-insensitive light widget owning its surface viewer, which the skin
// builder configures and connects to the real surface.
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    explicit CGUISurfaceColorMap(Controls::IConstSurfaceObject& surface);
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_drawer; }
    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }
    CGUISurfaceColorMapDrawer& GetDrawer() { return m_drawer; }

private:
    Controls::CSurfaceViewer m_viewer;
    CGUISurfaceColorMapDrawer m_drawer;
};

} // namespace Orvik::DataModel::GUIWidgets
