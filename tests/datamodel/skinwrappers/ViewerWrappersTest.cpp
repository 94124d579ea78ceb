/*
 * Tests exposing a parameter viewer's axis as positions count, zoom and offset, and a curve
 * viewer's orientation as a bool. An optional prefix such as "x_" picks the names and the matching
 * max-zoom attribute. A refused identifier does not stop the axis's other exposures. The tests
 * write the parameters, then compare the axis or viewer state and the notification counts.
 */
#include "datamodel/skinwrappers/ViewerWrappers.h"

#include "core/attributes/NamedAttributes.h"
#include "datamodel/capture/CaptureCurve.h"
#include "tests/datamodel/skinwrappers/SkinWrappersFixture.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::SkinWrappers
{
namespace
{

using Containers::CNamedAttributes;
using DataModel::Testing::CEventCounter;
using DataModel::Testing::ConvertText;
using Objects::CParamInfo;
using Testing::CSkin;

// A continuous axis from 0 to 1 cut into five positions that grow with the zoom.
struct CAxis
{
    CAxis()
    {
        axis.SetPositionsCount(5);
        axis.SetZoomPositions(false);
    }
    // Declared before axis so that it already exists when axis is built from it.
    CParamInfo info{Objects::kParamTypeFloat, "p", "", "", nullptr, 0.0f, 1.0f, 0.0f};
    Controls::CParamViewerConfig axis{info};
};

TEST(ViewerWrappersTest, AnAxisExposesItsCountZoomAndOffset)
{
    CAxis x, plain;
    CNamedAttributes attributes;
    // "x_max_zoom" sets the prefixed zoom's max to 8. The unreadable "lots" leaves the plain zoom
    // at a max of 10.
    attributes.SetValue("x_max_zoom", "8");
    attributes.SetValue("max_zoom", "lots");
    CSkin skin;
    // Only the prefixed names and "g.zoom" are asked for, so the plain axis registers its zoom
    // alone.
    skin.Ask({"g.x_*", "g.zoom"});
    CPropertyExposer exposer(skin.model, "g");
    ASSERT_TRUE(ExposeAxis(exposer, "x_", x.axis, attributes));
    ASSERT_TRUE(ExposeAxis(exposer, nullptr, plain.axis, attributes));
    EXPECT_FALSE(skin.Has("g.positions_count"));

    const Testing::CDescriptionCase cases[] = {
        {"g.x_positions_count", nullptr, 0, 2147483648.0f, 5, 1, 5, "5.00"},
        {"g.x_zoom", nullptr, 1, 8, 1, 2, 1, "1.00"},
        {"g.x_offset", nullptr, 0, 1, 0, 2, 0, "0.00"},
        {"g.zoom", nullptr, 1, 10, 1, 2, 1, "1.00"},
    };
    for (const Testing::CDescriptionCase& c : cases)
        Testing::ExpectDescription(skin, c);

    auto* count = skin.Param("g.x_positions_count");
    auto* zoom = skin.Param("g.x_zoom");
    auto* offset = skin.Param("g.x_offset");
    CEventCounter countChanged(count->GetValueChangedEvent());
    CEventCounter zoomChanged(zoom->GetValueChangedEvent());
    CEventCounter offsetChanged(offset->GetValueChangedEvent());

    // The count writes the base count and reads the count seen through the zoom; every write notifies.
    count->SetValue(3.9f);
    count->SetValue(3.0f);
    EXPECT_EQ(countChanged.Count(), 2);
    zoom->SetValue(4.0f);
    // With a base count of 3 and a zoom of 4, the count read through the zoom is 9.
    EXPECT_EQ(count->GetValue(), 9.0f);
    // Zoom and offset notify as the axis does: not for a value they hold already.
    zoom->SetValue(4.0f);
    // The two writes of 4.0 give a single notification.
    EXPECT_EQ(zoomChanged.Count(), 1);
    offset->SetValue(0.5f);
    offset->SetValue(0.5f);
    // Two equal offset writes and one direct change give 2 notifications, and the parameter then
    // reads the axis's 0.25.
    x.axis.SetOffset(0.25f);
    EXPECT_EQ(offsetChanged.Count(), 2);
    EXPECT_EQ(offset->GetValue(), 0.25f);
}

TEST(ViewerWrappersTest, ARefusedAxisIdentifierLeavesTheOthers)
{
    CAxis x;
    CSkin skin;
    skin.Ask({"g.*"});
    ASSERT_TRUE(skin.model.AddParam("g.zoom", new Objects::CCaptureParam(), 1, 1));
    CPropertyExposer exposer(skin.model, "g");
    // g.zoom was added first, so ExposeAxis returns false while count and offset are still
    // registered.
    EXPECT_FALSE(ExposeAxis(exposer, nullptr, x.axis, CNamedAttributes()));
    EXPECT_NE(skin.Param("g.positions_count"), nullptr);
    EXPECT_NE(skin.Param("g.offset"), nullptr);
}

TEST(ViewerWrappersTest, OrientationNotifiesEveryWrite)
{
    Objects::CCaptureCurve curve;
    Controls::CCurveViewer viewer(curve);
    CSkin skin;
    skin.Ask({"xy.x_curve.orientation"});
    CPropertyExposer exposer(skin.model, "xy");
    ASSERT_TRUE(ExposeOrientation(exposer, "x_curve.", viewer));
    auto* orientation = skin.Param("xy.x_curve.orientation");
    ASSERT_NE(orientation, nullptr);
    const auto& info = orientation->GetInfo();
    EXPECT_EQ(info.GetType(), Objects::kParamTypeBool);
    EXPECT_EQ(info.GetDefault(), 0.0f);
    // The value 1 shows as "vertical".
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 1.0f), "vertical");
    CEventCounter changed(orientation->GetValueChangedEvent());

    orientation->SetValue(1.0f);
    // The repeated 1.0 notifies again, for a count of 2.
    orientation->SetValue(1.0f);
    EXPECT_TRUE(viewer.IsVertical());
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(orientation->GetValue(), 1.0f);
}

} // namespace
} // namespace Orvik::DataModel::SkinWrappers
