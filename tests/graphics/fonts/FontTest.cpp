/*
 * Checks font descriptions, single fonts and fonts shared through a font manager. It covers which
 * setters raise the change event, when the native Core Text font is built or rebuilt, and how the
 * manager counts uses per description key. The use counts show that a shared font acquires its
 * native font on GetNativeFont. It releases an earlier key's use at its next GetNativeFont or when
 * destroyed.
 */
#include "graphics/fonts/FontManager.h"
#include "graphics/fonts/SharedFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace Orvik::Graphics
{
namespace
{

// Counts the notifications of an event.
class CEventCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// Sets only name, height and weight; every other field keeps its default.
CFontDescription Describe(const char* name, int height, int weight)
{
    CFontDescription description;
    description.SetName(name);
    description.SetHeight(height);
    description.SetWeight(weight);
    return description;
}

TEST(FontDescriptionTest, SettersAndAssignNotifyOnlyRealChanges)
{
    CFontDescription description;
    CEventCounter counter;
    description.GetChangeEvent()->AddListener(&counter);
    // These three calls set what a fresh description already holds, so none of them notifies.
    description.SetHeight(0);
    description.SetName(nullptr);
    description.SetEscapement(0.0f);
    EXPECT_EQ(counter.count, 0);
    description.SetHeight(12);
    description.SetEscapement(NAN);
    // The second NaN matches the first and is not counted. The total of 2 is the height change
    // plus one NaN change.
    description.SetEscapement(NAN);
    EXPECT_EQ(counter.count, 2);

    // A copy assigned back differs in nothing, so there is no event.
    CFontDescription other(description);
    description.Assign(other);
    EXPECT_EQ(counter.count, 2);
    // Fields outside the cache key are copied too.
    other.SetUnderline(true);
    other.SetQuality(3);
    description.Assign(other);
    EXPECT_EQ(counter.count, 3);
    EXPECT_TRUE(description.IsUnderline());
    EXPECT_EQ(description.GetQuality(), 3);
    // The listener is removed while both objects are still alive.
    description.GetChangeEvent()->RemoveListener(&counter);
}

TEST(FontTest, NativeFontIsRebuiltOnlyAfterAChange)
{
    CFont font(Describe("DejaVu Sans", 16, 400));
    // The native font is built on first request and returned unchanged until a real change is
    // made.
    CTFontRef first = font.GetNativeFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(font.GetNativeFont(), first);
    font.SetHeight(16);
    EXPECT_EQ(font.GetNativeFont(), first);
    font.SetHeight(20);
    CTFontRef second = font.GetNativeFont();
    // The test expects native size 15 for height 20, three quarters of the height, just as height
    // 12 gives 9 further down.
    EXPECT_EQ(CTFontGetSize(second), 15);

    // Detaching hands the native font to the caller, who releases it with CFRelease. After that
    // the font holds none, and GetNativeFont is expected to return null.
    CTFontRef detached = font.DetachNativeFont();
    EXPECT_EQ(detached, second);
    EXPECT_EQ(font.DetachNativeFont(), nullptr);
    EXPECT_EQ(font.GetNativeFont(), nullptr);
    CFRelease(detached);
}

TEST(FontTest, ConstructionKeepsEveryFieldOfTheDescription)
{
    CFontDescription description;
    description.SetQuality(3);
    CFont font(description);
    EXPECT_EQ(font.GetQuality(), 3);

    CFont described(GetSystemUIFont());
    EXPECT_EQ(described.GetHeight(), 17);
    EXPECT_EQ(described.GetQuality(), 2);
    EXPECT_NE(described.GetNativeFont(), nullptr);

    // A clone copies the description but builds its own native font.
    std::unique_ptr<IFont> clone(described.Clone());
    EXPECT_STREQ(clone->GetName(), described.GetName());
    EXPECT_NE(clone->GetNativeFont(), described.GetNativeFont());
}

TEST(SharedFontTest, EqualKeysShareOneNativeFont)
{
    CFontManager manager;
    CFontDescription key = Describe("DejaVu Sans", 12, 700);
    // Underline and quality differ between the two fonts. Both still get the same native font and
    // count as two uses of one key, so these fields are outside the key.
    auto underlined = std::make_unique<CSharedFont>(&manager, key);
    underlined->SetUnderline(true);
    auto smooth = std::make_unique<CSharedFont>(&manager, key);
    smooth->SetQuality(3);
    CTFontRef font = underlined->GetNativeFont();
    EXPECT_EQ(smooth->GetNativeFont(), font);
    EXPECT_EQ(manager.GetUseCount(key), 2);
    underlined.reset();
    EXPECT_EQ(manager.GetUseCount(key), 1);
    EXPECT_EQ(CTFontGetSize(smooth->GetNativeFont()), 9);
    smooth.reset();
    EXPECT_EQ(manager.GetUseCount(key), 0);

    CSharedFont flat(&manager, key), turned(&manager, key);
    // Escapement is part of the key, so the turned font gets its own native font.
    turned.SetEscapement(90);
    EXPECT_NE(flat.GetNativeFont(), turned.GetNativeFont());
}

TEST(SharedFontTest, AChangedFontGivesBackTheFontItAcquired)
{
    CFontManager manager;
    const CFontDescription first = Describe("DejaVu Sans", 12, 400);
    const CFontDescription second = Describe("DejaVu Sans", 20, 400);
    CSharedFont keeper(&manager, first);
    keeper.GetNativeFont();
    {
        CSharedFont font(&manager, first);
        font.GetNativeFont();
        EXPECT_EQ(manager.GetUseCount(first), 2);
        // Changing the height does not release the old use at once. The next GetNativeFont moves
        // the use from the first key to the second.
        font.SetHeight(20);
        EXPECT_EQ(manager.GetUseCount(first), 2);
        font.GetNativeFont();
        EXPECT_EQ(manager.GetUseCount(first), 1);
        EXPECT_EQ(manager.GetUseCount(second), 1);
        // Changed again without a native request, the font is destroyed holding its 20-high use.
        // That use is released, while the keeper's use of the first key stays.
        font.SetHeight(30);
    }
    EXPECT_EQ(manager.GetUseCount(first), 1);
    EXPECT_EQ(manager.GetUseCount(second), 0);
    // Releasing a key that was never acquired is expected to leave the counts untouched.
    manager.ReleaseFont(Describe("Unknown", 1, 1));
    EXPECT_FALSE(CFontManager::LoadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

TEST(SharedFontTest, DefaultFontDescribesTheSystemFont)
{
    // The default font is one shared object. Repeated calls and the description accessor return
    // the same pointer, and it holds a single use in the global manager.
    IFont* font = GetDefaultFont();
    EXPECT_EQ(GetDefaultFont(), font);
    EXPECT_EQ(GetDefaultFontDescription(), font);
    EXPECT_EQ(font->GetHeight(), 17);
    EXPECT_EQ(font->GetQuality(), 2);
    EXPECT_GT(std::strlen(font->GetName()), 0u);
    EXPECT_NE(font->GetNativeFontConst(), nullptr);
    EXPECT_EQ(CFontManager::GetInstance()->GetUseCount(*font), 1);
}

} // namespace
} // namespace Orvik::Graphics
