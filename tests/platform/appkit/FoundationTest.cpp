/*
 * Exercises the library's Foundation classes through the same message sends a host uses: each
 * TMessage constant pairs a selector with a C++ signature and is called with the receiver first.
 * The NSString tests pin UTF-8 decoding into UTF-16 units and the refusal of bad input. The
 * NSNumber tests pin conversions between kinds, and the NSArray tests pin retain counts. The
 * notification center tests record deliveries through CMessageRecorder objects. Objects a test
 * allocates are released before it ends.
 */
#include "tests/platform/appkit/Messages.h"

#include "platform/appkit/foundation/NSArray.h"
#include "platform/appkit/foundation/NSNotificationCenter.h"
#include "platform/appkit/foundation/NSNumber.h"
#include "platform/appkit/foundation/NSString.h"
#include "platform/appkit/runtime/Message.h"
#include "platform/appkit/testing/MessageRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace Cocoa;
using namespace AppKitFixtures;
using Cocoa::Testing::CMessageRecorder;

namespace
{

constexpr TMessage<NSUInteger()> kLength("length");
constexpr TMessage<unichar(NSUInteger)> kCharacterAtIndex("characterAtIndex:");
constexpr TMessage<BOOL(id)> kIsEqual("isEqual:");

// Returns nullptr when initWithUTF8String: refuses the text, which RefusesNullAndMalformedText
// relies on; otherwise the caller owns the result and must Release it.
id NewString(const char* text)
{
    return kInitWithUTF8String(kAlloc(static_cast<id>(NSStringClass())), text);
}

TEST(NSStringTest, CountsAndIndexesUTF16Units)
{
    struct Case
    {
        const char* text;
        NSUInteger length;
        unichar first;
        unichar last;
    };
    // Length counts UTF-16 units, not bytes: the second non-empty row is 5 bytes but 3 units, and
    // the last row's 4-byte sequence becomes a surrogate pair, so 1 + 2 = 3 units with the low
    // half last.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 3, 'a', 'c'},
        {"\xC3\xA9t\xC3\xA9", 3, 0x00E9, 0x00E9}, // é t é
        {"\xEF\x9C\x80", 1, 0xF700, 0xF700},      // a function key character
        {"x\xF0\x9F\x8E\xB5", 3, 'x', 0xDFB5},    // a surrogate pair
    };
    for (const Case& c : cases)
    {
        id string = NewString(c.text);
        ASSERT_NE(string, nullptr) << c.text;
        EXPECT_STREQ(kUTF8String(string), c.text);
        EXPECT_EQ(kLength(string), c.length) << c.text;
        if (c.length)
        {
            EXPECT_EQ(kCharacterAtIndex(string, 0), c.first) << c.text;
            EXPECT_EQ(kCharacterAtIndex(string, c.length - 1), c.last) << c.text;
        }
        // Indexing at the length is one past the end and must answer 0 rather than fail, also for
        // the empty string at index 0.
        EXPECT_EQ(kCharacterAtIndex(string, c.length), 0) << "out of range";
        Release(string);
    }
}

TEST(NSStringTest, RefusesNullAndMalformedText)
{
    // Null and each malformed byte sequence must make initialisation fail with nullptr, including
    // one whose bad byte follows valid text.
    for (const char* text : {static_cast<const char*>(nullptr), "\xC3", "\xC0\xAF", "\xED\xA0\x80", "a\xFF"})
    {
        EXPECT_EQ(NewString(text), nullptr) << (text ? text : "null");
    }
}

TEST(NSStringTest, EqualByContent)
{
    id a = NewString("NSWindowDidResizeNotification");
    id b = NewString("NSWindowDidResizeNotification");
    id c = NewString("NSWindowWillCloseNotification");
    EXPECT_EQ(kIsEqual(a, b), YES);
    EXPECT_EQ(kIsEqual(a, c), NO);
    EXPECT_EQ(kIsEqual(a, nullptr), NO);
    // EXPECT_EQ compares the ids themselves, so NSConstantString must hand back the same object
    // for the same text.
    EXPECT_EQ(NSConstantString("same"), NSConstantString("same"));
    Release(a);
    Release(b);
    Release(c);
}

