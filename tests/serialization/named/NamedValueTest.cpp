/*
 * Tests the named-value wrapper and the named-pointer wrapper. Each stores a "name" string item
 * and a "value" item written according to the value's type: int, float, text, or a nested object
 * reached through a pointer. Round trips run over every stream kind in kStreams. Other tests
 * inspect a memory stream directly, or feed it hand-written partial forms through CWriteFunction,
 * to pin down what a failed read leaves behind.
 */
#include "serialization/named/NamedValue.h"

#include "tests/serialization/RoundTrip.h"
#include "tests/serialization/SampleObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Orvik::Serialization;
using namespace Orvik::Serialization::Testing;

namespace
{

// The string read hands over a new[] buffer, which unique_ptr<char[]> frees. A failed read returns
// "(missing)" and a null result returns "(null)", so both cases compare differently from real
// text.
std::string ReadText(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "(missing)";
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "(null)";
}

TEST(NamedValueTest, NamedNumbersAndTextsRoundTrip)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        // StoreAndCheck passes the stored stream to the lambda, which reads the pair back with
        // ReadObject itself.
        StoreAndCheck(kind, "pair", TSerializableNamedValue<int>("gain", 3),
                      [](const IReadDataStream& stream)
                      {
                          TSerializableNamedValue<int> read;
                          ASSERT_TRUE(stream.ReadObject("pair", read));
                          EXPECT_STREQ(read.GetName(), "gain");
                          EXPECT_EQ(read.GetValue(), 3);
                      });

        TSerializableNamedValue<float> rate;
        // -0.125 is exactly representable as a binary float, so the exact equality check below is
        // sound.
        EXPECT_TRUE(RoundTrip(kind, "pair", TSerializableNamedValue<float>("rate", -0.125f), rate));
        EXPECT_STREQ(rate.GetName(), "rate");
        EXPECT_EQ(rate.GetValue(), -0.125f);

        TSerializableNamedValue<char*> label("old", "old");
        // The text contains XML-special characters that the XML stream must escape. The name
        // literal is split before "bel" because a hex escape would otherwise absorb the following
        // "b", which is itself a hex digit.
        EXPECT_TRUE(RoundTrip(kind, "pair",
                              TSerializableNamedValue<char*>("l\xC3\xA4"
                                                             "bel",
                                                             "<a & b> \xE2\x82\xAC"),
                              label));
        EXPECT_STREQ(label.GetName(), "l\xC3\xA4"
                                      "bel");
        EXPECT_STREQ(label.GetValue(), "<a & b> \xE2\x82\xAC");

        TSerializableNamedValue<char*> empty("old", "old");
        // A default-constructed pair round-trips as an empty name and an empty value, replacing
        // the "old" texts.
        EXPECT_TRUE(RoundTrip(kind, "pair", TSerializableNamedValue<char*>(), empty));
        EXPECT_STREQ(empty.GetName(), "");
        EXPECT_STREQ(empty.GetValue(), "");
    }
}

TEST(NamedValueTest, WritesTheNameAsAStringAndTheValueByItsType)
{
    CMemDataObject stream;
    // The same memory stream is reused, so each Serialize replaces the earlier "name" and "value"
    // items.
    EXPECT_TRUE(TSerializableNamedValue<int>("gain", 3).Serialize(stream));
    EXPECT_EQ(ReadText(stream, "name"), "gain");
    int number = 0;
    EXPECT_TRUE(stream.ReadInt("value", number));
    EXPECT_EQ(number, 3);

    EXPECT_TRUE(TSerializableNamedValue<float>("rate", 0.5f).Serialize(stream));
    float ratio = 0.0f;
    EXPECT_TRUE(stream.ReadFloat("value", ratio));
    // The "value" item now holds a float, and reading it as an int fails: items keep their written
    // type and are not converted.
    EXPECT_FALSE(stream.ReadInt("value", number));

    EXPECT_TRUE(TSerializableNamedValue<char*>("mode", "fast").Serialize(stream));
    EXPECT_EQ(ReadText(stream, "value"), "fast");
}

TEST(NamedValueTest, APartialStoredFormReadsWhatItHoldsAndFails)
{
    const CWriteFunction valueOnly([](IWriteDataStream& s) { s.WriteInt("value", 7); });
    const CWriteFunction nameOnly([](IWriteDataStream& s) { s.WriteString("name", "n"); });
    const CWriteFunction textValueOnly([](IWriteDataStream& s) { s.WriteString("value", "v"); });

    // Starting at "kept" and 1 lets each check below see which parts a failed read changed.
    TSerializableNamedValue<int> number("kept", 1);
    CMemDataObject stream;
    stream.WriteObject("a", valueOnly);
    stream.WriteObject("b", nameOnly);
    stream.WriteObject("c", textValueOnly);
    // Form "a" holds only a value. The read fails, yet it still takes 7 and leaves the name
    // unchanged.
    EXPECT_FALSE(stream.ReadObject("a", number));
    EXPECT_STREQ(number.GetName(), "kept");
    EXPECT_EQ(number.GetValue(), 7);
    // Form "b" holds only a name. The read takes "n" and keeps 7 from the previous read.
    EXPECT_FALSE(stream.ReadObject("b", number));
    EXPECT_STREQ(number.GetName(), "n");
    EXPECT_EQ(number.GetValue(), 7);

    // A text value follows only a name that was read.
    TSerializableNamedValue<char*> text("kept", "kept");
    EXPECT_FALSE(stream.ReadObject("c", text));
    EXPECT_STREQ(text.GetName(), "kept");
    EXPECT_STREQ(text.GetValue(), "kept");
    // For text the outcome differs from the int case: after the name is read, the missing value
    // becomes an empty text instead of keeping "kept".
    EXPECT_FALSE(stream.ReadObject("b", text));
    EXPECT_STREQ(text.GetName(), "n");
    EXPECT_STREQ(text.GetValue(), "");
}

TEST(NamedValueTest, ANamedPointerWritesAndReadsTheObjectInPlace)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        CSampleObject original = CSampleObject::Make(4, 1);
        CSampleObject target;
        // The name starts empty. The read fills it in and deserializes into target through the
        // pointer.
        TSerializableNamedPointer<CSampleObject> reader("", &target);
        EXPECT_TRUE(
            RoundTrip(kind, "pair", TSerializableNamedPointer<CSampleObject>("sample", &original), reader));
        EXPECT_STREQ(reader.GetName(), "sample");
        EXPECT_EQ(target, original);

        CSampleObject untouched;
        TSerializableNamedPointer<CSampleObject> missing("", &untouched);
        // The stream has a name and no object, so the read fails, although the name "x" is still
        // taken.
        EXPECT_FALSE(RoundTrip(
            kind, "pair", CWriteFunction([](IWriteDataStream& s) { s.WriteString("name", "x"); }), missing));
        EXPECT_STREQ(missing.GetName(), "x");
    }
}

} // namespace
