/*
 * Tests use CDynamicObject as a table from type-id texts to TOwnership holders. AddInterface hands
 * over a heap-allocated holder under an id, and GetInterface or GetConstInterface return the held
 * pointer for that id or null. A holder refused for a taken id is destroyed at once. Destroying
 * the object destroys the held implementations that were added with owned flag 1 and leaves those
 * with flag 0. A null id is stored as the empty id, and all instances share one type description.
 */
#include "core/runtime/DynamicObject.h"
#include "core/runtime/TypeIds.h"

#include "core/memory/Ownership.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::Core;
using namespace Orvik::Runtime;

namespace
{

class IThing
{
public:
    virtual int Value() const = 0;
    virtual ~IThing() = default;
};

// Counts its destructions into a counter the test owns.
class CThing : public IThing
{
public:
    // Stores a reference to a counter the test owns, so the counter must outlive the object.
    CThing(int value, int& destroyed) : m_value(value), m_destroyed(destroyed) {}
    ~CThing() override { ++m_destroyed; }
    int Value() const override { return m_value; }

private:
    int m_value;
    int& m_destroyed;
};

const IThing* ConstThing(const CDynamicObject& object, const char* typeId)
{
    // The untyped result is cast back to IThing, which matches the type the holders were created
    // with.
    return static_cast<const IThing*>(object.GetConstInterface(typeId));
}

} // namespace

TEST(DynamicObjectTest, HandsOutTheImplementationHeldUnderATypeId)
{
    int destroyed = 0;
    CThing thing(3, destroyed);
    CDynamicObject object;
    ASSERT_TRUE(object.AddInterface(new TOwnership<IThing>(&thing, 0), TypeIds::kRefreshTime));
    EXPECT_EQ(&thing, static_cast<IThing*>(object.GetInterface(TypeIds::kRefreshTime)));
    EXPECT_EQ(&thing, ConstThing(object, TypeIds::kRefreshTime));
    // Ids that were never added find nothing.
    EXPECT_EQ(nullptr, object.GetInterface(TypeIds::kConstAction));
    EXPECT_EQ(nullptr, object.GetInterface("{27d125ae-f5bf-49A3-bfc1-50c5e94910b9}"));
    // Null and empty ids find nothing while nothing is stored under the empty id.
    EXPECT_EQ(nullptr, object.GetConstInterface(nullptr));
    EXPECT_EQ(nullptr, object.GetConstInterface(""));
}

TEST(DynamicObjectTest, ASecondImplementationUnderOneTypeIdIsRefusedAndDestroyed)
{
    int destroyedFirst = 0;
    int destroyedSecond = 0;
    {
        CDynamicObject object;
        CThing* first = new CThing(1, destroyedFirst);
        ASSERT_TRUE(object.AddInterface(new TOwnership<IThing>(first, 1), TypeIds::kConstParamInfo));
        // A second add under a taken id returns false. The refused holder owns its CThing and is
        // destroyed immediately, so destroyedSecond is already 1 while the object lives.
        EXPECT_FALSE(object.AddInterface(new TOwnership<IThing>(new CThing(2, destroyedSecond), 1),
                                         TypeIds::kConstParamInfo));
        EXPECT_EQ(1, destroyedSecond);
        EXPECT_EQ(0, destroyedFirst);
        EXPECT_EQ(1, ConstThing(object, TypeIds::kConstParamInfo)->Value());
    }
    // Leaving scope destroys the first implementation exactly once.
    EXPECT_EQ(1, destroyedFirst);
    EXPECT_EQ(1, destroyedSecond);
}

TEST(DynamicObjectTest, DestructionDestroysOwnedImplementationsOnceAndLeavesTheOthers)
{
    int destroyedOwned = 0;
    int destroyedShared = 0;
    CThing shared(9, destroyedShared);
    {
        CDynamicObject object;
        // Each of the five ids gets its own owned CThing, so exactly 5 destructions follow. The
        // shared object, added with flag 0, is never destroyed by the object.
        const char* ids[] = {TypeIds::kParamCapture, TypeIds::kCurveCapture, TypeIds::kSurfaceCapture,
                             TypeIds::kStringCapture, TypeIds::kConstParamCapture};
        for (const char* id : ids)
            ASSERT_TRUE(object.AddInterface(new TOwnership<IThing>(new CThing(1, destroyedOwned), 1), id));
        ASSERT_TRUE(object.AddInterface(new TOwnership<IThing>(&shared, 0), TypeIds::kCollection));
        EXPECT_EQ(0, destroyedOwned);
    }
    EXPECT_EQ(5, destroyedOwned);
    EXPECT_EQ(0, destroyedShared);
}

TEST(DynamicObjectTest, RefusesANullHolder)
{
    CDynamicObject object;
    // A null holder is refused, and nothing is stored under the id.
    EXPECT_FALSE(object.AddInterface(nullptr, TypeIds::kConstCollection));
    EXPECT_EQ(nullptr, object.GetInterface(TypeIds::kConstCollection));
}

TEST(DynamicObjectTest, ANullTypeIdCountsAsTheEmptyId)
{
    int destroyed = 0;
    CThing thing(5, destroyed);
    CDynamicObject object;
    // A null id lands under the empty id, so "" finds it and a later add under "" is refused. That
    // refused holder has flag 0, so the stack object survives.
    ASSERT_TRUE(object.AddInterface(new TOwnership<IThing>(&thing, 0), nullptr));
    EXPECT_EQ(&thing, ConstThing(object, ""));
    EXPECT_FALSE(object.AddInterface(new TOwnership<IThing>(&thing, 0), ""));
}

TEST(DynamicObjectTest, SharesOneTypeDescription)
{
    CDynamicObject first;
    CDynamicObject second;
    const IRTTypeInfo& info = first.GetTypeInfo();
    // Every instance returns the same description object.
    EXPECT_EQ(&info, &first.GetTypeInfo());
    EXPECT_EQ(&info, &second.GetTypeInfo());
    EXPECT_STREQ("CDynamicObject", info.GetName());
    EXPECT_STREQ("{333790A5-1B99-4191-9302-B44A3503D4E4}", info.GetTypeId());
}

TEST(DynamicObjectTest, TypeIdsAreTheStoredTexts)
{
    const std::string ids[] = {
        TypeIds::kRefreshTime,         TypeIds::kConstAction,        TypeIds::kConstParamInfo,
        TypeIds::kParamCapture,        TypeIds::kCurveCapture,       TypeIds::kSurfaceCapture,
        TypeIds::kStringCapture,       TypeIds::kConstParamCapture,  TypeIds::kConstCurveCapture,
        TypeIds::kConstSurfaceCapture, TypeIds::kConstStringCapture, TypeIds::kValueChangedEventProvider,
        TypeIds::kConstCollection,     TypeIds::kCollection};
    // Two ids are checked against their literal texts. Every id must be 38 characters long and
    // different from every other id.
    EXPECT_EQ("{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", ids[3]);
    EXPECT_EQ("{933F7F5A-E9E7-41f1-BD26-D139A3175F33}", ids[13]);
    for (std::size_t i = 0; i < std::size(ids); ++i)
    {
        EXPECT_EQ(38u, ids[i].size()) << ids[i];
        for (std::size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_NE(ids[i], ids[j]);
    }
}
