#pragma once

#include "graphics/colors/HSVColorGradient.h"
#include "graphics/surfaces/RGBColor.h"
#include "gui/opengl/3DObject.h"
#include "widgets/graphs/GraphSupport.h"
#include "widgets/parameters/SurfaceViewer.h"

#include <array>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

// How a 3D surface draws its quads.
enum E3DDrawStyle : int
{
    k3DDrawPoints = 0,
    k3DDrawWireframe = 1,
    k3DDrawSolid = 2,
};

// A model surface (a function of two variables) in a 3D view: a mesh of quads over the x and y axis
// positions whose height is the level (the z position of the surface's value) and whose vertex colours run
// from the low colour at level 0 to the high colour at level 1 through an HSV gradient, the colour scale's.
// Levels outside 0..1 keep their height and take the end colour. A change of the surface or of an axis
// redraws the view. Borrows the surface (see CSurfaceViewer); user-interface thread, drawing with the 3D
// viewer's context current.
class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    explicit C3DColorSurface(Controls::IConstSurfaceObject& surface);
    ~C3DColorSurface() override;

    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }

    void SetLowColor(const Graphics::CRGBColor& color);
    void SetHighColor(const Graphics::CRGBColor& color);
    // Any value other than points and wireframe draws solid quads.
    void SetDrawStyle(E3DDrawStyle style);
    E3DDrawStyle GetDrawStyle() const { return m_drawStyle; }

    void DrawObject() override;

private:
    using CColor = std::array<float, 3>;

    // The level at the positions and its colour.
    float Level(float x, float y, CColor& color) const;

    Controls::CSurfaceViewer m_viewer;
    Graphics::CRGBColor m_lowColor{0, 0, 0};
    Graphics::CRGBColor m_highColor{255, 255, 255};
    E3DDrawStyle m_drawStyle = k3DDrawSolid;
    Graphics::CHSVColorGradient m_gradient;
    // The previous column of samples while drawing.
    std::vector<float> m_levels;
    std::vector<CColor> m_colors;
    CGraphListeners m_listeners;
};

} // namespace Orvik::DataModel::GUIWidgets
