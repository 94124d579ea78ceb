/*
 * Tests the exposures of a 3D OpenGL view (axis ratios, six viewpoint transforms and read-only GL
 * texts), of 3D objects (visibility and opacity), of a colour surface's draw style and of curves'
 * positions count. Each test asks for names and exposes the widget under a short name. It then
 * compares descriptions through ExpectDescription and drives the registered parameters, checking
 * widget state, notification counts and capture events. Values set on a widget before exposure
 * come back as the parameters' defaults.
 */
#include "datamodel/skinwrappers/View3DWrappers.h"

#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureSurface.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using DataModel::Testing::CEventCounter;
using Testing::CDescriptionCase;
using Testing::CSkin;

// Every exposure of a view, in the order a 3D view element makes them.
bool ExposeView(CPropertyExposer& exposer, GUI::OpenGL::COpenGLWidget& view)
{
    // Each exposure runs before the results are combined, so one failing exposure does not skip
    // the later ones, as a chained && would.
    const bool scale = ExposeViewScale(exposer, view);
    const bool viewpoint = ExposeViewpoint(exposer, view);
    const bool texts = ExposeGLTexts(exposer, view);
    return scale && viewpoint && texts;
}

// Index 3 is "v.transform.tx", which the gesture test also drives directly.
constexpr const char* kTransforms[] = {"v.transform.rx", "v.transform.ry", "v.transform.rz",
                                       "v.transform.tx", "v.transform.ty", "v.transform.tz"};

TEST(View3DWrappersTest, TheViewExposesItsScaleAndViewpoint)
{
    GUI::OpenGL::COpenGLWidget view;
    // These settings become defaults: ry 30, tz -2 and x_ratio 0.5. The ry default is checked
    // separately with a tolerance.
    view.SetRotationY(30.0f);
    view.SetTranslationZ(-2.0f);
    view.SetXRatio(0.5f);
    CSkin skin;
    // The wildcard asks for every name under "v".
    skin.Ask({"v.*"});
    CPropertyExposer exposer(skin.model, "v");
    ASSERT_TRUE(ExposeView(exposer, view));
    const CDescriptionCase cases[] = {
        {"v.x_ratio", nullptr, 0, 1, 0.5f, 2, 0.5f, "0.50"},
        {"v.y_ratio", nullptr, 0, 1, 1, 2, 1, "1.00"},
        {"v.z_ratio", nullptr, 0, 1, 1, 2, 1, "1.00"},
        {"v.transform.rx", nullptr, -180, 180, 0, 2, 0, "0.00"},
        {"v.transform.rz", nullptr, -180, 180, 0, 2, 0, "0.00"},
        {"v.transform.tx", nullptr, -10, 10, 0, 2, 0, "0.00"},
        {"v.transform.ty", nullptr, -10, 10, 0, 2, 0, "0.00"},
        {"v.transform.tz", nullptr, -20, 0, -2, 2, -2, "-2.00"},
    };
    for (const CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);
    EXPECT_NEAR(skin.Param("v.transform.ry")->GetInfo().GetDefault(), 30.0f, 1e-4f);

    // The viewpoint notifies as the view does; the scale after every write of its own.
    auto* rx = skin.Param("v.transform.rx");
    auto* ratio = skin.Param("v.x_ratio");
    CEventCounter rxChanged(rx->GetValueChangedEvent());
    CEventCounter ratioChanged(ratio->GetValueChangedEvent());
    // Three changes give two notifications: the first write of 90 and the direct change to 45,
    // while the repeated 90 changes nothing in the view.
    rx->SetValue(90.0f);
    rx->SetValue(90.0f);
    EXPECT_NEAR(view.GetRotationX(), 90.0f, 1e-4f);
    EXPECT_NEAR(rx->GetValue(), 90.0f, 1e-4f);
    view.SetRotationX(45.0f);
    EXPECT_EQ(rxChanged.Count(), 2);
    // 2.0 lies above the described max of 1 yet reaches the view unchanged, and both equal writes
    // notify.
    ratio->SetValue(2.0f);
    ratio->SetValue(2.0f);
    EXPECT_EQ(view.GetXRatio(), 2.0f);
    EXPECT_EQ(ratioChanged.Count(), 2);
}

