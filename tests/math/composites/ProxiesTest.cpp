/*
 * Tests the function proxies and the binary function composition: what each evaluates to when
 * empty or filled, what survives a write-and-read round trip through XML, and which held functions
 * get destroyed. Ownership is checked through the differences in CCountedFunction::s_alive taken
 * before and after each step, not through absolute counts. When a read finds no usable value,
 * CFunctionProxy falls back to the identity and CBinaryFunctionProxy to the average, while the
 * composition falls back part by part.
 */
#include "math/composites/BinaryFunctionComposition.h"
#include "math/composites/BinaryFunctionProxy.h"
#include "math/composites/FunctionProxy.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;
using Testing::CCountedFunction;
using Testing::NullMemberXml;
using Testing::TypedMemberXml;

TEST(FunctionProxyTest, WithoutFunctionItIsTheIdentityAndStoresIt)
{
    // A default proxy holds no function, yet its stored form has a non-null typed value, and the
    // copy read back from it still passes 2 through unchanged.
    const CFunctionProxy proxy;
    EXPECT_EQ(proxy.Evaluate(-3.5f), -3.5f);
    const std::string text = Testing::WriteTypedXml(&proxy);
    EXPECT_NE(
        text.find("<value><isNull>0</isNull><type>{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}</type><content"),
        std::string::npos)
        << text;

    const auto copy = Testing::RoundTrip<IFunction>(proxy);
    EXPECT_EQ(copy->Evaluate(2.0f), 2.0f);
}

TEST(FunctionProxyTest, ForwardsToTheFunctionItHolds)
{
    CFunctionProxy proxy(new TFunction<&FL::Square>(), true);
    EXPECT_EQ(proxy.Evaluate(3.0f), 9.0f);
    proxy.SetFunction(new CCountedFunction(1.0f), true);
    // The expectation has the counted function built with 1 turning 3 into 4.
    EXPECT_EQ(proxy.Evaluate(3.0f), 4.0f);
    EXPECT_EQ(Testing::RoundTrip<IFunction>(CFunctionProxy(new TFunction<&FL::Abs>(), true))->Evaluate(-2.0f),
              2.0f);
}

TEST(FunctionProxyTest, UnreadableValueFallsBackToTheIdentity)
{
    struct Case
    {
        std::string content;
        bool expectedRead;
    };
    // There are three inputs: no value member, a typed value member, and a null value member. Only
    // the null one is expected to report success.
    const Case cases[] = {
        {"", false},
        {TypedMemberXml("value", "{00000000-0000-0000-0000-000000000000}"), false},
        {NullMemberXml("value"), true},
    };
    for (const Case& c : cases)
    {
        CFunctionProxy proxy(new CCountedFunction(5.0f), true);
        // alive is taken after the proxy owns its function, so alive - 1 shows that function was
        // released by DeSerialize whatever the result.
        const int alive = CCountedFunction::s_alive;
        const auto document = Testing::ParseXml("<root>" + c.content + "</root>");
        EXPECT_EQ(proxy.DeSerialize(*document), c.expectedRead) << c.content;
        EXPECT_EQ(CCountedFunction::s_alive, alive - 1) << "the owned function is destroyed";
        EXPECT_EQ(proxy.Evaluate(7.0f), 7.0f) << c.content;
    }
}

TEST(FunctionProxyTest, OwnershipDecidesWhatIsDestroyed)
{
    const int alive = CCountedFunction::s_alive;
    // kept is on the stack and never owned by a proxy, so it must outlive the scope below.
    CCountedFunction kept;
    {
        CFunctionProxy proxy(&kept, false);
        proxy.SetFunction(new CCountedFunction(), true);
        // kept and the newly owned function are both alive, which gives alive + 2. Leaving the
        // scope destroys only the owned one.
        EXPECT_EQ(CCountedFunction::s_alive, alive + 2);
    }
    EXPECT_EQ(CCountedFunction::s_alive, alive + 1);

    // Given the function it holds, the proxy only takes the new flag.
    auto* shared = new CCountedFunction();
    {
        CFunctionProxy proxy(shared, true);
        proxy.SetFunction(shared, false);
    }
    // shared survived the proxy because its owned flag was cleared, so kept and shared give alive
    // + 2. It is then deleted by hand.
    EXPECT_EQ(CCountedFunction::s_alive, alive + 2);
    delete shared;
}

TEST(FunctionProxyTest, CloneOwnsACopyWhateverTheSourceOwned)
{
    const CCountedFunction function(2.0f);
    const int alive = CCountedFunction::s_alive;
    const CFunctionProxy proxy(&function, false);
    // The source does not own function, yet the clone holds its own copy: the count goes to alive
    // + 1, and 1 evaluates to 3 as the source's would.
    IFunction* clone = proxy.Clone();
    EXPECT_EQ(CCountedFunction::s_alive, alive + 1);
    EXPECT_EQ(clone->Evaluate(1.0f), 3.0f);
    delete clone;
    EXPECT_EQ(CCountedFunction::s_alive, alive);

    // A clone of the default proxy owns its own identity.
    delete CFunctionProxy().Clone();
    // Deleting that clone must leave the shared Identity instance usable.
    EXPECT_EQ(TFunction<&FL::Identity>::GetInstance()->Evaluate(1.0f), 1.0f);
}

