/*
 * Checks every TFunction and TBinaryFunction specialization against a table of fixed class id
 * strings: the id each object reports, creation through the runtime factory, evaluation, shared
 * instances and serialization. Table rows are ClassCase values built by Unary and Binary, each
 * carrying a constructor thunk and a factory probe for one class, so the same loops serve both
 * tables. The factory is asked in two ways: through CreateObject with a class id and an interface
 * id, and through CObjectsFactory::CreateById with the class id alone.
 */
#include "core/runtime/ObjectsFactory.h"
#include "math/functions/BinaryFunction.h"
#include "math/functions/Function.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;

using Testing::kBinaryFunctionInterface;
using Testing::kFunctionInterface;

struct ClassCase
{
    // The literal id the class must report; because it is written out here, changing a class's
    // s_classId fails these tests.
    const char* expectedId;
    // The class's own s_classId; for unary rows it is compared with expectedId.
    const char* classId;
    // A new object of the class made by its own constructor.
    Serialization::ITypeSerializable* (*create)();
    // Asks the registry for the class under its class id alone; true when it made an object of the class.
    bool (*createsItself)(const char* classId);
};

template <class C> bool CreatesItself(const char* classId)
{
    // The factory's result is cast to C and owned by the unique_ptr, so the made object is deleted
    // on return.
    std::unique_ptr<C> object(static_cast<C*>(Runtime::CObjectsFactory::GetInstance().CreateById(classId)));
    // True only when the factory made an object and that object reports the very id it was asked
    // for.
    return object != nullptr && std::string(object->GetClassId()) == classId;
}

template <UnaryFunctionPointer F> ClassCase Unary(const char* expectedId)
{
    // The lambda captures nothing, so it converts to the plain function pointer the row stores;
    // each instantiation for a different F gets its own lambda.
    return {expectedId, TFunction<F>::s_classId,
            [] { return static_cast<Serialization::ITypeSerializable*>(new TFunction<F>()); },
            &CreatesItself<TFunction<F>>};
}

template <BinaryFunctionPointer F> ClassCase Binary(const char* expectedId)
{
    return {expectedId, TBinaryFunction<F>::s_classId,
            [] { return static_cast<Serialization::ITypeSerializable*>(new TBinaryFunction<F>()); },
            &CreatesItself<TBinaryFunction<F>>};
}

// 27 unary classes, one row each.
const ClassCase kUnaryClasses[] = {
    Unary<&FL::Identity>("{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}"),
    Unary<&FL::Negate>("{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}"),
    Unary<&FL::Square>("{F31A0DDB-1670-420a-AA0B-4AED41271DBC}"),
    Unary<&FL::SquareRoot>("{9BA5267D-D300-4315-8C25-BDF46423F139}"),
    Unary<&FL::Exp>("{40211AEA-B310-4254-BE94-B7E5B99CE707}"),
    Unary<&FL::Log>("{7367BBAB-A156-48b9-A512-4F1912C56839}"),
    Unary<&FL::NormExp>("{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}"),
    Unary<&FL::NormLog>("{94E073D9-BACD-49be-B08C-A70980F5E84E}"),
    Unary<&FL::NormExp1>("{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}"),
    Unary<&FL::NormLog1>("{10DF14BD-357A-4458-905B-369AD2FD8B21}"),
    Unary<&FL::NormExp2>("{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}"),
    Unary<&FL::NormLog2>("{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}"),
    Unary<&FL::NormExp3>("{F9CA1474-22AE-400b-AFC8-D9A077738A81}"),
    Unary<&FL::NormLog3>("{7F4CF089-3DF2-40e4-83F3-736603B40160}"),
    Unary<&FL::TodB>("{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}"),
    Unary<&FL::FromdB>("{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}"),
    Unary<&FL::Not>("{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}"),
    Unary<&FL::Cos>("{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}"),
    Unary<&FL::Sin>("{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}"),
    Unary<&FL::Tan>("{4E0F4888-B561-4e5a-9563-315B667D1E18}"),
    Unary<&FL::Cosh>("{83C7C189-D7BB-4b92-899F-892D82545E44}"),
    Unary<&FL::Sinh>("{07429AE8-D018-4df8-B2F3-C9534773818F}"),
    Unary<&FL::Tanh>("{37350F24-0D6A-43ac-BAF2-EC78838DA237}"),
    Unary<&FL::Floor>("{D40F8690-718C-4618-8C0F-0557C0DE4093}"),
    Unary<&FL::Ceil>("{BC7532AE-67AC-4498-9173-B49FBADBBCD8}"),
    Unary<&FL::Round>("{D5FB4F0A-614D-422e-877F-87FB9894ADCB}"),
    Unary<&FL::Abs>("{7D162F87-5903-4052-9DE6-1A40211A5812}"),
};

