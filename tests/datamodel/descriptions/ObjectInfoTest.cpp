/*
 * Checks the basic description classes: CObjectInfo with its name and comment, CStringInfo with a
 * default text, CProductInfo, and CActionInfo, which holds a graphic it may or may not own.
 * Setters notify every time, even for equal texts, with the new text already readable. CopyFrom
 * notifies once after copying everything, while CopyNameAndComment copies silently. Assignment
 * runs through the virtual CopyFrom, shown by a counting subclass. A drawable that counts its
 * destruction shows which graphics a description deletes.
 */
#include "datamodel/descriptions/ObjectInfo.h"
#include "datamodel/descriptions/ActionInfo.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "datamodel/descriptions/StringInfo.h"
#include "tests/datamodel/support/EventCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{

using Testing::CEventCounter;

TEST(ObjectInfoTest, NullTextsReadAsEmpty)
{
    // CObjectInfo reads null texts back as empty, unlike CProductInfo below.
    CObjectInfo info(nullptr, nullptr);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetComment(), "");
    info.SetName("gain");
    info.SetName(nullptr);
    EXPECT_STREQ(info.GetName(), "");
}

TEST(ObjectInfoTest, SettersNotifyEveryTimeAfterTheChange)
{
    CObjectInfo info("gain", "level");
    std::string seen;
    CEventCounter changed(info.GetChangedEvent(), [&] { seen = info.GetName(); });
    // An equal name still notifies.
    info.SetName("gain");
    EXPECT_EQ(changed.Count(), 1);
    info.SetName("depth");
    // The listener already sees the new name.
    EXPECT_EQ(seen, "depth");
    info.SetComment("level");
    EXPECT_EQ(changed.Count(), 3);
}

TEST(ObjectInfoTest, CopyFromNotifiesOnceWithTheWholeCopyVisible)
{
    CObjectInfo source("rate", "speed of the sweep");
    CObjectInfo target("depth", "amount");
    std::string seenName, seenComment;
    CEventCounter changed(target.GetChangedEvent(),
                          [&]
                          {
                              seenName = target.GetName();
                              seenComment = target.GetComment();
                          });
    target.CopyFrom(source);
    // One event for the whole copy, with both texts readable inside it.
    EXPECT_EQ(changed.Count(), 1);
    EXPECT_EQ(seenName, "rate");
    EXPECT_EQ(seenComment, "speed of the sweep");
}

TEST(ObjectInfoTest, CopyFromItselfKeepsTheTexts)
{
    CObjectInfo info("rate", "speed");
    info.CopyFrom(info);
    // Self-assignment goes through the same copy and keeps both texts.
    info = info;
    EXPECT_STREQ(info.GetName(), "rate");
    EXPECT_STREQ(info.GetComment(), "speed");
}

TEST(ObjectInfoTest, CopyNameAndCommentDoesNotNotify)
{
    CObjectInfo source("rate", "speed");
    CObjectInfo target;
    CEventCounter changed(target.GetChangedEvent());
    // Unlike CopyFrom, this raises no event.
    target.CopyNameAndComment(source);
    EXPECT_EQ(changed.Count(), 0);
    EXPECT_STREQ(target.GetName(), "rate");
}

// Assignment goes through the virtual CopyFrom, so an override sees it.
class CCountingInfo : public CObjectInfo
{
public:
    using CObjectInfo::operator=;
    // Counts the call, then lets the base class do the copy.
    void CopyFrom(const IConstObjectInfo& source) override
    {
        ++copies;
        CObjectInfo::CopyFrom(source);
    }
    // Number of CopyFrom calls seen so far.
    int copies = 0;
};

TEST(ObjectInfoTest, AssignmentUsesTheOverriddenCopy)
{
    CCountingInfo target;
    CObjectInfo source("mix", nullptr);
    // Assigning through the base reference calls the overridden CopyFrom once.
    static_cast<CObjectInfo&>(target) = source;
    EXPECT_EQ(target.copies, 1);
    EXPECT_STREQ(target.GetName(), "mix");
}