TEST(NSNumberTest, ConvertsBetweenKinds)
{
    constexpr TMessage<id(int)> kInitWithInt("initWithInt:");
    constexpr TMessage<id(double)> kInitWithDouble("initWithDouble:");
    constexpr TMessage<int()> kIntValue("intValue");
    constexpr TMessage<double()> kDoubleValue("doubleValue");
    constexpr TMessage<BOOL()> kBoolValue("boolValue");
    auto alloc = [] { return kAlloc(static_cast<id>(NSNumberClass())); };

    id seven = kInitWithInt(alloc(), 7);
    EXPECT_EQ(kIntValue(seven), 7);
    EXPECT_EQ(kDoubleValue(seven), 7.0);
    EXPECT_EQ(kBoolValue(seven), YES);
    struct Case
    {
        double value;
        int asInt;
    };
    // intValue truncates toward zero and clamps to the int limits, with NaN giving 0: 2.9 gives 2,
    // -2.9 gives -2, and 1e12 gives INT_MAX.
    for (const Case& c :
         {Case{2.9, 2}, Case{-2.9, -2}, Case{1e12, INT_MAX}, Case{-1e12, INT_MIN}, Case{NAN, 0}})
    {
        id number = kInitWithDouble(alloc(), c.value);
        EXPECT_EQ(kIntValue(number), c.asInt) << c.value;
        Release(number);
    }
    id alsoSeven = kInitWithDouble(alloc(), 7.0);
    // isEqual: compares by value across kinds: the int-built 7 equals the double-built 7.0.
    EXPECT_EQ(kIsEqual(seven, alsoSeven), YES);
    Release(seven);
    Release(alsoSeven);
}

TEST(NSArrayTest, HoldsItsElementsUntilRemovedOrFreed)
{
    constexpr TMessage<id(NSUInteger)> kInitWithCapacity("initWithCapacity:");
    constexpr TMessage<void(id)> kAddObject("addObject:");
    constexpr TMessage<void(NSUInteger)> kRemoveObjectAtIndex("removeObjectAtIndex:");
    constexpr TMessage<uintptr_t()> kRetainCount("retainCount");

    id array = kInitWithCapacity(kAlloc(static_cast<id>(NSMutableArrayClass())), 3);
    id first = NewString("png");
    id second = NewString("preset");
    kAddObject(array, first);
    kAddObject(array, second);
    // Adding nil is ignored, so the count stays 2 and index 2, past the end, answers nullptr.
    kAddObject(array, nullptr);
    EXPECT_EQ(kCount(array), 2u);
    EXPECT_EQ(kObjectAtIndex(array, 0), first);
    EXPECT_EQ(kObjectAtIndex(array, 1), second);
    EXPECT_EQ(kObjectAtIndex(array, 2), nullptr);
    // The array retains what it holds: NewString's reference plus the array's makes 2, and removal
    // drops it back to 1, while the remove at index 5 is out of range and changes nothing.
    EXPECT_EQ(kRetainCount(first), 2u);
    kRemoveObjectAtIndex(array, 0);
    kRemoveObjectAtIndex(array, 5);
    EXPECT_EQ(kRetainCount(first), 1u);
    EXPECT_EQ(kObjectAtIndex(array, 0), second);
    Release(array);
    // Freeing the array releases its remaining elements, leaving second with only its creator's
    // reference.
    EXPECT_EQ(kRetainCount(second), 1u);
    EXPECT_TRUE(IsKindOf(array = kAlloc(static_cast<id>(NSMutableArrayClass())), NSArrayClass()));
    Release(array);
    Release(first);
    Release(second);
}

