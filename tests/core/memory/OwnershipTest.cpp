/*
 * Tests check how TOwnership acts on destruction, Set, move and deletion through the untyped IVoid
 * view, depending on its owned flag. They also check TOwnershipWithClone, whose copies clone the
 * held object, TDestroyAdapter, and how THolder and TRefHolder order their held objects against
 * other bases. The fixture zeroes a live-instance counter before each test and expects zero
 * afterwards, so every test must destroy exactly what it creates. CValue places CPadding before
 * IValue, so an interface pointer differs from the object address, which exposes any cast that
 * loses the adjustment.
 */
#include "core/memory/Ownership.h"
#include "core/memory/DestroyAdapter.h"
#include "core/memory/Holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using Orvik::Core::IDestroy;
using Orvik::Core::IVoid;
using Orvik::Core::THolder;
using Orvik::Core::TOwnership;
using Orvik::Core::TOwnershipWithClone;
using Orvik::Core::TRefHolder;
using Orvik::CoreUtilities::TDestroyAdapter;

namespace
{

// A clonable interface standing in for the math objects; counts live instances.
class IValue
{
public:
    virtual ~IValue() = default;
    virtual int Evaluate() const = 0;
    // Returns a new object owned by the caller; TOwnershipWithClone's copies depend on this.
    virtual IValue* Clone() const = 0;
};

// Another base in front of IValue, so that the interface pointer differs from the object's address.
class CPadding
{
public:
    virtual ~CPadding() = default;
    long m_padding = 0;
};

// Because CPadding comes first, the IValue subobject sits at a nonzero offset inside CValue; the
// test at 255 asserts this.
class CValue : public CPadding, public IValue
{
public:
    explicit CValue(int value) : m_value(value) { ++s_alive; }
    ~CValue() override { --s_alive; }
    int Evaluate() const override { return m_value; }
    IValue* Clone() const override { return new CValue(m_value); }

    // Rises in the constructor and falls in the destructor; it is shared by all tests and reset in
    // SetUp.
    static inline int s_alive = 0;

private:
    int m_value;
};

class OwnershipTest : public ::testing::Test
{
protected:
    void SetUp() override { CValue::s_alive = 0; }
    // A positive count means a leak; a negative count means an object was destroyed twice.
    void TearDown() override { EXPECT_EQ(CValue::s_alive, 0) << "a test leaked or over-destroyed values"; }
};

} // namespace

// Plain ownership is move-only and nothrow-movable, which lets it live in a std::vector (241). The
// clone variant is copyable, and the adapter is not.
static_assert(!std::is_copy_constructible_v<TOwnership<IValue>>);
static_assert(!std::is_copy_assignable_v<TOwnership<IValue>>);
static_assert(std::is_nothrow_move_constructible_v<TOwnership<IValue>>);
static_assert(std::is_copy_constructible_v<TOwnershipWithClone<const IValue>>);
static_assert(!std::is_copy_constructible_v<TDestroyAdapter<IValue>>);

TEST_F(OwnershipTest, DestructionDestroysOnlyOwnedObjects)
{
    struct Case
    {
        bool hasObject;
        int owned;
        int aliveAfter;
    };
    // Each row gives whether there is an object, the owned flag, and the expected live count after
    // the holder leaves scope. Only flag 1 destroys; flags 0 and 2 both leave the object alive,
    // and a null object with flag 1 is harmless.
    const Case cases[] = {{true, 1, 0}, {true, 0, 1}, {true, 2, 1}, {false, 1, 0}, {false, 0, 0}};
    for (const Case& c : cases)
    {
        CValue* value = c.hasObject ? new CValue(5) : nullptr;
        {
            const TOwnership<IValue> holder(value, c.owned);
        }
        EXPECT_EQ(CValue::s_alive, c.aliveAfter) << "owned flag " << c.owned;
        // Objects the holder left alive are deleted here, so TearDown sees zero.
        if (c.aliveAfter)
        {
            delete value;
        }
    }
}

TEST_F(OwnershipTest, SetDestroysThePreviousObjectOnlyWhenOwned)
{
    CValue first(1);
    // first lives on the stack and is held with flag 0, so replacing it must not delete it.
    TOwnership<IValue> referring(&first, 0);
    referring.Set(new CValue(2), 1);
    // first plus the new value 2 are alive.
    EXPECT_EQ(CValue::s_alive, 2);
    EXPECT_EQ(referring.Get()->Evaluate(), 2);

    // Replacing the owned value 2 deletes it, so the count stays at 2: first and value 3.
    referring.Set(new CValue(3), 1);
    EXPECT_EQ(CValue::s_alive, 2);
    EXPECT_EQ(referring.Get()->Evaluate(), 3);

    // Given the object it already holds, the holder keeps it and only takes the flag.
    IValue* held = referring.Get();
    referring.Set(held, 0);
    EXPECT_EQ(CValue::s_alive, 2);
    EXPECT_EQ(referring.GetOwned(), 0);
    // The flag is restored to 1, so the Set at 221 deletes value 3.
    referring.SetOwned(1);
    EXPECT_EQ(referring.Get(), held);

    referring.Set(nullptr, 0);
    // Only first remains, and it is destroyed on the stack when the test returns.
    EXPECT_EQ(CValue::s_alive, 1);
    EXPECT_EQ(referring.Get(), nullptr);
}