TEST(BinaryFunctionProxyTest, WithoutFunctionItAverages)
{
    const CBinaryFunctionProxy proxy;
    // With no function, the proxy gives (1 + 2) / 2 = 1.5.
    EXPECT_EQ(proxy.Evaluate(1.0f, 2.0f), 1.5f);
    std::unique_ptr<IBinaryFunction> clone(proxy.Clone());
    EXPECT_EQ(clone->Evaluate(1.0f, 2.0f), 1.5f);
    clone.reset();
    EXPECT_EQ(TBinaryFunction<&FL::Average>::GetInstance()->Evaluate(4.0f, 6.0f), 5.0f);
}

TEST(BinaryFunctionProxyTest, ForwardsReadsAndFallsBack)
{
    CBinaryFunctionProxy proxy(new TBinaryFunction<&FL::Product>(), true);
    EXPECT_EQ(proxy.Evaluate(3.0f, 4.0f), 12.0f);
    const auto copy = Testing::RoundTrip<IBinaryFunction>(proxy);
    EXPECT_EQ(copy->Evaluate(3.0f, 4.0f), 12.0f);

    const auto missing = Testing::ParseXml("<root/>");
    // An empty root has no value member, so the read fails and Product is replaced by the average:
    // (3 + 4) / 2 = 3.5.
    EXPECT_FALSE(proxy.DeSerialize(*missing));
    EXPECT_EQ(proxy.Evaluate(3.0f, 4.0f), 3.5f);

    const auto stored = Testing::ParseXml(
        "<root>" + TypedMemberXml("value", TBinaryFunction<&FL::Max>::s_classId) + "</root>");
    EXPECT_TRUE(proxy.DeSerialize(*stored));
    EXPECT_EQ(proxy.Evaluate(3.0f, 4.0f), 4.0f);

    // A null function, even one flagged as owned, brings back the average.
    proxy.SetFunction(nullptr, true);
    EXPECT_EQ(proxy.Evaluate(3.0f, 4.0f), 3.5f);
}

TEST(BinaryFunctionCompositionTest, AppliesTheFunctionToTheSurface)
{
    const CBinaryFunctionComposition defaults;
    // With neither part given, the identity of the average gives (1 + 4) / 2 = 2.5.
    EXPECT_EQ(defaults.Evaluate(1.0f, 4.0f), 2.5f);

    const CBinaryFunctionComposition composition(new TFunction<&FL::Sin>(), new TBinaryFunction<&FL::Sum>(),
                                                 true);
    const auto copy = Testing::RoundTrip<IBinaryFunction>(composition);
    for (float x : {-1.0f, 0.0f, 0.5f})
        EXPECT_EQ(copy->Evaluate(x, 2.0f), FL::Sin(x + 2.0f));

    const std::string text = Testing::WriteTypedXml(&composition);
    EXPECT_NE(text.find(std::string("<function><isNull>0</isNull><type>") + TFunction<&FL::Sin>::s_classId),
              std::string::npos);
    EXPECT_NE(text.find(std::string("<binaryFunction><isNull>0</isNull><type>") +
                        TBinaryFunction<&FL::Sum>::s_classId),
              std::string::npos);
}

TEST(BinaryFunctionCompositionTest, UnreadablePartsGetTheirSharedDefaults)
{
    CBinaryFunctionComposition composition(new TFunction<&FL::Exp>(), new TBinaryFunction<&FL::Product>(),
                                           true);
    const auto negateOnly = Testing::ParseXml(
        "<root>" + TypedMemberXml("function", TFunction<&FL::Negate>::s_classId) + "</root>");
    // Only the function member is present, so the read reports failure. Negate is still taken and
    // the surface falls back to the average: -(1 + 4) / 2 = -2.5.
    EXPECT_FALSE(composition.DeSerialize(*negateOnly));
    EXPECT_EQ(composition.Evaluate(1.0f, 4.0f), -2.5f);

    const auto nothing = Testing::ParseXml("<root/>");
    EXPECT_FALSE(composition.DeSerialize(*nothing));
    EXPECT_EQ(composition.Evaluate(1.0f, 4.0f), 2.5f);

    // Null parts given at construction take the same defaults as missing members.
    const CBinaryFunctionComposition nulls(nullptr, nullptr, true);
    EXPECT_EQ(nulls.Evaluate(1.0f, 4.0f), 2.5f);
}

} // namespace
} // namespace Orvik::Math
