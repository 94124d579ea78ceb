/*
 * Holds an action's graphic beside the inherited name and comment, and deletes the graphic only
 * when its flag is 1.
 */
#include "datamodel/descriptions/ActionInfo.h"

namespace Orvik::DataModel::Objects
{

CActionInfo::CActionInfo(const char* name, const char* comment, const Graphics::I2DGraphics* graphics,
                         int owned)
    : CObjectInfo(name, comment), m_pGraphics(graphics), m_owned(owned)
{
}

CActionInfo::~CActionInfo()
{
    DestroyOwnedGraphics();
}

void CActionInfo::SetGraphics(const Graphics::I2DGraphics* graphics, int owned)
{
    // Skipping deletion for the same pointer keeps a graphic that is set again alive.
    if (graphics != m_pGraphics)
        DestroyOwnedGraphics();
    m_pGraphics = graphics;
    m_owned = owned;
}

void CActionInfo::DestroyOwnedGraphics()
{
    if (m_owned != 1 || m_pGraphics == nullptr)
        return;
    delete m_pGraphics;
    m_pGraphics = nullptr;
}

} // namespace Orvik::DataModel::Objects
