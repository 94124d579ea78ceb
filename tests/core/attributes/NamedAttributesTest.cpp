/*
 * Checks how CNamedAttributes stores, replaces, removes, copies and walks name/value pairs.
 * ReadPairs walks the names and values iterators in step and collects the pairs into an ordered
 * map, so comparisons do not depend on storage order. Each test builds a set with SetValue or
 * MakeAttributes and compares what ReadPairs returns with an expected map.
 */
#include "core/attributes/NamedAttributes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using Orvik::Containers::CNamedAttributes;
using Orvik::Containers::IConstNamedAttributes;
using Orvik::Containers::TIConstValueIterator;

namespace
{

using CPairs = std::map<std::string, std::string>;

// Every name/value pair, read through the two iterators walked in step.
CPairs ReadPairs(const IConstNamedAttributes& attributes)
{
    std::unique_ptr<TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<TIConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    CPairs pairs;
    // Both iterators advance together, so the nth name is paired with the nth value.
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
    {
        // The values iterator must not run out before the names iterator.
        EXPECT_FALSE(values->IsDone());
        // emplace returns false when the name is already in the map, which catches a name that is
        // visited twice.
        EXPECT_TRUE(pairs.emplace(names->GetCurrent(), values->GetCurrent()).second) << "name seen twice";
    }
    // Once the names are exhausted, the values must be exhausted too, so neither sequence is
    // longer.
    EXPECT_TRUE(values->IsDone());
    return pairs;
}

CNamedAttributes MakeAttributes(const CPairs& pairs)
{
    CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
    {
        attributes.SetValue(name.c_str(), value.c_str());
    }
    return CNamedAttributes(attributes);
}

} // namespace

TEST(NamedAttributesTest, SetValueReplacesAnExistingNameAndRemoveIgnoresAbsentOnes)
{
    CNamedAttributes attributes;
    EXPECT_EQ(attributes.GetValue("x"), nullptr);
    attributes.SetValue("x", "1");
    attributes.SetValue("y", "2");
    attributes.SetValue("x", "3");
    EXPECT_EQ(ReadPairs(attributes), (CPairs{{"x", "3"}, {"y", "2"}}));

    // Removing a name that is not in the set leaves the set unchanged and does not fail.
    attributes.RemoveValue("absent");
    EXPECT_EQ(ReadPairs(attributes), (CPairs{{"x", "3"}, {"y", "2"}}));
    attributes.RemoveValue("x");
    EXPECT_EQ(attributes.GetValue("x"), nullptr);
    EXPECT_EQ(ReadPairs(attributes), (CPairs{{"y", "2"}}));

    attributes.Clear();
    EXPECT_EQ(attributes.GetValue("y"), nullptr);
    EXPECT_TRUE(ReadPairs(attributes).empty());
    attributes.SetValue("y", "again");
    EXPECT_STREQ(attributes.GetValue("y"), "again");
}

TEST(NamedAttributesTest, EmptyAndNullValuesReadAsTheEmptyText)
{
    CNamedAttributes attributes;
    attributes.SetValue("empty", "");
    // Setting null stores the empty text; the value is not absent, so GetValue returns "" and not
    // null.
    attributes.SetValue("null", nullptr);
    ASSERT_NE(attributes.GetValue("empty"), nullptr);
    EXPECT_STREQ(attributes.GetValue("empty"), "");
    ASSERT_NE(attributes.GetValue("null"), nullptr);
    EXPECT_STREQ(attributes.GetValue("null"), "");

    // A value that had text and is set to null becomes empty too.
    attributes.SetValue("text", "abc");
    attributes.SetValue("text", nullptr);
    EXPECT_STREQ(attributes.GetValue("text"), "");
}

TEST(NamedAttributesTest, NamesAreCaseSensitiveAndStoredAsCopies)
{
    char name[] = "Name";
    char value[] = "Value";
    CNamedAttributes attributes;
    attributes.SetValue(name, value);
    attributes.SetValue("name", "lower");
    // The caller's buffers are changed after SetValue, so the stored name and value must be the
    // set's own copies.
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_STREQ(attributes.GetValue("Name"), "Value");
    EXPECT_STREQ(attributes.GetValue("name"), "lower");
    // "NAME" differs in case from both stored names, so it finds nothing.
    EXPECT_EQ(attributes.GetValue("NAME"), nullptr);
}

TEST(NamedAttributesTest, IteratorsStartDoneAndPairNamesWithTheirValues)
{
    CPairs expected;
    for (int i = 0; i < 50; ++i)
    {
        expected.emplace("name" + std::to_string(i), "value" + std::to_string(i));
    }
    const CNamedAttributes attributes = MakeAttributes(expected);

    std::unique_ptr<TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    // An iterator that has not had First called reports done at once.
    EXPECT_TRUE(names->IsDone());
    EXPECT_EQ(ReadPairs(attributes), expected);
}

TEST(NamedAttributesTest, CopiesHoldEveryPairAndAreIndependent)
{
    // An empty name and an empty value are included, so copies must keep both edge cases.
    const CPairs pairs{{"a", "1"}, {"b", ""}, {"path", "/x/y"}, {"", "empty name"}};
    CNamedAttributes original = MakeAttributes(pairs);

    CNamedAttributes copy(original);
    const IConstNamedAttributes& asInterface = original;
    // A copy made through the interface reference must hold the same pairs as a direct copy.
    CNamedAttributes fromInterface(asInterface);
    EXPECT_EQ(ReadPairs(copy), pairs);
    EXPECT_EQ(ReadPairs(fromInterface), pairs);

    copy.SetValue("a", "changed");
    copy.RemoveValue("b");
    // Changes to the copy leave the original unchanged, so the two do not share storage.
    EXPECT_EQ(ReadPairs(original), pairs);

    // Copying into a set that has some of the names replaces their values and keeps the others.
    CNamedAttributes target;
    target.SetValue("a", "old");
    target.SetValue("own", "kept");
    // CopyFrom overwrites "a" with "1" and keeps "own", which the original lacks.
    target.CopyFrom(original);
    CPairs merged = pairs;
    merged.emplace("own", "kept");
    EXPECT_EQ(ReadPairs(target), merged);
}

TEST(NamedAttributesTest, ReplacingValuesDuringAWalkKeepsTheWalkWhole)
{
    CPairs pairs;
    for (int i = 0; i < 20; ++i)
    {
        pairs.emplace("n" + std::to_string(i), std::to_string(i));
    }
    CNamedAttributes attributes = MakeAttributes(pairs);

    std::unique_ptr<TIConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    int visited = 0;
    for (names->First(); !names->IsDone(); names->Next())
    {
        // The name is copied into a std::string first, so both the SetValue key and the expected
        // text are held by the test.
        const std::string name = names->GetCurrent();
        attributes.SetValue(name.c_str(), (name + "-done").c_str());
        ++visited;
    }
    // Replacing values while walking the names visits each of the 20 names exactly once.
    EXPECT_EQ(visited, 20);
    for (const auto& [name, value] : pairs)
    {
        EXPECT_EQ(attributes.GetValue(name.c_str()), name + "-done");
    }
}
