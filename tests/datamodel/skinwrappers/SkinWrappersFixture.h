#pragma once

#include "core/log/MemMessageLog.h"
#include "datamodel/skinwrappers/PropertyExposer.h"
#include "graphics/elements/2DGraphics.h"
#include "gui/Events.h"
#include "gui/lightwidgets/LightWidget.h"
#include "gui/osx/OSXEvents.h"
#include "skin/language/model/DictionaryObject.h"
#include "skin/language/model/SkinModel.h"
#include "tests/datamodel/support/ConvertText.h"

#include <gtest/gtest.h>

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

// The pointer at a point, with or without a button down.
class CPointer : public virtual GUI::IMouseEvent
{
public:
    CPointer(int x, int y, bool buttonDown = false) : position(x, y), buttonDown(buttonDown) {}
    GUI::INativeEvent& GetNativeEvent() const override { return dummy; }
    Core::C2DPoint GetPosition() const override { return position; }
    bool IsModifierDown(int) const override { return false; }
    bool IsButtonDown(int) const override { return buttonDown; }
    bool IsAnyButtonDown() const override { return buttonDown; }
    Core::C2DPoint position;
    bool buttonDown;
    mutable GUI::Private::CDummyEvent dummy;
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

// What an exposed parameter's description should say: its name (null: the identifier), range, default and
// type, and the text it shows for one value. Unit and comment are always empty.
struct CDescriptionCase
{
    const char* id;
    const char* name;
    float min, max, defaultValue;
    int type;
    float shown;
    const char* text;
};

// Checks the description of the settable or read-only parameter registered under the case's identifier.
inline void ExpectDescription(CSkin& skin, const CDescriptionCase& c)
{
    SCOPED_TRACE(c.id);
    auto* param = skin.ConstParam(c.id);
    ASSERT_NE(param, nullptr);
    const auto& info = param->GetInfo();
    EXPECT_STREQ(info.GetName(), c.name != nullptr ? c.name : c.id);
    EXPECT_STREQ(info.GetUnit(), "");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_EQ(info.GetMin(), c.min);
    EXPECT_EQ(info.GetMax(), c.max);
    EXPECT_EQ(info.GetDefault(), c.defaultValue);
    EXPECT_EQ(info.GetType(), c.type);
    EXPECT_EQ(DataModel::Testing::ConvertText(*info.GetValueToText(), c.shown), c.text);
}

} // namespace Orvik::DataModel::SkinWrappers::Testing