// 20 binary classes, one row each.
const ClassCase kBinaryClasses[] = {
    Binary<&FL::Average>("{9038848C-7E52-4f6e-AE4A-ED90434DA85A}"),
    Binary<&FL::Max>("{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}"),
    Binary<&FL::Min>("{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}"),
    Binary<&FL::Sum>("{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}"),
    Binary<&FL::Difference>("{B32E9916-D75D-4a9f-B240-C07B49A87E16}"),
    Binary<&FL::Product>("{6CD1764A-CCA1-4872-B522-E5D286388A08}"),
    Binary<&FL::Power>("{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}"),
    Binary<&FL::Division>("{B5669294-5F80-4c67-B405-5D4B61363532}"),
    Binary<&FL::Module>("{5300A115-1DD0-4694-B21A-6D6E1232AF8A}"),
    Binary<&FL::Distance>("{9704DD1D-629D-45ea-AB62-D54657D47EC9}"),
    Binary<&FL::Equality>("{63B8D979-D152-438a-87B6-B48231AA2B6E}"),
    Binary<&FL::NotEqual>("{BA4B3571-18B4-41af-90BE-C43889CFB186}"),
    Binary<&FL::LowerThan>("{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}"),
    Binary<&FL::LowerThanEqual>("{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}"),
    Binary<&FL::GreaterThan>("{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}"),
    Binary<&FL::GreaterThanEqual>("{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}"),
    Binary<&FL::And>("{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}"),
    Binary<&FL::Or>("{31547569-62DE-4f2d-817B-E272ACD7E188}"),
    Binary<&FL::X>("{665E9CCB-3130-40d1-A010-CF45501EF826}"),
    Binary<&FL::Y>("{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}"),
};

TEST(FunctionClassesTest, ClassIdsAreTheStoredOnes)
{
    for (const ClassCase& c : kUnaryClasses)
    {
        // The object comes from the class's own constructor, not the factory, so this checks the
        // id compiled into the class.
        std::unique_ptr<Serialization::ITypeSerializable> object(c.create());
        EXPECT_STREQ(object->GetClassId(), c.expectedId);
        EXPECT_STREQ(c.classId, c.expectedId);
    }
    for (const ClassCase& c : kBinaryClasses)
    {
        std::unique_ptr<Serialization::ITypeSerializable> object(c.create());
        EXPECT_STREQ(object->GetClassId(), c.expectedId);
    }
}

TEST(FunctionClassesTest, FactoryCreatesEveryClassUnderBothPairs)
{
    for (const ClassCase& c : kUnaryClasses)
    {
        // Asked under the plain function interface, each unary id must give an object reporting
        // that id.
        std::unique_ptr<IFunction> asInterface(
            static_cast<IFunction*>(CreateObject(c.expectedId, kFunctionInterface)));
        ASSERT_NE(asInterface, nullptr) << c.expectedId;
        EXPECT_STREQ(asInterface->GetClassId(), c.expectedId);
        EXPECT_TRUE(c.createsItself(c.expectedId)) << c.expectedId;
        // The same id under the binary function interface must give nothing, so the factory checks
        // the interface as well as the class id.
        std::unique_ptr<IFunction> wrongInterface(
            static_cast<IFunction*>(CreateObject(c.expectedId, kBinaryFunctionInterface)));
        EXPECT_EQ(wrongInterface, nullptr);
    }
    for (const ClassCase& c : kBinaryClasses)
    {
        std::unique_ptr<IBinaryFunction> asInterface(
            static_cast<IBinaryFunction*>(CreateObject(c.expectedId, kBinaryFunctionInterface)));
        ASSERT_NE(asInterface, nullptr) << c.expectedId;
        EXPECT_STREQ(asInterface->GetClassId(), c.expectedId);
        EXPECT_TRUE(c.createsItself(c.expectedId)) << c.expectedId;
    }
}

TEST(FunctionClassesTest, ClassIdsAreCaseSensitive)
{
    // Each id differs from a real one by the case of one letter ("44F2" for "44f2", "9038848c" for
    // "9038848C"), and neither creates anything.
    EXPECT_EQ(CreateObject("{83A9F6B1-2360-44F2-9EA2-C0A75A47A554}", kFunctionInterface), nullptr);
    EXPECT_EQ(CreateObject("{9038848c-7E52-4f6e-AE4A-ED90434DA85A}", kBinaryFunctionInterface), nullptr);
}

TEST(FunctionClassesTest, ObjectsEvaluateTheirLibraryFunction)
{
    const float xs[] = {-2.5f, -0.5f, 0.0f, 0.3f, 1.0f, 4.0f};
    // Round takes -2.5 away from zero to -3, and SquareRoot of a negative gives 0, not NaN.
    EXPECT_EQ(TFunction<&FL::Round>().Evaluate(-2.5f), -3.0f);
    EXPECT_EQ(TFunction<&FL::SquareRoot>().Evaluate(-4.0f), 0.0f);
    // Each object's Evaluate must match the library function it wraps exactly, at negative, zero,
    // fractional and whole arguments.
    for (float x : xs)
    {
        EXPECT_EQ(TFunction<&FL::Negate>().Evaluate(x), FL::Negate(x));
        EXPECT_EQ(TFunction<&FL::Tanh>().Evaluate(x), FL::Tanh(x));
        EXPECT_EQ(TBinaryFunction<&FL::Power>().Evaluate(x, 2.0f), FL::Power(x, 2.0f));
        EXPECT_EQ(TBinaryFunction<&FL::LowerThan>().Evaluate(x, 0.3f), FL::LowerThan(x, 0.3f));
    }
    EXPECT_EQ(TBinaryFunction<&FL::X>().Evaluate(7.0f, 9.0f), 7.0f);
    EXPECT_EQ(TBinaryFunction<&FL::Y>().Evaluate(7.0f, 9.0f), 9.0f);
}

