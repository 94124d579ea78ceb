/*
 * Tests the one-to-one links. The curve link gives the destination its own copy of the source
 * curve. The string link copies text. The parameter-to-string link formats the source value with
 * its unit through a converter. The parameter tests share a fixture whose source holds 250 in
 * 0..1000 ms with a whole-number converter, wired to the link in the constructor.
 */
#include "datamodel/capture/CaptureCurve.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/capture/CaptureString.h"
#include "datamodel/converters/ParamValueToText.h"
#include "datamodel/links/CaptureCurveLink.h"
#include "datamodel/links/CaptureParamToStringLink.h"
#include "datamodel/links/CaptureStringLink.h"
#include "math/functions/ConstantFunction.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"
#include "tests/datamodel/support/ParamSetup.h"

#include <gtest/gtest.h>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::SetUpParam;

TEST(CaptureCurveLinkTest, CopiesTheCurveAgainOnlyOnTheNextTransfer)
{
    CCaptureCurve source;
    CCaptureCurve destination;
    source.SetValue(Math::CConstantFunction(2.0f));
    CCaptureCurveLink link(&source, &destination);
    link.Enable(true);
    EXPECT_EQ(destination.GetValue().Evaluate(7.0f), 2.0f);
    // The different addresses show the destination holds a copy. Setting it directly to 5 sticks
    // until the next source change copies 3 across.
    EXPECT_NE(&destination.GetValue(), &source.GetValue());

    destination.SetValue(Math::CConstantFunction(5.0f));
    EXPECT_EQ(destination.GetValue().Evaluate(7.0f), 5.0f);
    source.SetValue(Math::CConstantFunction(3.0f));
    EXPECT_EQ(destination.GetValue().Evaluate(7.0f), 3.0f);
}

TEST(CaptureStringLinkTest, WritesTheTextButAnEqualTextNotifiesNothing)
{
    CCaptureString source;
    CCaptureString destination;
    source.SetValue("same");
    destination.SetValue("same");
    CEventCounter written(destination.GetValueChangedEvent());
    CCaptureStringLink link(&source, &destination);
    link.Enable(true);
    // Enabling with equal texts raises no change event. Only a different text produces one.
    EXPECT_EQ(written.Count(), 0);
    source.SetValue("other");
    EXPECT_STREQ(destination.GetValue(), "other");
    EXPECT_EQ(written.Count(), 1);
}

// A source parameter in milliseconds whose own converter prints whole numbers.
class CaptureParamToStringLinkTest : public ::testing::Test
{
protected:
    CaptureParamToStringLinkTest()
    {
        SetUpParam(source, 0.0f, 1000.0f, 250.0f);
        source.SetUnit("ms");
        source.SetValueToText(new CParamValueToText("%.0f", false, "{value}"), 1);
        // The first test shows these two calls alone, with the link still disabled, already write
        // "250 ms" into the destination.
        link.SetDestination(&destination);
        link.SetSource(&source);
    }

    CCaptureParam source;
    CCaptureString destination;
    CCaptureParamToStringLink link;
};

TEST_F(CaptureParamToStringLinkTest, ShowsTheValueWithItsUnit)
{
    // The converter rewrites the destination as soon as it learns the source's description.
    EXPECT_STREQ(destination.GetValue(), "250 ms");
    link.Enable(true);
    source.SetValue(500.0f);
    EXPECT_STREQ(destination.GetValue(), "500 ms");
}

TEST_F(CaptureParamToStringLinkTest, ConverterChangesRewriteEvenWhenDisabled)
{
    ASSERT_FALSE(link.IsEnabled());
    // The link is disabled, yet a content change rewrites the destination. The one-decimal 250.0
    // differs from the source converter's whole number.
    link.GetConverter().SetContent("{value}{unit}");
    EXPECT_STREQ(destination.GetValue(), "250.0ms");

    // With trigger-on-modify set, a content change no longer rewrites, so the previous text
    // remains.
    link.SetTriggerOnModify(true);
    link.GetConverter().SetContent("{text_value}");
    EXPECT_STREQ(destination.GetValue(), "250.0ms");
}

TEST_F(CaptureParamToStringLinkTest, WithoutSourceFallsBackToABlankDescription)
{
    link.Enable(true);
    // Removing the source keeps the last text, and later content changes leave it alone.
    // Converting directly shows the blank description yields an empty unit.
    link.SetSource(nullptr);
    EXPECT_STREQ(destination.GetValue(), "250 ms");
    link.GetConverter().SetContent("[{unit}]");
    EXPECT_STREQ(destination.GetValue(), "250 ms");
    EXPECT_EQ(Testing::ConvertText(link.GetConverter(), 1.0f), "[]");

    // Reattaching the source rewrites the destination with the new content and the "ms" unit.
    link.SetSource(&source);
    EXPECT_STREQ(destination.GetValue(), "[ms]");
}

} // namespace
} // namespace Orvik::DataModel::Objects
