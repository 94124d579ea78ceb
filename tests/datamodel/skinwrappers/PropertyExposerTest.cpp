/*
 * Checks that CPropertyExposer registers owner values in a skin model's dictionary under the
 * exposer's name plus an optional prefix, and only for names the skin asks for. Each expose call
 * takes a description and a factory lambda that builds a wrapper around CView's getter and setter.
 * The registered parameter's info is then compared field by field with CDescriptionCase rows. The
 * second test builds the exposer on another model's exposure, so the names asked there decide what
 * lands in the exposer's own model.
 */
#include "datamodel/skinwrappers/PropertyExposer.h"

#include "datamodel/skinwrappers/WindowWrappers.h"
#include "datamodel/wrappers/CaptureValueWrapper.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/ConvertText.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::ConvertText;
using Testing::CSkin;

// An owner with a level, a style and a loaded flag, none announced.
struct CView
{
    float GetLevel() const { return level; }
    void SetLevel(float value) { level = value; }
    int GetCount() const { return count; }
    void SetCount(int value) { count = value; }
    bool IsLoaded() const { return loaded; }
    // These starting values are what the wrappers read: the table below expects both exposures of
    // count to default to its 3.
    float level = 0.5f;
    int count = 3;
    bool loaded = true;
};

// A settable wrapper that reads and writes a T on CView through a getter and setter pair;
// CLoadedWrapper takes a getter only and gives a read-only value.
template <class T>
using TViewWrapper =
    TCaptureValueWrapper<CView, Objects::IConstParamInfo, Objects::CParamInfo, T, T, Core::CEventProvider>;
using CLoadedWrapper = TConstCaptureValueWrapper<CView, Objects::IConstParamInfo, Objects::CParamInfo, bool,
                                                 Core::CEventProvider>;

TEST(PropertyExposerTest, DescriptionsTakeTheirTextsRangeDefaultAndTypeInThatOrder)
{
    CView view;
    CSkin skin;
    skin.Ask({"window.opacity", "window.loaded", "view.x_positions_count", "view.draw_style"});
    // With a null name, identifiers are registered as written, so "window.opacity" is looked up
    // whole.
    CPropertyExposer window(skin.model, nullptr);

    EXPECT_TRUE(window.ExposeParamAs("window.opacity", WindowOpacityDescription(),
                                     [&view]
                                     {
                                         return new TViewWrapper<float>(&view, &CView::GetLevel,
                                                                        &CView::SetLevel, nullptr, nullptr,
                                                                        nullptr, nullptr, nullptr);
                                     }));
    EXPECT_TRUE(window.ExposeConstParamAs(
        "window.loaded", WindowLoadedDescription(),
        [&view] { return new CLoadedWrapper(&view, &CView::IsLoaded, nullptr, nullptr, nullptr); }));

    // An integer described without list or format keeps the float description's two decimals.
    CPropertyExposer element(skin.model, "view");
    CPropertyDescription count;
    // 2147483648 is 2^31, and the count case expects exactly this max back.
    count.max = 2147483648.0f;
    count.type = Objects::kParamTypeInt;
    // The prefix "x_" and the name "positions_count" join under "view" to give
    // "view.x_positions_count", one of the asked names.
    EXPECT_TRUE(element.ExposeParam("x_", "positions_count", count,
                                    [&view]
                                    {
                                        return new TViewWrapper<int>(&view, &CView::GetCount,
                                                                     &CView::SetCount, nullptr, nullptr,
                                                                     nullptr, nullptr, nullptr);
                                    }));
    // A list may start at another value than 0.
    CPropertyDescription style;
    style.min = 1.0f;
    style.max = 2.0f;
    style.type = Objects::kParamTypeInt;
    style.valueList = "wireframe;solid";
    // With firstValue 1, the list's first entry answers to 1 and the second to 2, so the value 1
    // shown in the draw_style case reads "wireframe".
    style.firstValue = 1;
    EXPECT_TRUE(element.ExposeParam(nullptr, "draw_style", style,
                                    [&view]
                                    {
                                        return new TViewWrapper<int>(&view, &CView::GetCount,
                                                                     &CView::SetCount, nullptr, nullptr,
                                                                     nullptr, nullptr, nullptr);
                                    }));

    // Columns are identifier, name, min, max, default, type, a value to show and its text. The
    // count row shows 3 as "3.00", and draw_style defaults to 3 because it wraps the same count
    // getter.
    const Testing::CDescriptionCase cases[] = {
        {"window.opacity", "Window Opacity", 0, 1, 0.5f, 2, 0.25f, "0.25"},
        {"window.loaded", "Window Loaded", 0, 1, 0, 0, 1, "Loaded"},
        {"view.x_positions_count", nullptr, 0, 2147483648.0f, 3, 1, 3, "3.00"},
        {"view.draw_style", nullptr, 1, 2, 3, 1, 1, "wireframe"},
    };
    for (const Testing::CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);
    // 0 lies below firstValue 1, so it matches no list entry.
    EXPECT_EQ(ConvertText(*skin.ConstParam("view.draw_style")->GetInfo().GetValueToText(), 0.0f),
              "Out Of Bounds");
    // The loaded value was exposed read-only, so the settable lookup misses it, while the
    // ConstParam lookup in ExpectDescription finds it.
    EXPECT_EQ(skin.Param("window.loaded"), nullptr);
}

// A collection item registers in its own model what its enclosing skin asks for.
TEST(PropertyExposerTest, AnotherExposureMayDecideWhatIsRegistered)
{
    CView view;
    CSkin item, enclosing;
    item.Ask({"view.level"});
    enclosing.Ask({"view.count"});
    // Built on the enclosing model's exposure, so only "view.count" counts as asked, while
    // registration still goes into item's model.
    CPropertyExposer exposer(item.model, *enclosing.model.GetExposure(), "view");
    CPropertyDescription description;
    const auto wrap = [&view]
    {
        return new TViewWrapper<float>(&view, &CView::GetLevel, &CView::SetLevel, nullptr, nullptr, nullptr,
                                       nullptr, nullptr);
    };
    // Both calls return true whether or not their name gets registered, so the result alone does
    // not tell which one landed.
    EXPECT_TRUE(exposer.ExposeParam(nullptr, "level", description, wrap));
    EXPECT_TRUE(exposer.ExposeParam(nullptr, "count", description, wrap));
    EXPECT_FALSE(item.Has("view.level"));
    EXPECT_TRUE(item.Has("view.count"));
    EXPECT_FALSE(enclosing.Has("view.count"));
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