// Names go through NSConstantString, and a null name or object is passed as nil; in Observe nil
// matches any name or object, and in Remove it matches that observer's registration.
class NotificationCenterTest : public ::testing::Test
{
protected:
    id Center() const { return kDefaultCenter(static_cast<id>(NSNotificationCenterClass())); }
    void Observe(id observer, const char* selector, const char* name, id object)
    {
        kAddObserver(Center(), observer, sel_registerName(selector), name ? NSConstantString(name) : nullptr,
                     object);
    }
    void Post(const char* name, id object)
    {
        constexpr TMessage<void(id, id)> kPost("postNotificationName:object:");
        kPost(Center(), NSConstantString(name), object);
    }
    void Remove(id observer, const char* name, id object)
    {
        constexpr TMessage<void(id, id, id)> kRemove("removeObserver:name:object:");
        kRemove(Center(), observer, name ? NSConstantString(name) : nullptr, object);
    }
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameAndObject)
{
    CMessageRecorder recorder({"frameChanged:", "anything:"});
    id view = recorder.NewObject();
    id other = recorder.NewObject();
    id catchAll = recorder.NewObject();
    Observe(view, "frameChanged:", "NSViewFrameDidChangeNotification", view);
    Observe(catchAll, "anything:", nullptr, nullptr);

    Post("NSViewFrameDidChangeNotification", view);
    Post("NSViewFrameDidChangeNotification", other);
    Post("NSWindowDidResizeNotification", view);
    auto calls = recorder.Calls();
    // Four deliveries: the first post reaches view (name and object match) and then catchAll,
    // while the posts with other and with another name reach only catchAll, because view observes
    // one name from one object.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].receiver, view);
    EXPECT_EQ(calls[0].selector, "frameChanged:");
    EXPECT_EQ(calls[1].receiver, catchAll);
    EXPECT_EQ(calls[2].receiver, catchAll);
    EXPECT_EQ(calls[3].receiver, catchAll);

    recorder.Clear();
    Remove(view, "NSViewFrameDidChangeNotification", view);
    Remove(catchAll, nullptr, nullptr);
    Post("NSViewFrameDidChangeNotification", view);
    // After both removals the same post reaches no one.
    EXPECT_TRUE(recorder.Calls().empty());
    Release(view);
    Release(other);
    Release(catchAll);
}

// An observer that removes another observer while a post is delivered: the removed one is not called.
struct RemovingObserver
{
    static inline id victim = nullptr;
    static inline id center = nullptr;
};

// The IMP for closing: receives self, the selector and the notification. It ignores all three and
// removes the victim from the center kept in RemovingObserver's statics.
void RemoveVictim(id, SEL, id)
{
    kRemoveObserver(RemovingObserver::center, RemovingObserver::victim);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled)
{
    CMessageRecorder recorder({"closing:"});
    Class cls = objc_allocateClassPair(NSObjectClass(), "NotificationCenterTest_Remover", 0);
    class_addMethod(cls, sel_registerName("closing:"), imp_implementationWithFunction(RemoveVictim), "v@:@");
    objc_registerClassPair(cls);
    id remover = AllocInit(cls);
    id victim = recorder.NewObject();
    RemovingObserver::victim = victim;
    RemovingObserver::center = Center();
    // remover is registered before victim, so its handler runs first in the post, and an empty
    // recorder shows the removed registration is skipped within that same post.
    Observe(remover, "closing:", "NSWindowWillCloseNotification", nullptr);
    Observe(victim, "closing:", "NSWindowWillCloseNotification", nullptr);

    Post("NSWindowWillCloseNotification", nullptr);
    EXPECT_TRUE(recorder.Calls().empty());
    // The victim is already gone. The remover's registration is dropped before its release so the
    // shared default center keeps no entry for a freed object.
    kRemoveObserver(Center(), remover);
    Release(remover);
    Release(victim);
    objc_disposeClassPair(cls);
}

} // namespace
