/*
 * Checks typed storage of ITestShape objects through both stream kinds: a named typed pointer,
 * lists of them, and vectors of typed serializers read back by runtime deserializers. Reading
 * recreates each object from its stored class id through the factory that RegisterTestShape adds,
 * so CUnknownShape's id reads as no object and a failed read. The fixture compares CTestShape's
 * live count before and after each test. The test must destroy every object a read creates, and
 * the read itself must destroy any object it replaces or drops.
 */
#include "serialization/containers/ContainerSerializer.h"
#include "serialization/named/NamedValue.h"

#include "tests/serialization/RoundTrip.h"
#include "tests/serialization/TypedSample.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

using namespace Orvik::Serialization;
using namespace Orvik::Serialization::Testing;
using Orvik::Core::CStepGrowthStrategy;
using Orvik::Core::TDynamicVector;
using Orvik::Core::TEqualOperatorCopier;

namespace
{

using CNamedShape = TSerializableNamedTypedPointer<ITestShape>;
using CShapeReaders =
    TDynamicVector<TRuntimeDeSerializer<ITestShape>, CStepGrowthStrategy, TEqualOperatorCopier>;
using CShapeWriters = TDynamicVector<CTypeSerializer, CStepGrowthStrategy, TEqualOperatorCopier>;

class TypedContainersTest : public ::testing::Test
{
protected:
    // RegisterTestShape keeps its registrar in a function-local static, so calling it in every
    // SetUp registers the class once.
    void SetUp() override
    {
        RegisterTestShape();
        m_aliveBefore = CTestShape::s_alive;
    }

    // Every object the test created has been destroyed again.
    void TearDown() override { EXPECT_EQ(CTestShape::s_alive, m_aliveBefore); }

private:
    int m_aliveBefore = 0;
};

TEST_F(TypedContainersTest, ANamedTypedPointerRecreatesItsObject)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        CTestShape square(4);
        // The test never deletes this preloaded shape, so the TearDown count holds only if the
        // read destroys it when taking the new object.
        CNamedShape read("old", new CTestShape(3));
        EXPECT_TRUE(RoundTrip(kind, "pair", CNamedShape("square", &square), read));
        EXPECT_STREQ(read.GetName(), "square");
        ASSERT_NE(read.GetValue(), nullptr);
        EXPECT_NE(read.GetValue(), &square);
        EXPECT_STREQ(read.GetValue()->GetClassId(), CTestShape::s_classId);
        EXPECT_EQ(read.GetValue()->GetSides(), 4);
        read.DestroyValue();
    }
}

TEST_F(TypedContainersTest, ANullOrUnknownObjectReadsAsFalseWithoutObject)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        StoreAndCheck(kind, "pair", CNamedShape("nothing", nullptr),
                      [](const IReadDataStream& stream)
                      {
                          CNamedShape nameReader("", nullptr);
                          // The read fails for want of an object, yet the name is still taken and
                          // the value stays null.
                          EXPECT_FALSE(stream.ReadObject("pair", nameReader));
                          EXPECT_STREQ(nameReader.GetName(), "nothing");
                          EXPECT_EQ(nameReader.GetValue(), nullptr);
                          bool isNull = false;
                          // A null pointer is stored as a "value" object with a bool item "isNull"
                          // set. The two nested read functions open "pair", then "value", to reach
                          // it.
                          CReadFunction isNullReader([&](const IReadDataStream& value)
                                                     { return value.ReadBool("isNull", isNull); });
                          CReadFunction valueReader([&](const IReadDataStream& pair)
                                                    { return pair.ReadObject("value", isNullReader); });
                          EXPECT_TRUE(stream.ReadObject("pair", valueReader));
                          EXPECT_TRUE(isNull);
                      });

        const CUnknownShape unknown(5);
        CNamedShape read("", new CTestShape(3));
        // No factory knows CUnknownShape's class id, so the read fails; the const_cast only meets
        // the pointer type that the named pointer takes.
        EXPECT_FALSE(
            RoundTrip(kind, "pair", CNamedShape("unknown", const_cast<CUnknownShape*>(&unknown)), read));
        EXPECT_STREQ(read.GetName(), "unknown");
        EXPECT_EQ(read.GetValue(), nullptr);
    }
}

TEST_F(TypedContainersTest, AListOfNamedTypedPointersRoundTrips)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        CTestShape triangle(3);
        CTestShape hexagon(6);
        const std::list<CNamedShape> source = {{"a", &triangle}, {"b", &hexagon}};
        std::list<CNamedShape> target;
        TStdContainerDeSerializer reader(target, "curve");
        EXPECT_TRUE(RoundTrip(kind, "curves", TStdContainerSerializer(source, "curve"), reader));
        ASSERT_EQ(target.size(), 2u);
        EXPECT_STREQ(target.back().GetName(), "b");
        EXPECT_EQ(target.back().GetValue()->GetSides(), 6);
        // Read elements own their objects, so each is destroyed here and the live count returns to
        // its start.
        for (CNamedShape& element : target)
            element.DestroyValue();
    }
}

