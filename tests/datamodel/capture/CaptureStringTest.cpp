/*
 * Checks two capture text objects and the builder that turns a semicolon-separated string into
 * value names for a parameter description. CCaptureString treats null as empty and notifies only
 * for a text that differs from the stored one. CCaptureText notifies on every set. Both keep a
 * non-nesting capture flag. CParamTextEnumValueBuilderString writes its text into the
 * description's converter, so the tests read the names back through the description's
 * GetValueToText and watch the change events of both objects.
 */
#include "datamodel/capture/CaptureString.h"
#include "datamodel/capture/CaptureText.h"
#include "datamodel/capture/ParamTextEnumValueBuilderString.h"
#include "tests/datamodel/support/ConvertText.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;
using Testing::ConvertText;

TEST(CaptureStringTest, NotifiesOnlyADifferentText)
{
    CCaptureString text;
    EXPECT_STREQ(text.GetValue(), "");
    std::string seen;
    CEventCounter changed(text.GetValueChangedEvent(), [&] { seen = text.GetValue(); });
    // Null is stored as empty, so neither call differs from the initial empty text and nothing
    // fires.
    text.SetValue(nullptr);
    text.SetValue("");
    EXPECT_EQ(changed.Count(), 0);
    text.SetValue("Warm");
    text.SetValue("Warm");
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(seen, "Warm");
    // Null after "Warm" reads back as empty, and it counts as a change.
    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    EXPECT_EQ(changed.Count(), 2);
}

TEST(CaptureStringTest, IsItsOwnDescription)
{
    CCaptureString text;
    text.SetDefault("Init");
    // The string object is its own description, so the default set on it is what GetInfo reports.
    TICaptureObject<const char*, IConstStringInfo>& object = text;
    EXPECT_STREQ(object.GetInfo().GetDefault(), "Init");
    CEventCounter begin(object.GetBeginCaptureEvent());
    CEventCounter end(object.GetEndCaptureEvent());
    object.BeginCapture();
    // The repeated begin and end calls each fire only once.
    object.BeginCapture();
    object.EndCapture();
    object.EndCapture();
    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 1);
}

TEST(CaptureTextTest, NotifiesEveryTime)
{
    CCaptureText text("abc");
    EXPECT_STREQ(text.GetValue(), "abc");
    CEventCounter changed(text.GetValueChangedEvent());
    // Both the identical text and null notify, because no comparison is made.
    text.SetValue("abc");
    text.SetValue(nullptr);
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_STREQ(text.GetValue(), "");
    // Constructing from null gives empty text.
    EXPECT_STREQ(CCaptureText(nullptr).GetValue(), "");

    CEventCounter begin(text.GetBeginCaptureEvent());
    text.BeginCapture();
    text.BeginCapture();
    EXPECT_EQ(begin.Count(), 1);
    text.EndCapture();
    EXPECT_FALSE(text.IsCapturing());
}

TEST(ParamTextEnumValueBuilderStringTest, TextBecomesTheValueNames)
{
    // This is an int parameter with range 1 to 3 and default 1, and no converter is passed.
    CParamInfo info(kParamTypeInt, "Shape", "", "", nullptr, 1, 3, 1);
    auto builder = std::make_unique<CParamTextEnumValueBuilderString>(&info);
    CEventCounter infoChanged(info.GetChangedEvent());
    std::string textSeenByInfoListener = "unset";
    CEventCounter valueChanged(builder->GetValueChangedEvent());
    // The probe is registered after infoChanged and reads the builder's text from inside the
    // description's notification. Seeing the full list there shows the builder stores its text
    // before the description notifies.
    CEventCounter probe(info.GetChangedEvent(), [&] { textSeenByInfoListener = builder->GetValue(); });

    builder->SetValue("Sine;Triangle;Square");
    // Names start at the minimum, so 1 is Sine and 3 is Square, while 0 lies before the list.
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 1), "Sine");
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 3), "Square");
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 0), "Out Of Bounds");
    EXPECT_EQ(infoChanged.Count(), 1);
    EXPECT_EQ(valueChanged.Count(), 1);
    EXPECT_EQ(textSeenByInfoListener, "Sine;Triangle;Square");

    // Setting the same text again changes neither object.
    builder->SetValue("Sine;Triangle;Square");
    EXPECT_EQ(infoChanged.Count(), 1);
    EXPECT_EQ(valueChanged.Count(), 1);

    // The description keeps its own copy when the string object goes.
    probe.Detach();
    // Both listeners are detached before the builder goes. The probe's callback dereferences the
    // builder, and valueChanged listens on the builder's own event.
    valueChanged.Detach();
    builder.reset();
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 2), "Triangle");
}

TEST(ParamTextEnumValueBuilderStringTest, FirstValueIsTheRoundedMinimum)
{
    CParamInfo info(kParamTypeInt, "Mode", "", "", nullptr, -1.6f, 3, 0);
    CParamTextEnumValueBuilderString builder(&info);
    builder.SetValue("a;b");
    // -1.6 + 0.5 truncates toward zero to -1, the first value; -1.5 + 0.5 gives -1 as well.
    EXPECT_EQ(ConvertText(*info.GetValueToText(), -1.5f), "a");
    // 0 is one above the first value -1, so it maps to the second name.
    EXPECT_EQ(ConvertText(*info.GetValueToText(), 0), "b");
}

} // namespace
} // namespace Orvik::DataModel::Objects
