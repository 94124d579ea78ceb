/*
 * Tests a process-wide factory registry. The TFactoryRegistrar objects at namespace scope register
 * TObjectFactory entries during static initialization. CreateObject finds the factory for a class
 * and interface id pair and returns a new object as a void pointer already pointing at the
 * requested interface. RegisterFactory refuses a second factory for a pair. Created wraps each
 * result in a unique_ptr of the matching type, so every object is freed and g_liveSquares can
 * detect leaks, including when several threads create at once.
 */
#include "core/runtime/ObjectsFactory.h"
#include "core/runtime/FactoryRegistrar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Orvik;
using namespace Orvik::Runtime;

namespace
{

class IShape
{
public:
    static constexpr char s_interfaceId[] = "{0A1B2C3D-1111-4aaa-B000-000000000001}";
    virtual int Corners() const = 0;
    virtual ~IShape() = default;
};

class ILabel
{
public:
    virtual const char* Label() const = 0;
    virtual ~ILabel() = default;
};

// Atomic because the last test creates and frees squares on eight threads.
std::atomic<int> g_liveSquares{0};

// The interface asked for is not the first base, so the pointer handed out must be adjusted.
class CSquare : public ILabel, public IShape
{
public:
    static constexpr char s_classId[] = "{5A9E0C11-2222-4bbb-A000-00000000000A}";
    CSquare() { ++g_liveSquares; }
    ~CSquare() override { --g_liveSquares; }
    int Corners() const override { return 4; }
    const char* Label() const override { return "square"; }
};

class CNote
{
public:
    static constexpr char s_classId[] = "{7C1D2E33-3333-4ccc-8000-00000000000B}";
    int value = 17;
};

// Counts its creations, to tell which of two factories of one pair answers.
class CCountingFactory : public IObjectFactory
{
public:
    // Ignores both ids, always returns a new CNote and counts the call; CreateById forwards here,
    // so it is counted too.
    void* Create(const char*, const char*) override
    {
        ++calls;
        return new CNote();
    }
    void* CreateById(const char* id) override { return Create(id, id); }
    int calls = 0;
};

const TFactoryRegistrar<CSquare, IShape> s_squareRegistrar;
// A repeat of the registrar above; its registration is refused, and the count test at 900 relies
// on that.
const TFactoryRegistrar<CSquare, IShape> s_repeatedSquareRegistrar;
const TFactoryRegistrar<CNote> s_noteRegistrar;

// Takes ownership of a raw created object. T must match the id the object was requested as,
// because the pointer is already adjusted to that interface.
template <class T> std::unique_ptr<T> Created(void* object)
{
    return std::unique_ptr<T>(static_cast<T*>(object));
}

} // namespace

TEST(ObjectsFactoryTest, HoldsOneEntryPerRegisteredPair)
{
    // Everything this test program registers: the square twice, the note once; the repeated registrar
    // adds nothing.
    EXPECT_EQ(3, CObjectsFactory::GetInstance().GetRegisteredCount());
}

TEST(ObjectsFactoryTest, CreatesTheClassAddressedAsTheRequestedInterface)
{
    // The result points at the IShape subobject rather than the CSquare address; deleting through
    // unique_ptr<IShape> destroys the square.
    auto shape = Created<IShape>(CreateObject(CSquare::s_classId, IShape::s_interfaceId));
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(4, shape->Corners());
    EXPECT_EQ(1, g_liveSquares);
    shape.reset();
    EXPECT_EQ(0, g_liveSquares);

    // Using the class id as the interface id returns the CSquare itself.
    auto square = Created<CSquare>(CreateObject(CSquare::s_classId, CSquare::s_classId));
    ASSERT_NE(nullptr, square);
    EXPECT_STREQ("square", square->Label());

    auto note = Created<CNote>(CObjectsFactory::GetInstance().CreateById(CNote::s_classId));
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(17, note->value);
}

