#pragma once

#include "gui/opengl/3DObject.h"
#include "widgets/graphs/GraphSupport.h"
#include "widgets/parameters/ParamViewerConfig.h"

namespace Orvik::DataModel::GUIWidgets
{

// The step lines of three parameter axes in a 3D view, in light grey: on the plane through the z axis's
// default position the x and y lines, through the y default the x and z lines, through the x default the y
// and z lines, each plane spanning the axes' minimum to maximum positions. A continuous axis shows ten
// intervals. A change of an axis redraws the view. Borrows the three descriptions (see
// CParamViewerConfig); user-interface thread, drawing with the 3D viewer's context current.
class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    C3DGrid(Objects::IConstParamInfo& x, Objects::IConstParamInfo& y, Objects::IConstParamInfo& z);
    ~C3DGrid() override;

    Controls::CParamViewerConfig& GetXConfig() { return m_x; }
    Controls::CParamViewerConfig& GetYConfig() { return m_y; }
    Controls::CParamViewerConfig& GetZConfig() { return m_z; }

    void DrawObject() override;

private:
    Controls::CParamViewerConfig m_x;
    Controls::CParamViewerConfig m_y;
    Controls::CParamViewerConfig m_z;
    CGraphListeners m_listeners;
};

} // namespace Orvik::DataModel::GUIWidgets
