#pragma once

#include "datamodel/descriptions/ObjectInfo.h"
#include "graphics/elements/2DGraphics.h"

namespace Orvik::DataModel::Objects
{

// Read access to an action's description: besides name and comment, the graphic shown for the action.
class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // May be null; owned by the description or by whoever installed it borrowed.
    virtual const Graphics::I2DGraphics* GetGraphics() const = 0;
};

class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // Owned 1: the description deletes the graphic when it is replaced or the description dies.
    virtual void SetGraphics(const Graphics::I2DGraphics* graphics, int owned) = 0;
};

// Name, comment and a graphic of an action. Changing the graphic does not notify the change event.
class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    CActionInfo(const char* name = nullptr, const char* comment = nullptr,
                const Graphics::I2DGraphics* graphics = nullptr, int owned = 0);
    ~CActionInfo() override;

    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo&) = delete;

    const Graphics::I2DGraphics* GetGraphics() const override { return m_pGraphics; }
    // Deletes the current graphic when owned, unless it is the new one (then only the flag changes).
    void SetGraphics(const Graphics::I2DGraphics* graphics, int owned) override;

private:
    void DestroyOwnedGraphics();

    const Graphics::I2DGraphics* m_pGraphics;
    int m_owned;
};

} // namespace Orvik::DataModel::Objects