TEST_F(OwnershipTest, MoveTransfersOwnershipAndEmptiesTheSource)
{
    TOwnership<IValue> source(new CValue(4), 1);
    // The move leaves the source null with flag 0, so its destructor deletes nothing.
    TOwnership<IValue> moved(std::move(source));
    EXPECT_EQ(source.Get(), nullptr);
    EXPECT_EQ(source.GetOwned(), 0);
    EXPECT_EQ(moved.Get()->Evaluate(), 4);
    EXPECT_EQ(moved.GetOwned(), 1);

    TOwnership<IValue> target(new CValue(8), 1);
    // Move assignment deletes the target's owned value 8 before taking value 4, leaving 1 alive.
    target = std::move(moved);
    EXPECT_EQ(CValue::s_alive, 1);
    EXPECT_EQ(target.Get()->Evaluate(), 4);
    EXPECT_EQ(moved.Get(), nullptr);

    std::vector<TOwnership<IValue>> holders;
    holders.emplace_back(new CValue(1), 1);
    holders.emplace_back(new CValue(2), 1);
    holders.emplace_back(new CValue(3), 1);
    EXPECT_EQ(CValue::s_alive, 4);
    // Clearing destroys the three owned values; value 4 in target stays until scope end.
    holders.clear();
    EXPECT_EQ(CValue::s_alive, 1);
}

TEST_F(OwnershipTest, UntypedPointerIsTheTypedPointer)
{
    CValue value(6);
    TOwnership<const IValue> holder(&value, 0);
    const IValue* typed = &value;
    // Checks the premise: with equal addresses, an adjusted pointer could not be told from a raw
    // one.
    ASSERT_NE(static_cast<const void*>(typed), static_cast<const void*>(&value));

    IVoid& untyped = holder;
    const IVoid& constUntyped = holder;
    // GetPointer returns the IValue address, not the object's, through both the const and
    // non-const views.
    EXPECT_EQ(untyped.GetPointer(), static_cast<const void*>(typed));
    EXPECT_EQ(constUntyped.GetPointer(), static_cast<const void*>(typed));
    EXPECT_EQ(static_cast<const IValue*>(untyped.GetPointer())->Evaluate(), 6);
}

TEST_F(OwnershipTest, DeletingThroughTheUntypedInterfaceDestroysOwnedObjects)
{
    // The holders are an owned object, an owned null pointer and a non-owned stack object. After
    // all are deleted through IVoid, only the stack object is still alive.
    std::vector<IVoid*> holders{new TOwnership<IValue>(new CValue(1), 1),
                                new TOwnership<const IValue>(nullptr, 1)};
    CValue kept(2);
    holders.push_back(new TOwnership<IValue>(&kept, 0));
    for (IVoid* holder : holders)
    {
        delete holder;
    }
    EXPECT_EQ(CValue::s_alive, 1);
}

TEST_F(OwnershipTest, CopiesWithCloneHoldTheirOwnEquivalentObject)
{
    const CValue original(7);
    // source refers to a stack object without owning it.
    const TOwnershipWithClone<const IValue> source(&original, 0);
    {
        // Copying clones even from a non-owning source: the copy gets a new object and flag 1.
        const TOwnershipWithClone<const IValue> copy(source);
        EXPECT_NE(copy.Get(), source.Get());
        EXPECT_EQ(copy.Get()->Evaluate(), 7);
        EXPECT_EQ(copy.GetOwned(), 1);
        EXPECT_EQ(CValue::s_alive, 2);
    }
    EXPECT_EQ(CValue::s_alive, 1);
    EXPECT_EQ(source.Get()->Evaluate(), 7);

    const TOwnershipWithClone<const IValue> empty;
    // Copying an empty holder gives null, yet the owned flag is still 1.
    const TOwnershipWithClone<const IValue> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Get(), nullptr);
    EXPECT_EQ(emptyCopy.GetOwned(), 1);
}

