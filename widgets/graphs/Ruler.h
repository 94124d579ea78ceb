#pragma once

#include "datamodel/capture/CaptureParam.h"
#include "graphics/elements/2DGraphics.h"
#include "graphics/text/TextDrawer.h"
#include "gui/lightwidgets/LightWidget.h"
#include "widgets/graphs/GraphSupport.h"
#include "widgets/parameters/ParamTextViewer.h"

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::DataModel::GUIWidgets
{

// The value labels of one axis, at the same positions as a grid's lines: from the default position outward,
// one label per visible step, along the width (horizontal) or up the height (vertical, position 0 at the
// bottom). Each label's text comes from a private parameter carrying a copy of the axis's description and
// the label's value, formatted by a parameter text viewer, so the labels follow the parameter's own
// value-to-text conversion; the skin builder sets the format through GetLabelViewer. Drawing moves the
// surface's origin and leaves it moved: the light widget restores the surface after each widget. Borrows
// the axis, which must outlive it. User-interface thread only.
class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The walks stop after this many labels in each direction.
    static constexpr int32_t kMaxLabels = 65536;

    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config);
    ~CGUIRulerGraphics() override;

    // 0 horizontal, anything else vertical.
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }
    // Pixels kept free at both ends of the axis.
    void SetMargin(int margin);
    // True: each label is centred on its step instead of starting at it.
    void SetCentered(bool centered);
    // The labels take a clone of the font.
    void SetFont(Graphics::IFont& font);
    void SetColor(const Graphics::CRGBColor& color);
    // The height becomes the height of a label, unless the label has none.
    void FitHeightToText();

    Controls::CParamTextViewer& GetLabelViewer() { return m_labelViewer; }
    Graphics::CTextDrawer& GetLabelDrawer() { return m_labelDrawer; }

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* area) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool HasTransparency() override { return true; }

private:
    struct CLayout;

    bool IsVertical() const { return m_orientation != 0; }
    // Sets the label parameter to the value at the position; the label viewer and drawer follow.
    void ShowLabel(float position);
    Core::C2DPoint PlaceOf(const CLayout& layout, float position) const;
    // Shows, places and draws the labels from the default outward in one direction (+1 or -1).
    void DrawLabels(Graphics::IDrawSurface& surface, const CLayout& layout, float direction,
                    Core::C2DPoint& origin);
    void Redraw() { FireRedraw(); }

    int m_orientation = 0;
    Controls::IParamViewerConfig& m_config;
    Objects::CCaptureParam m_label;
    int m_margin = 0;
    bool m_centered = true;
    Controls::CParamTextViewer m_labelViewer{m_label};
    Graphics::CTextDrawer m_labelDrawer{m_labelViewer};
    Core::TCommand<CGUIRulerGraphics> m_redraw{this, &CGUIRulerGraphics::Redraw};
    // Declared last, so the registration goes first.
    CGraphListeners m_listeners;
};

// The skin's ruler over a parameter description: a mouse-insensitive light widget owning its axis.
class CGUIRuler : public GUI::CLightWidget
{
public:
    explicit CGUIRuler(Objects::IConstParamInfo& info);
    ~CGUIRuler() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }
    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_config;
    CGUIRulerGraphics m_graphics;
};

} // namespace Orvik::DataModel::GUIWidgets
