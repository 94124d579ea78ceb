#pragma once

#include "core/log/MemMessageLog.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/lightwidgets/LightWidget.h"
#include "skin/language/model/DictionaryObject.h"
#include "skin/language/model/SkinModel.h"

#include <initializer_list>

namespace Orvik::DataModel::SkinWrappers::Testing
{

// A rectangle that is hit everywhere inside it.
class CBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint& p) override
    {
        return p.x >= 0 && p.y >= 0 && p.x < GetSize().width && p.y < GetSize().height;
    }
    bool HasTransparency() override { return false; }
};

// A light widget of a given size and position, drawing nothing.
class CBoxWidget : public GUI::CLightWidget
{
public:
    explicit CBoxWidget(Core::C2DSize size, Core::C2DPoint position = {})
    {
        box.SetSize(size);
        SetPosition(position);
        ConnectGraphics();
    }
    ~CBoxWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics* GetGraphics() override { return &box; }
    CBoxGraphics box;
};

// A skin model whose skin refers to the names given to Ask, with lookups of what was registered. A test
// declares it after the widgets and cells it exposes, so that the model and its wrappers go first, as a
// skin window clears its model before it deletes its widgets.
struct CSkin
{
    void Ask(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            model.GetExposure()->AddExposedName(name);
    }
    SkinEngine::ModelTypes::ParamCapture* Param(const char* id)
    {
        return SkinEngine::GetDictionaryObject<SkinEngine::ModelTypes::ParamCapture>(*model.GetDictionary(),
                                                                                     id, false);
    }
    SkinEngine::ModelTypes::ConstParamCapture* ConstParam(const char* id)
    {
        return SkinEngine::GetDictionaryObject<SkinEngine::ModelTypes::ConstParamCapture>(
            *model.GetDictionary(), id, false);
    }
    bool Has(const char* id) { return model.GetDictionary()->Find(id) != nullptr; }

    CoreUtilities::CMemMessageLog log;
    SkinEngine::CSkinModel model{nullptr, nullptr, &log};
};

} // namespace Orvik::DataModel::SkinWrappers::Testing