TEST(StringInfoTest, DefaultTextAndCopy)
{
    CStringInfo source;
    source.SetName("preset");
    source.SetDefault("Init");
    EXPECT_STREQ(source.GetDefault(), "Init");

    CStringInfo target;
    std::string seenDefault;
    CEventCounter changed(target.GetChangedEvent(), [&] { seenDefault = target.GetDefault(); });
    // A null default reads as empty and notifies. CopyFrom then notifies once with the default
    // already copied, giving two events.
    target.SetDefault(nullptr);
    EXPECT_STREQ(target.GetDefault(), "");
    target.CopyFrom(static_cast<const IConstStringInfo&>(source));
    EXPECT_EQ(changed.Count(), 2);
    EXPECT_EQ(seenDefault, "Init");
    EXPECT_STREQ(target.GetName(), "preset");

    // Assignment notifies once as well.
    target = source;
    EXPECT_EQ(changed.Count(), 3);
}

TEST(ProductInfoTest, KeepsNullTextsNullAndCopies)
{
    // CProductInfo keeps null texts as null.
    CProductInfo product("Chorus", "1.0", nullptr, "https://example.org");
    EXPECT_STREQ(product.GetName(), "Chorus");
    EXPECT_STREQ(product.GetVersion(), "1.0");
    EXPECT_EQ(product.GetCopyright(), nullptr);
    EXPECT_STREQ(product.GetComment(), "https://example.org");

    CProductInfo copy(static_cast<const IConstProductInfo&>(product));
    EXPECT_STREQ(copy.GetName(), "Chorus");
    // The copy has its own text storage: the same text at a different address.
    EXPECT_NE(copy.GetName(), product.GetName());
    EXPECT_EQ(copy.GetCopyright(), nullptr);

    CProductInfo empty(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetName(), nullptr);
    EXPECT_EQ(empty.GetComment(), nullptr);
}

// A drawable that reports its destruction.
class CTrackedGraphics : public Graphics::C2DGraphicsBase
{
public:
    // Keeps a reference, so the counter must outlive this object.
    explicit CTrackedGraphics(int& destroyed) : m_destroyed(destroyed) {}
    ~CTrackedGraphics() override { ++m_destroyed; }

    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const Core::C2DPoint&) override { return false; }
    bool HasTransparency() override { return true; }

private:
    int& m_destroyed;
};

TEST(ActionInfoTest, ReplacingDeletesOnlyOwnedGraphics)
{
    int ownedDestroyed = 0;
    int borrowedDestroyed = 0;
    CTrackedGraphics borrowed(borrowedDestroyed);
    {
        // The trailing 1 hands the new graphic to the description to own.
        CActionInfo info("Undo", nullptr, new CTrackedGraphics(ownedDestroyed), 1);
        CEventCounter changed(info.GetChangedEvent());
        // Replacing an owned graphic deletes it. The borrowed one, passed with 0, is not deleted
        // later.
        info.SetGraphics(&borrowed, 0);
        EXPECT_EQ(ownedDestroyed, 1);
        EXPECT_EQ(info.GetGraphics(), &borrowed);
        // Replacing the borrowed graphic leaves it alive. None of these graphic setters fires the
        // change event.
        info.SetGraphics(nullptr, 1);
        EXPECT_EQ(borrowedDestroyed, 0);
        EXPECT_EQ(changed.Count(), 0);
    }
    // Destroying the description did not delete the borrowed graphic.
    EXPECT_EQ(borrowedDestroyed, 0);
}

TEST(ActionInfoTest, SettingTheOwnedGraphicAgainKeepsIt)
{
    int destroyed = 0;
    auto* graphics = new CTrackedGraphics(destroyed);
    {
        CActionInfo info;
        info.SetGraphics(graphics, 1);
        // Setting the owned pointer again is not a replacement, so the graphic survives until the
        // description is destroyed, and is deleted once.
        info.SetGraphics(graphics, 1);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(info.GetGraphics(), graphics);
    }
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace Orvik::DataModel::Objects