TEST(View3DWrappersTest, TheViewsGestureBracketsEveryTransform)
{
    GUI::OpenGL::COpenGLWidget view;
    CSkin skin;
    skin.Ask({"v.*"});
    CPropertyExposer exposer(skin.model, "v");
    ASSERT_TRUE(ExposeView(exposer, view));
    std::vector<std::unique_ptr<CEventCounter>> begins, ends;
    for (const char* id : kTransforms)
    {
        auto* transform = skin.Param(id);
        // Runs inside each begin event, checking that the transform already reports capturing when
        // listeners hear of it.
        begins.push_back(std::make_unique<CEventCounter>(transform->GetBeginCaptureEvent(), [transform]
                                                         { EXPECT_TRUE(transform->IsCapturing()); }));
        ends.push_back(std::make_unique<CEventCounter>(transform->GetEndCaptureEvent()));
    }
    CEventCounter ratioBegins(skin.Param("v.x_ratio")->GetBeginCaptureEvent());

    // A right-button press on the view brackets every transform with one begin and one end, leaves
    // none of them capturing, and raises no begin on x_ratio.
    view.GetMouseTarget().OnRightButtonDown(Testing::CPointer(10, 10, true));
    for (size_t i = 0; i < begins.size(); ++i)
    {
        EXPECT_EQ(begins[i]->Count(), 1) << kTransforms[i];
        EXPECT_EQ(ends[i]->Count(), 1) << kTransforms[i];
        EXPECT_FALSE(skin.Param(kTransforms[i])->IsCapturing());
    }
    EXPECT_EQ(ratioBegins.Count(), 0);

    // A gesture begun through a transform is the wrapper's own: the view is not told.
    skin.Param("v.transform.tx")->BeginCapture();
    EXPECT_TRUE(skin.Param("v.transform.tx")->IsCapturing());
    EXPECT_FALSE(view.GetViewpointCapture()->IsCapturing());
    // begins[3] belongs to tx: one begin came from the press and one from this call.
    EXPECT_EQ(begins[3]->Count(), 2);
}

TEST(View3DWrappersTest, TheOpenGLTextsAreReadOnlyTextsWithTheirDescription)
{
    GUI::OpenGL::COpenGLWidget view;
    CSkin skin;
    // A text is made only when asked for by its own name.
    skin.Ask({"v.vendor", "v.version.info"});
    CPropertyExposer exposer(skin.model, "v");
    ASSERT_TRUE(ExposeView(exposer, view));
    auto* vendor = SkinEngine::GetDictionaryObject<SkinEngine::ModelTypes::ConstStringCapture>(
        *skin.model.GetDictionary(), "v.vendor", false);
    ASSERT_NE(vendor, nullptr);
    // "v.version.info" is a different name, so "v.version" stays unregistered.
    EXPECT_FALSE(skin.Has("v.version"));
    EXPECT_FALSE(skin.Has("v.renderer"));
    // The vendor text is registered only as a read-only string, so the settable lookup finds
    // nothing.
    EXPECT_EQ(SkinEngine::GetDictionaryObject<SkinEngine::ModelTypes::StringCapture>(
                  *skin.model.GetDictionary(), "v.vendor", false),
              nullptr);
    EXPECT_STREQ(vendor->GetInfo().GetName(), "v.vendor");
    EXPECT_STREQ(vendor->GetInfo().GetComment(), "");
    EXPECT_STREQ(vendor->GetInfo().GetDefault(), "");
    // No context was made: the view has no texts yet.
    EXPECT_STREQ(vendor->GetValue(), view.GetGLVendor().GetText());
    // Once the model disconnects its objects, the text reads empty.
    skin.model.DisconnectObjects();
    EXPECT_STREQ(vendor->GetValue(), "");
}

TEST(View3DWrappersTest, A3DObjectShowsAndFades)
{
    GUI::OpenGL::C3DCompositeObject surface;
    surface.SetOpacity(0.5f);
    CSkin skin;
    skin.Ask({"s.*"});
    // The opacity is taken already: the visibility is exposed all the same.
    ASSERT_TRUE(skin.model.AddParam("s.opacity", new Objects::CCaptureParam(), 1, 1));
    CPropertyExposer exposer(skin.model, "s");
    EXPECT_FALSE(Expose3DObject(exposer, surface));
    // Visibility is a bool (type 0) over 0..1 that defaults to 1 for a visible object, and 0 shows
    // as "false".
    Testing::ExpectDescription(skin, {"s.visible", nullptr, 0, 1, 1, 0, 0, "false"});
    auto* visible = skin.Param("s.visible");
    CEventCounter changed(visible->GetValueChangedEvent());
    // Both writes of 0 notify, the second one even though the object is already hidden.
    visible->SetValue(0.0f);
    visible->SetValue(0.0f);
    EXPECT_FALSE(surface.IsVisible());
    EXPECT_EQ(changed.Count(), 2);

    GUI::OpenGL::C3DCompositeObject grid;
    grid.SetOpacity(0.5f);
    CSkin other;
    other.Ask({"g.opacity"});
    CPropertyExposer gridExposer(other.model, "g");
    EXPECT_TRUE(Expose3DObject(gridExposer, grid));
    // The opacity set before exposure, 0.5, becomes both the default and the value shown.
    Testing::ExpectDescription(other, {"g.opacity", nullptr, 0, 1, 0.5f, 2, 0.5f, "0.50"});
    other.Param("g.opacity")->SetValue(0.25f);
    EXPECT_EQ(grid.GetOpacity(), 0.25f);
}