TEST_F(OwnershipTest, CopyAssignmentWithCloneReplacesTheTargetsObject)
{
    TOwnershipWithClone<const IValue> owning(new CValue(1), 1);
    const TOwnershipWithClone<const IValue> source(new CValue(2), 1);
    // The target's value 1 is deleted and value 2 is cloned, giving 2 alive: source's 2 and the
    // clone.
    owning = source;
    EXPECT_EQ(CValue::s_alive, 2);
    EXPECT_EQ(owning.Get()->Evaluate(), 2);
    EXPECT_NE(owning.Get(), source.Get());

    CValue referred(3);
    TOwnershipWithClone<const IValue> referring(&referred, 0);
    // The referred stack object is not deleted, and another clone is added: 2, clone, 3, clone
    // makes 4.
    referring = source;
    EXPECT_EQ(CValue::s_alive, 4);
    EXPECT_EQ(referred.Evaluate(), 3);
    EXPECT_EQ(referring.GetOwned(), 1);

    const IValue* before = owning.Get();
    // Self-assignment still clones: the new copy replaces the old one, which is deleted, so the
    // count stays 4.
    owning = owning;
    EXPECT_NE(owning.Get(), before);
    EXPECT_EQ(owning.Get()->Evaluate(), 2);
    EXPECT_EQ(CValue::s_alive, 4);

    // Assigning an empty holder deletes the clone that owning held, leaving 3 alive.
    owning = TOwnershipWithClone<const IValue>();
    EXPECT_EQ(owning.Get(), nullptr);
    EXPECT_EQ(CValue::s_alive, 3);
}

TEST_F(OwnershipTest, DestroyAdapterDestroysItsObjectThroughIDestroy)
{
    // Each adapter destroys its pointer with no owned flag. Deleting through IDestroy removes both
    // values and accepts a null pointer.
    std::vector<IDestroy*> toDestroy{new TDestroyAdapter<IValue>(new CValue(1)),
                                     new TDestroyAdapter<CValue>(new CValue(2)),
                                     new TDestroyAdapter<IValue>(nullptr)};
    EXPECT_EQ(CValue::s_alive, 2);
    for (IDestroy* item : toDestroy)
    {
        delete item;
    }
    EXPECT_EQ(CValue::s_alive, 0);
}

namespace
{

// Records construction and destruction order across CText, the holders and CTextViewer.
std::vector<std::string> g_events;

class CText
{
public:
    explicit CText(const char* text) : m_text(text) { g_events.push_back("held made"); }
    ~CText() { g_events.push_back("held destroyed"); }
    std::string m_text;
};

// A base that is handed a reference into the held object.
class CTextViewer
{
public:
    explicit CTextViewer(const CText& text) : m_text(text)
    {
        g_events.push_back("viewer made: " + m_text.m_text);
    }
    virtual ~CTextViewer() { g_events.push_back("viewer destroyed: " + m_text.m_text); }
    const CText& m_text;
};

// THolder<CText> is listed first, so its m_held is built before CTextViewer takes a reference to
// it and destroyed after the viewer.
class CTooltipLike : public THolder<CText>, public CTextViewer
{
public:
    // Passing m_held to CTextViewer is valid only because the THolder base is already constructed.
    CTooltipLike() : THolder<CText>("tip"), CTextViewer(m_held) {}
};

// The tags 0 and 1 make two distinct base types, so one class can hold two CText objects; First
// and Second pick one by qualifying m_held with the tag.
class CTwoTexts : public TRefHolder<CText, 0>, public TRefHolder<CText, 1>
{
public:
    CTwoTexts() : TRefHolder<CText, 0>("first"), TRefHolder<CText, 1>("second") {}
    const std::string& First() const { return TRefHolder<CText, 0>::m_held.m_text; }
    const std::string& Second() const { return TRefHolder<CText, 1>::m_held.m_text; }
};

} // namespace

TEST(HolderTest, HeldObjectOutlivesTheOtherBases)
{
    g_events.clear();
    {
        const CTooltipLike tooltip;
        EXPECT_EQ(tooltip.m_text.m_text, "tip");
    }
    // The held object is made first and destroyed last, bracketing the viewer's lifetime.
    EXPECT_EQ(g_events, (std::vector<std::string>{"held made", "viewer made: tip", "viewer destroyed: tip",
                                                  "held destroyed"}));
}

TEST(HolderTest, TagsMakeHoldersOfOneTypeDistinct)
{
    g_events.clear();
    {
        const CTwoTexts texts;
        EXPECT_EQ(texts.First(), "first");
        EXPECT_EQ(texts.Second(), "second");
    }
    // Two texts made and two destroyed.
    EXPECT_EQ(g_events.size(), 4u);

    // Destroyed through the holder's virtual destructor, the held object goes too.
    g_events.clear();
    std::unique_ptr<THolder<CText>> holder = std::make_unique<CTooltipLike>();
    holder.reset();
    EXPECT_EQ(g_events.back(), "held destroyed");
}
