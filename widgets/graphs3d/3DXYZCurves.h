#pragma once

#include "graphics/surfaces/RGBColor.h"
#include "gui/opengl/3DObject.h"
#include "widgets/graphs/CurveViewer.h"
#include "widgets/graphs/GraphSupport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvik::DataModel::GUIWidgets
{

// Two model curves in a 3D view: a space curve whose x and y are the y positions of the two curves sampled
// at the same running position of their x axes, and whose z is that running position; below it a
// half-transparent band down to the line where both curves take their y axes' default values. A change of
// either curve or axis redraws the view. Borrows the curves (see CCurveViewer); user-interface thread,
// drawing with the 3D viewer's context current.
class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    // Samples drawn at most, whatever the positions count.
    static constexpr int32_t kMaxSamples = 65536;

    C3DXYZCurves(Controls::IConstCurveObject& xCurve, Controls::IConstCurveObject& yCurve);
    ~C3DXYZCurves() override;

    Controls::CCurveViewer& GetXViewer() { return m_xViewer; }
    Controls::CCurveViewer& GetYViewer() { return m_yViewer; }

    void SetColor(const Graphics::CRGBColor& color);
    // The number of samples along the curves; below 2 nothing is drawn.
    void SetPositionsCount(int32_t count);
    int32_t GetPositionsCount() const { return m_positionsCount; }

    void DrawObject() override;

private:
    Controls::CCurveViewer m_xViewer;
    Controls::CCurveViewer m_yViewer;
    Graphics::CRGBColor m_color{0, 0, 0};
    int32_t m_positionsCount = 1024;
    // The samples of the last drawing.
    std::vector<std::array<float, 3>> m_samples;
    CGraphListeners m_listeners;
};

} // namespace Orvik::DataModel::GUIWidgets