TEST(View3DWrappersTest, TheSurfacesDrawStyleListsOnlyWireframeAndSolid)
{
    Objects::CCaptureSurface data;
    GUIWidgets::C3DColorSurface surface(data);
    CSkin skin;
    skin.Ask({"s.draw_style"});
    CPropertyExposer exposer(skin.model, "s");
    ASSERT_TRUE(ExposeDrawStyle(exposer, surface));
    // The range is 1..2 (wireframe, solid), and the default 2 is the style this surface had when
    // exposed.
    Testing::ExpectDescription(skin, {"s.draw_style", nullptr, 1, 2, 2, 1, 1, "wireframe"});
    auto* style = skin.Param("s.draw_style");
    CEventCounter changed(style->GetValueChangedEvent());
    const struct
    {
        float written;
        GUIWidgets::E3DDrawStyle drawn;
        const char* shown;
    } cases[] = {
        {1.9f, GUIWidgets::k3DDrawWireframe, "wireframe"},
        {2.0f, GUIWidgets::k3DDrawSolid, "solid"},
        // Points stay reachable although the list starts at wireframe.
        {0.0f, GUIWidgets::k3DDrawPoints, "Out Of Bounds"},
    };
    // 1.9 truncates to wireframe. 0 reaches points even though it is below the min, and it shows
    // "Out Of Bounds" because no list entry answers to it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.written);
        style->SetValue(c.written);
        EXPECT_EQ(surface.GetDrawStyle(), c.drawn);
        EXPECT_EQ(style->GetValue(), static_cast<float>(c.drawn));
        EXPECT_EQ(DataModel::Testing::ConvertText(*style->GetInfo().GetValueToText(), style->GetValue()),
                  c.shown);
    }
    // A repeated 0 still notifies: the three table writes plus this one make 4.
    style->SetValue(0.0f);
    EXPECT_EQ(changed.Count(), 4);

    // A surface drawn as points records a default outside the range.
    GUIWidgets::C3DColorSurface points(data);
    points.SetDrawStyle(GUIWidgets::k3DDrawPoints);
    CSkin other;
    other.Ask({"p.draw_style"});
    CPropertyExposer pointsExposer(other.model, "p");
    ASSERT_TRUE(ExposeDrawStyle(pointsExposer, points));
    // The points default of 0 also shows as "Out Of Bounds".
    Testing::ExpectDescription(other, {"p.draw_style", nullptr, 1, 2, 0, 1, 0, "Out Of Bounds"});
}

TEST(View3DWrappersTest, TheCurvesPositionsCountIsAWholeNumber)
{
    Objects::CCaptureCurve x;
    Objects::CCaptureCurve y;
    GUIWidgets::C3DXYZCurves curves(x, y);
    CSkin skin;
    skin.Ask({"c.positions_count"});
    CPropertyExposer exposer(skin.model, "c");
    ASSERT_TRUE(ExposePositionsCount(exposer, curves));
    // The default 1024 comes from the curves, the max is 2^31, and 60 shows with two decimals as
    // "60.00".
    Testing::ExpectDescription(skin, {"c.positions_count", nullptr, 0, 2147483648.0f, 1024, 1, 60, "60.00"});
    auto* count = skin.Param("c.positions_count");
    CEventCounter changed(count->GetValueChangedEvent());
    // 2.7 truncates to 2. Rewriting 2.0 still notifies, for a count of 2.
    count->SetValue(2.7f);
    EXPECT_EQ(curves.GetPositionsCount(), 2);
    count->SetValue(2.0f);
    EXPECT_EQ(changed.Count(), 2);
    // Beyond an int the write saturates.
    count->SetValue(5e9f);
    EXPECT_EQ(curves.GetPositionsCount(), INT32_MAX);
    // A negative write reads back unchanged as -5.
    count->SetValue(-5.0f);
    EXPECT_EQ(count->GetValue(), -5.0f);

    // Without an id nothing is exposed.
    CSkin none;
    none.Ask({".positions_count"});
    CPropertyExposer anonymous(none.model, "");
    // The call still reports success, so only the dictionary lookup shows that nothing was made.
    EXPECT_TRUE(ExposePositionsCount(anonymous, curves));
    EXPECT_FALSE(none.Has(".positions_count"));
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
