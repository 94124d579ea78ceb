#include "core/runtime/ObjectsFactory.h"
#include "math/composites/BinaryFunctionComposition.h"
#include "math/composites/BinaryFunctionProxy.h"
#include "math/composites/ConstantComposition.h"
#include "math/composites/FunctionProxy.h"
#include "math/composites/FunctionsCombination.h"
#include "math/composites/FunctionsComposition.h"
#include "math/composites/FunctionsOperation.h"
#include "math/functions/Constant.h"
#include "math/functions/ConstantFunction.h"
#include "math/swept/SweptCurvesFunction.h"
#include "math/swept/SweptValues.h"
#include "serialization/memory/DataBuffer.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvik::Math
{
namespace
{

namespace FL = FunctionsLibrary;

constexpr const char* kConstantInterface = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
using Testing::kBinaryFunctionInterface;
using Testing::kFunctionInterface;

// One creatable class: its stored class id, the interface it is registered for besides itself, and what its
// default object evaluates to at (x, y) = (3, 5) (a constant ignores both, a curve uses x).
struct Row
{
    const char* classId;
    const char* interfaceId;
    float defaultValue;
    // Creates the class through both of its registrations; returns what each made object's GetClassId says
    // and the default object's value, or false when a registration did not create it.
    bool (*check)(const char* classId, std::string& selfId, std::string& interfaceObjectId, float& value);
};

template <class I> float DefaultValue(const I& object)
{
    if constexpr (std::is_same_v<I, IConstant>)
        return object.GetValue();
    else if constexpr (std::is_same_v<I, IFunction>)
        return object.Evaluate(3.0f);
    else
        return object.Evaluate(3.0f, 5.0f);
}

template <class C, class I>
bool Check(const char* classId, std::string& selfId, std::string& interfaceObjectId, float& value)
{
    std::unique_ptr<C> self(static_cast<C*>(Runtime::CObjectsFactory::GetInstance().CreateById(classId)));
    std::unique_ptr<I> asInterface(static_cast<I*>(CreateObject(classId, I::s_interfaceId)));
    if (!self || !asInterface)
        return false;
    selfId = self->GetClassId();
    interfaceObjectId = asInterface->GetClassId();
    value = DefaultValue<I>(*asInterface);
    return true;
}

const Row kRows[] = {
    {"{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}", kBinaryFunctionInterface, 4.0f,
     &Check<CBinaryFunctionComposition, IBinaryFunction>},
    {"{3F409A8F-20F5-4531-80DA-99441215C125}", kBinaryFunctionInterface, 4.0f,
     &Check<CBinaryFunctionProxy, IBinaryFunction>},
    {"{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}", kBinaryFunctionInterface, 4.0f,
     &Check<CBinaryFunctionsCombination, IBinaryFunction>},
    {"{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}", kConstantInterface, 0.0f, &Check<CConstant, IConstant>},
    {"{D21815E0-885C-4996-B493-90E08E953055}", kBinaryFunctionInterface, 0.0f,
     &Check<CConstantBinaryFunction, IBinaryFunction>},
    {"{83F37E7C-0ABF-4083-9F35-DD6310CC0951}", kConstantInterface, 0.0f,
     &Check<CConstantComposition, IConstant>},
    {"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", kFunctionInterface, 0.0f,
     &Check<CConstantFunction, IFunction>},
    {"{5145420A-1DCF-449e-8AC4-0006CF96D0F2}", kConstantInterface, 0.0f,
     &Check<CConstantsCombination, IConstant>},
    {"{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}", kFunctionInterface, 3.0f, &Check<CFunctionProxy, IFunction>},
    {"{FA439331-DF20-4e00-8922-1FEEE83F9B39}", kFunctionInterface, 3.0f,
     &Check<CFunctionsCombination, IFunction>},
    {"{C6B18AB7-10C4-46c3-975E-91255060ECA9}", kFunctionInterface, 3.0f,
     &Check<CFunctionsComposition, IFunction>},
    {"{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}", kFunctionInterface, 0.0f,
     &Check<TFunctionsOperation<&FL::Difference>, IFunction>},
    {"{3D5E106B-C306-476c-8817-24E755168A5C}", kFunctionInterface, 0.0f,
     &Check<TFunctionsOperation<&FL::Product>, IFunction>},
    {"{41B8F3B2-540C-4c85-B874-FFA435C71129}", kFunctionInterface, 0.0f,
     &Check<TFunctionsOperation<&FL::Division>, IFunction>},
    {"{B8280134-87FF-44ae-809E-1B645160B214}", kFunctionInterface, 0.0f,
     &Check<TFunctionsOperation<&FL::Sum>, IFunction>},
    {"{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", kBinaryFunctionInterface, 0.0f,
     &Check<CSweptCurvesFunction, IBinaryFunction>},
    {"{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", kFunctionInterface, 0.0f, &Check<CSweptValues, IFunction>},
};

TEST(ClassRegistrationTest, EveryClassIsCreatedUnderBothPairsInItsDefaultState)
{
    for (const Row& row : kRows)
    {
        std::string selfId;
        std::string interfaceObjectId;
        float value = -1.0f;
        ASSERT_TRUE(row.check(row.classId, selfId, interfaceObjectId, value)) << row.classId;
        EXPECT_EQ(selfId, row.classId);
        EXPECT_EQ(interfaceObjectId, row.classId);
        EXPECT_EQ(value, row.defaultValue) << row.classId;
    }
}

TEST(ClassRegistrationTest, NoClassIsRegisteredForAnotherInterface)
{
    const char* interfaces[] = {kConstantInterface, kFunctionInterface, kBinaryFunctionInterface};
    for (const Row& row : kRows)
    {
        for (const char* interfaceId : interfaces)
        {
            if (std::string(interfaceId) == row.interfaceId)
                continue;
            EXPECT_EQ(CreateObject(row.classId, interfaceId), nullptr)
                << row.classId << " as " << interfaceId;
        }
    }
}

TEST(ClassRegistrationTest, InterfaceIdsAreTheStoredOnes)
{
    EXPECT_STREQ(IConstant::s_interfaceId, kConstantInterface);
    EXPECT_STREQ(IFunction::s_interfaceId, kFunctionInterface);
    EXPECT_STREQ(IBinaryFunction::s_interfaceId, kBinaryFunctionInterface);
}

// The start-up registration table, as far as this program links its classes: the 64 math classes of
// the table twice each (the rows above, and the 27 one-variable and 20 two-variable library function
// classes, checked class by class beside their own tests) and the data buffer once, under its class
// id only. Nothing else is registered, so no class sits under a pair the table does not list. The
// MIDI control-change setting joins the table with the audio engine.
TEST(ClassRegistrationTest, RegistryHoldsTheLinkedPartOfTheStartUpTableAndNothingElse)
{
    constexpr int kLibraryFunctionClasses = 27 + 20;
    constexpr int kMathClasses = static_cast<int>(std::size(kRows)) + kLibraryFunctionClasses;
    static_assert(kMathClasses == 64);
    EXPECT_EQ(Runtime::CObjectsFactory::GetInstance().GetRegisteredCount(), 2 * kMathClasses + 1);

    const char* bufferId = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
    std::unique_ptr<Serialization::CDataBuffer> buffer(
        static_cast<Serialization::CDataBuffer*>(CreateObject(bufferId, bufferId)));
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer->GetClassId(), bufferId);
    for (const char* interfaceId : {kConstantInterface, kFunctionInterface, kBinaryFunctionInterface})
        EXPECT_EQ(CreateObject(bufferId, interfaceId), nullptr) << interfaceId;
}

} // namespace
} // namespace Orvik::Math