TEST_F(TypedContainersTest, ElementsReadAfterAFailureAreDestroyedWithTheirObjects)
{
    CTestShape square(4);
    CUnknownShape unknown(5);
    CTestShape hexagon(6);
    CMemDataObject stream;
    stream.WriteInt("curveCount", 4);
    stream.WriteObject("curve0", CNamedShape("a", &square));
    stream.WriteObject("curve1", CNamedShape("b", &unknown));
    stream.WriteObject("curve2", CNamedShape("c", &hexagon));
    // An object without its name still reads, but the element does not.
    stream.WriteObject("curve3", CWriteFunction([&](IWriteDataStream& s)
                                                { s.WriteObject("value", CTypeSerializer(&hexagon)); }));
    // Taken after writing, so the check below counts only objects that reading leaves alive.
    const int alive = CTestShape::s_alive;

    std::list<CNamedShape> target;
    EXPECT_FALSE(TStdContainerDeSerializer(target, "curve").DeSerialize(stream));
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target.front().GetValue()->GetSides(), 4);
    // One more live shape than before reading: only curve0's object remains, and any object made
    // for a later element has been destroyed with that element.
    EXPECT_EQ(CTestShape::s_alive, alive + 1);
    target.front().DestroyValue();
}

TEST_F(TypedContainersTest, AVectorOfTypedObjectsKeepsNullsAndDropsUnknownClasses)
{
    for (const EStreamKind kind : kStreams)
    {
        SCOPED_TRACE(NameOf(kind));
        CTestShape square(4);
        CUnknownShape unknown(5);
        CShapeWriters writers(4);
        writers[0] = CTypeSerializer(&square);
        writers[1] = CTypeSerializer(nullptr);
        writers[2] = CTypeSerializer(&unknown);
        writers[3] = CTypeSerializer(&square);

        CShapeReaders readers;
        TDynamicVectorDeSerializer reader(readers, "function");
        // The unknown class makes the read false, yet all four slots exist: the null and the
        // unknown one read as null, the other two as new shapes.
        EXPECT_FALSE(RoundTrip(kind, "functions", TVectorSerializer(writers, "function"), reader));
        ASSERT_EQ(readers.GetSize(), 4);
        EXPECT_EQ(readers[0].GetObject()->GetSides(), 4);
        EXPECT_EQ(readers[1].GetObject(), nullptr);
        EXPECT_EQ(readers[2].GetObject(), nullptr);
        EXPECT_EQ(readers[3].GetObject()->GetSides(), 4);
        // The shapes made for slots 0 and 3 are deleted here, as the fixture's live count
        // requires.
        delete readers[0].GetObject();
        delete readers[3].GetObject();

        // Keeping the first two writers leaves the shape and the null; a null alone is no failure,
        // so this read succeeds.
        writers.SetSize(2, true);
        CShapeReaders two;
        TDynamicVectorDeSerializer twoReader(two, "function");
        EXPECT_TRUE(RoundTrip(kind, "functions", TVectorSerializer(writers, "function"), twoReader));
        ASSERT_EQ(two.GetSize(), 2);
        EXPECT_EQ(two[1].GetObject(), nullptr);
        delete two[0].GetObject();
    }
}

TEST_F(TypedContainersTest, FloatVectorsKeepTheirValuesThroughXmlText)
{
    using CFloats = TDynamicVector<float, CStepGrowthStrategy, Orvik::Core::TMemoryCopier>;
    // Values that decimal text must carry exactly: 0.1f has no short exact decimal form, -1.0e-30f
    // is tiny and 3.4e38f lies near the largest float.
    CFloats values(3);
    values[0] = 0.1f;
    values[1] = -1.0e-30f;
    values[2] = 3.4e38f;
    std::string xml;
    StoreAndCheck(
        EStreamKind::Xml, "values", TVectorSerializer(values, "value"),
        [&](const IReadDataStream& stream)
        {
            CFloats all;
            TDynamicVectorDeSerializer reader(all, "value");
            EXPECT_TRUE(stream.ReadObject("values", reader));
            ASSERT_EQ(all.GetSize(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(all[i], values[i]) << i;

            CFloats one(1);
            // The plain deserializer reads only as many items as the vector already holds, one
            // here, and succeeds although three are stored.
            TVectorDeSerializer firstOnly(one, "value");
            EXPECT_TRUE(stream.ReadObject("values", firstOnly));
            EXPECT_EQ(one.GetSize(), 1);
            EXPECT_EQ(one[0], 0.1f);
        },
        &xml);
    EXPECT_NE(xml.find("<valueCount>3</valueCount>"), std::string::npos) << xml;
}

} // namespace