TEST(FunctionClassesTest, SharedInstanceIsOneObjectAndClonesAreNew)
{
    // GetInstance returns the same pointer on every call; Clone returns a new object that the
    // caller owns and deletes.
    auto* identity = TFunction<&FL::Identity>::GetInstance();
    EXPECT_EQ(identity, TFunction<&FL::Identity>::GetInstance());
    std::unique_ptr<IFunction> clone(identity->Clone());
    EXPECT_NE(clone.get(), identity);
    EXPECT_STREQ(clone->GetClassId(), identity->GetClassId());
    EXPECT_EQ(clone->Evaluate(-7.5f), -7.5f);

    auto* average = TBinaryFunction<&FL::Average>::GetInstance();
    EXPECT_EQ(average, TBinaryFunction<&FL::Average>::GetInstance());
    std::unique_ptr<IBinaryFunction> averageClone(average->Clone());
    EXPECT_NE(averageClone.get(), average);
    EXPECT_STREQ(averageClone->GetClassId(), average->GetClassId());
    EXPECT_EQ(averageClone->Evaluate(1.0f, 2.0f), 1.5f);
}

// True when C::GetInstance() is a valid expression; for a class without it the concept is false
// rather than a compile error, so the test can check for its absence.
template <class C>
concept HasSharedInstance = requires
{
    C::GetInstance();
};

TEST(FunctionClassesTest, OnlyTheDecibelFunctionsAndModuleAndDistanceLackASharedInstance)
{
    // TodB, FromdB, Module and Distance have no shared instance; Abs and Y are checked alongside
    // to show the concept does detect one.
    EXPECT_FALSE(HasSharedInstance<TFunction<&FL::TodB>>);
    EXPECT_FALSE(HasSharedInstance<TFunction<&FL::FromdB>>);
    EXPECT_TRUE(HasSharedInstance<TFunction<&FL::Abs>>);
    EXPECT_FALSE(HasSharedInstance<TBinaryFunction<&FL::Module>>);
    EXPECT_FALSE(HasSharedInstance<TBinaryFunction<&FL::Distance>>);
    EXPECT_TRUE(HasSharedInstance<TBinaryFunction<&FL::Y>>);
}

TEST(FunctionClassesTest, StatelessObjectsWriteNothingAndReadBackByClassId)
{
    // An empty root's text is the baseline; serializing Cos and Distance into another root must
    // leave its text identical to it. GetText allocates the buffer, which the caller frees with
    // delete[].
    const Serialization::CXmlDataObject empty("root", 0);
    char* emptyText = nullptr;
    ASSERT_TRUE(empty.GetText(emptyText));
    const std::string before = emptyText;
    delete[] emptyText;

    Serialization::CXmlDataObject document("root", 0);
    EXPECT_TRUE(TFunction<&FL::Cos>().Serialize(document));
    EXPECT_TRUE(TBinaryFunction<&FL::Distance>().Serialize(document));
    char* text = nullptr;
    ASSERT_TRUE(document.GetText(text));
    EXPECT_EQ(before, text);
    delete[] text;

    // Every class must read back by its class id alone. Arguments of 0.25 and 3 keep every
    // function away from NaN (Log, TodB and SquareRoot get a positive input), which EXPECT_EQ
    // could never match.
    for (const ClassCase& c : kUnaryClasses)
    {
        std::unique_ptr<IFunction> function(
            static_cast<IFunction*>(CreateObject(c.expectedId, kFunctionInterface)));
        const auto copy = Testing::RoundTrip<IFunction>(*function);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Evaluate(0.25f), function->Evaluate(0.25f)) << c.expectedId;
    }
    for (const ClassCase& c : kBinaryClasses)
    {
        std::unique_ptr<IBinaryFunction> function(
            static_cast<IBinaryFunction*>(CreateObject(c.expectedId, kBinaryFunctionInterface)));
        const auto copy = Testing::RoundTrip<IBinaryFunction>(*function);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Evaluate(0.25f, 3.0f), function->Evaluate(0.25f, 3.0f)) << c.expectedId;
    }
}

TEST(FunctionClassesTest, ReadingAnEmptyContentSucceeds)
{
    bool read = false;
    // Empty content is a complete record for a stateless class: reading succeeds and the object
    // works, 2 + 3 = 5.
    const auto sum = Testing::ReadTypedXml<IBinaryFunction>(
        Testing::TypedXml("{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", ""), read);
    EXPECT_TRUE(read);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Evaluate(2.0f, 3.0f), 5.0f);
}

} // namespace
} // namespace Orvik::Math