TEST(ObjectsFactoryTest, UnknownPairsCreateNothing)
{
    // The rows are: a registered class with a foreign interface, ids differing only in letter
    // case, empty ids, null ids, and an unregistered id. Each must return null and create nothing.
    const char* const pairs[][2] = {
        {CNote::s_classId, IShape::s_interfaceId},
        {"{5a9e0c11-2222-4BBB-a000-00000000000a}", IShape::s_interfaceId},
        {CSquare::s_classId, "{0a1b2c3d-1111-4AAA-b000-000000000001}"},
        {"", ""},
        {nullptr, IShape::s_interfaceId},
        {CSquare::s_classId, nullptr},
        {nullptr, nullptr},
        {"{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}", "{E3E4C470-BBE8-4383-BC84-49C4C2313F9E}"},
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(nullptr, CreateObject(pair[0], pair[1]));
    // An interface id is not a class id.
    EXPECT_EQ(nullptr, CObjectsFactory::GetInstance().CreateById(IShape::s_interfaceId));
    EXPECT_EQ(0, g_liveSquares);
}

TEST(ObjectsFactoryTest, AFactoryCreatesOnlyItsOwnPair)
{
    TObjectFactory<CSquare, IShape> shapes;
    TObjectFactory<CSquare> squares;
    // TObjectFactory<CSquare, IShape> answers only its exact pair, and TObjectFactory<CSquare>
    // answers only with the class id used as the interface id.
    EXPECT_EQ(nullptr, shapes.CreateById(CSquare::s_classId));
    EXPECT_EQ(nullptr, shapes.Create(CNote::s_classId, IShape::s_interfaceId));
    EXPECT_EQ(nullptr, shapes.Create(CSquare::s_classId, CSquare::s_classId));
    EXPECT_EQ(nullptr, squares.Create(CSquare::s_classId, IShape::s_interfaceId));
    auto shape = Created<IShape>(shapes.Create(CSquare::s_classId, IShape::s_interfaceId));
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(4, shape->Corners());
    auto square = Created<CSquare>(squares.CreateById(CSquare::s_classId));
    ASSERT_NE(nullptr, square);
}

TEST(ObjectsFactoryTest, ASecondRegistrationOfAPairKeepsTheFirstFactory)
{
    // Static so the registered factory outlives this test, since the registry keeps the pointer.
    static CCountingFactory first;
    static CCountingFactory second;
    const char* classId = "{11111111-4444-4ddd-9000-00000000000C}";
    const char* interfaceId = "{22222222-4444-4ddd-9000-00000000000D}";
    const int before = CObjectsFactory::GetInstance().GetRegisteredCount();
    EXPECT_TRUE(RegisterFactory(classId, interfaceId, &first));
    EXPECT_FALSE(RegisterFactory(classId, interfaceId, &second));
    // A null factory is refused as well; only the first call adds an entry.
    EXPECT_FALSE(RegisterFactory(classId, interfaceId, nullptr));
    EXPECT_EQ(before + 1, CObjectsFactory::GetInstance().GetRegisteredCount());
    auto note = Created<CNote>(CreateObject(classId, interfaceId));
    EXPECT_NE(nullptr, note);
    // Only the first factory ever runs; the second was never stored.
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(0, second.calls);
    // The key joins the ids with "-", so another split of the same characters finds the same entry; the
    // factory is then given the two texts themselves and refuses them.
    EXPECT_EQ(nullptr, CreateObject("{5A9E0C11-2222-4bbb-A000-00000000000A}-{0A1B2C3D",
                                    "1111-4aaa-B000-000000000001}"));
}

TEST(ObjectsFactoryTest, GetInstanceReturnsTheOneRegistry)
{
    EXPECT_EQ(&CObjectsFactory::GetInstance(), &CObjectsFactory::GetInstance());
}

TEST(ObjectsFactoryTest, CreatesFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::atomic<int> created{0};
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&created]
            {
                for (int i = 0; i < 500; ++i)
                {
                    auto shape = Created<IShape>(CreateObject(CSquare::s_classId, IShape::s_interfaceId));
                    // Only working shapes are counted, 8 × 500 in all. Each unique_ptr frees its
                    // square at the end of the iteration, so none remain alive.
                    created += shape != nullptr && shape->Corners() == 4;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(8 * 500, created);
    EXPECT_EQ(0, g_liveSquares);
}
