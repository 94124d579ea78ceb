/*
 * Tests the runtime's class and message machinery: making, registering and disposing class pairs;
 * adding, overriding and replacing methods while lookups are cached; messages to nil or to a class
 * with no such method; instance variables; swapping an object's class; super sends with struct and
 * BOOL arguments; retain counting and dealloc; class objects; and dispatch from several threads
 * while methods are added. Classes are process-wide, so the RuntimeTest fixture prefixes every
 * class name with the current test's name. Its destructor disposes everything MakeClass made,
 * newest first.
 */
#include "tests/platform/appkit/CountedClass.h"

#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/runtime/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Cocoa;

namespace
{

// Laid out as two doubles, matching the {CGPoint=dd} encoding that hitTest: is registered with.
struct Point
{
    double x;
    double y;
};

// Passed in memory rather than in registers.
struct Rect
{
    // Together with width and height this matches {CGRect={CGPoint=dd}{CGSize=dd}}, four doubles
    // in order.
    Point origin;
    double width;
    double height;
};

// Classes are process-wide: every test makes its own names and disposes what it made.
class RuntimeTest : public ::testing::Test
{
protected:
    // Newest first, so a subclass is always disposed before its superclass. Classes left
    // unregistered are disposed too.
    ~RuntimeTest() override
    {
        for (auto it = m_classes.rbegin(); it != m_classes.rend(); ++it)
        {
            objc_disposeClassPair(*it);
        }
    }

    // Passing registered = false leaves the class open, so instance variables can still be added;
    // class_addIvar fails once the class is registered.
    Class MakeClass(const char* name, Class superclass, bool registered = true)
    {
        Class cls = objc_allocateClassPair(superclass, Name(name).c_str(), 0);
        m_classes.push_back(cls);
        if (registered)
        {
            objc_registerClassPair(cls);
        }
        return cls;
    }

    // For example, Name("Widget") in ClassPairIsMadeRegisteredAndDisposed gives
    // "ClassPairIsMadeRegisteredAndDisposed_Widget", so two tests never collide on a name.
    std::string Name(const char* base) const
    {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + base;
    }

    std::vector<Class> m_classes;
};

// Each of the three value implementations returns its own number, so a result shows which one
// dispatch reached.
int BaseValue(id, SEL)
{
    return 1;
}

int DerivedValue(id, SEL)
{
    return 2;
}

int OtherValue(id, SEL)
{
    return 3;
}

constexpr TMessage<int()> kValue("value");

// This test disposes its class itself rather than through MakeClass. A pending pair already holds
// its name before registration, and disposing it frees the name for reuse.
TEST_F(RuntimeTest, ClassPairIsMadeRegisteredAndDisposed)
{
    std::string name = Name("Widget");
    Class cls = objc_allocateClassPair(NSObjectClass(), name.c_str(), 0);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(objc_getClass(name.c_str()), nullptr) << "not visible before registration";
    EXPECT_EQ(objc_allocateClassPair(NSObjectClass(), name.c_str(), 0), nullptr) << "the name is taken";
    class_addMethod(cls, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:");
    objc_registerClassPair(cls);

    EXPECT_EQ(objc_getClass(name.c_str()), cls);
    EXPECT_STREQ(class_getName(cls), name.c_str());
    EXPECT_EQ(class_getSuperclass(cls), NSObjectClass());
    EXPECT_TRUE(class_isMetaClass(object_getClass(static_cast<id>(cls))));
    id obj = AllocInit(cls);
    EXPECT_EQ(kValue(obj), 1);
    EXPECT_TRUE(IsKindOf(obj, cls));
    EXPECT_TRUE(IsKindOf(obj, NSObjectClass()));
    Release(obj);

    objc_disposeClassPair(cls);
    EXPECT_EQ(objc_getClass(name.c_str()), nullptr);
    Class again = objc_allocateClassPair(NSObjectClass(), name.c_str(), 0);
    EXPECT_NE(again, nullptr) << "a disposed name can be used again";
    objc_disposeClassPair(again);
}

// The unregistered first pair already blocks a second one of the same name. Null superclass and
// null name are both refused, and looking up a null name finds nothing.
TEST_F(RuntimeTest, FirstClassOfANameIsKept)
{
    Class first = MakeClass("Shared", NSObjectClass());
    class_addMethod(first, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:");
    EXPECT_EQ(objc_allocateClassPair(NSObjectClass(), Name("Shared").c_str(), 0), nullptr);
    objc_registerClassPair(first);
    EXPECT_EQ(objc_getClass(Name("Shared").c_str()), first);
    EXPECT_EQ(objc_allocateClassPair(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(objc_getClass(nullptr), nullptr);
    EXPECT_EQ(objc_getClass("NSObject"), NSObjectClass());
}

// class_addMethod returns NO if the class already has the selector, and leaves the method as it
// was. An override added to the subclass takes effect even after the inherited lookup was cached.
// class_replaceMethod returns the implementation it displaced.
TEST_F(RuntimeTest, AddMethodOverridesButDoesNotReplace)
{
    Class base = MakeClass("Base", NSObjectClass());
    Class derived = MakeClass("Derived", base);
    EXPECT_EQ(class_addMethod(base, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:"),
              YES);
    EXPECT_EQ(class_addMethod(base, kValue.Selector(), imp_implementationWithFunction(OtherValue), "i@:"),
              NO);
    id obj = AllocInit(derived);
    EXPECT_EQ(kValue(obj), 1) << "inherited";
    EXPECT_EQ(
        class_addMethod(derived, kValue.Selector(), imp_implementationWithFunction(DerivedValue), "i@:"), YES)
        << "an override after the inherited method was cached";
    EXPECT_EQ(kValue(obj), 2);
    EXPECT_EQ(
        class_replaceMethod(derived, kValue.Selector(), imp_implementationWithFunction(OtherValue), "i@:"),
        imp_implementationWithFunction(DerivedValue));
    EXPECT_EQ(kValue(obj), 3);
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(derived, kValue.Selector())), "i@:");
    Release(obj);
}

// The first query caches a miss for the subclass; adding the method to the superclass has to make
// that cached miss go away.
TEST_F(RuntimeTest, MethodAddedToASuperclassReachesCachedSubclasses)
{
    Class base = MakeClass("Base", NSObjectClass());
    Class derived = MakeClass("Derived", base);
    EXPECT_EQ(class_respondsToSelector(derived, kValue.Selector()), NO) << "caches the miss";
    class_addMethod(base, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:");
    EXPECT_EQ(class_respondsToSelector(derived, kValue.Selector()), YES);
    id obj = AllocInit(derived);
    constexpr TMessage<BOOL(SEL)> kResponds("respondsToSelector:");
    EXPECT_EQ(kResponds(obj, kValue.Selector()), YES);
    Release(obj);
}

// A message to nil returns 0. A message to an object whose class has no such method also returns
// 0, and writes a report naming the selector to stderr.
TEST_F(RuntimeTest, MessagesToNilOrUnansweredReturnZero)
{
    EXPECT_EQ(kValue(nullptr), 0);
    Class cls = MakeClass("Plain", NSObjectClass());
    id obj = AllocInit(cls);
    testing::internal::CaptureStderr();
    EXPECT_EQ(kValue(obj), 0);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("value"), std::string::npos) << report;
    Release(obj);
}

TEST_F(RuntimeTest, InstanceVariablesRoundTripByNameThroughTheHierarchy)
{
    Class base = MakeClass("Base", NSObjectClass(), false);
    // Alignment is given as a power of two, so 3 means 8 bytes; the offset check below depends on
    // it.
    ASSERT_EQ(class_addIvar(base, "m_GUIWidgetBaseMember", sizeof(void*), 3, "^v"), YES);
    EXPECT_EQ(class_addIvar(base, "m_GUIWidgetBaseMember", sizeof(void*), 3, "^v"), NO) << "duplicate";
    objc_registerClassPair(base);
    // Instance variables can only be added before registration, may not repeat a name, and may not
    // reuse a name the superclass already has.
    EXPECT_EQ(class_addIvar(base, "late", sizeof(void*), 3, "^v"), NO) << "after registration";
    Class derived = MakeClass("Derived", base, false);
    EXPECT_EQ(class_addIvar(derived, "m_GUIWidgetBaseMember", sizeof(void*), 3, "^v"), NO)
        << "inherited name";
    ASSERT_EQ(class_addIvar(derived, "m_GUIWidgetMember", sizeof(void*), 3, "@"), YES);
    objc_registerClassPair(derived);

    id a = AllocInit(derived);
    id b = AllocInit(derived);
    int widgetA = 0;
    int widgetB = 0;
    // Preset to a non-null value, so reading back null proves the getter wrote to it.
    void* value = &widgetA;
    ASSERT_NE(object_getInstanceVariable(a, "m_GUIWidgetBaseMember", &value), nullptr);
    EXPECT_EQ(value, nullptr) << "zero on creation";
    object_setInstanceVariable(a, "m_GUIWidgetBaseMember", &widgetA);
    object_setInstanceVariable(a, "m_GUIWidgetMember", &widgetB);
    object_setInstanceVariable(b, "m_GUIWidgetBaseMember", &widgetB);
    object_getInstanceVariable(a, "m_GUIWidgetBaseMember", &value);
    EXPECT_EQ(value, &widgetA);
    object_getInstanceVariable(a, "m_GUIWidgetMember", &value);
    EXPECT_EQ(value, &widgetB);
    object_getInstanceVariable(b, "m_GUIWidgetBaseMember", &value);
    EXPECT_EQ(value, &widgetB);

    value = &widgetA;
    // A missing name returns no ivar and also writes null into the out-parameter.
    EXPECT_EQ(object_getInstanceVariable(a, "missing", &value), nullptr);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(object_setInstanceVariable(nullptr, "m_GUIWidgetMember", &widgetA), nullptr);
    Ivar ivar = class_getInstanceVariable(derived, "m_GUIWidgetBaseMember");
    EXPECT_EQ(ivar_getOffset(ivar) % 8, 0);
    EXPECT_STREQ(ivar_getTypeEncoding(class_getInstanceVariable(derived, "m_GUIWidgetMember")), "@");
    Release(a);
    Release(b);
}

// object_setClass returns the previous class and switches dispatch at once; setting it back
// restores it. Super with foreign starts lookup at that class, and so reaches value 1 while the
// object is an Adapter.
TEST_F(RuntimeTest, ReclassingSwitchesDispatchAndRestoringSwitchesBack)
{
    Class foreign = MakeClass("Foreign", NSObjectClass());
    class_addMethod(foreign, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:");
    Class adapter = MakeClass("Adapter", foreign);
    class_addMethod(adapter, kValue.Selector(), imp_implementationWithFunction(DerivedValue), "i@:");

    id view = AllocInit(foreign);
    EXPECT_EQ(kValue(view), 1);
    EXPECT_EQ(object_setClass(view, adapter), foreign);
    EXPECT_EQ(kValue(view), 2);
    EXPECT_EQ(kValue.Super(view, foreign), 1) << "default processing reaches the view's own class";
    EXPECT_EQ(object_setClass(view, foreign), adapter);
    EXPECT_EQ(kValue(view), 1);
    EXPECT_EQ(object_setClass(nullptr, adapter), nullptr);
    Release(view);
}

// Records which implementation ran and with what.
struct SuperCalls
{
    // Static and shared between tests, so each test that reads them clears them first.
    static inline std::vector<std::string> log;
    static inline double lastX = 0.0;
};

void BaseMouseDown(id, SEL, id event)
{
    SuperCalls::log.push_back(event ? "base mouseDown: event" : "base mouseDown: nil");
}

// Forwards to the superclass of self's current class, which for a RuntimeView instance is View.
void DerivedMouseDown(id self, SEL sel, id event)
{
    SuperCalls::log.push_back("derived mouseDown:");
    objc_super super{self, class_getSuperclass(object_getClass(self))};
    objc_msgSendSuper<void, id>(&super, sel, event);
}

// Records x to show the struct argument arrived intact; returns self for x >= 0 and nil otherwise.
id BaseHitTest(id self, SEL, Point point)
{
    SuperCalls::lastX = point.x;
    return point.x >= 0 ? self : nullptr;
}

// For origin (1, 2), width 30 and height 400 this gives 1 + 30 + 400 = 431, which only works if
// every field arrived in its place.
void BaseDrawRect(id, SEL, Rect rect)
{
    SuperCalls::lastX = rect.origin.x + rect.width + rect.height;
}

BOOL BaseAccepts(id, SEL)
{
    return YES;
}

// BOOL is passed with the "c" encoding, and NO has to arrive as false.
void BaseSetEnabled(id, SEL, BOOL enabled)
{
    SuperCalls::log.push_back(enabled ? "base setEnabled: YES" : "base setEnabled: NO");
}

// An ordinary send reaches the derived method, which chains to the base. Super sends that start at
// the base class pass a struct in registers (Point), a struct in memory (Rect) and a BOOL. A null
// class or a null receiver runs nothing and returns NO.
TEST_F(RuntimeTest, SuperCallsReachTheSuperclassWithTypedArguments)
{
    SuperCalls::log.clear();
    Class base = MakeClass("View", NSObjectClass());
    class_addMethod(base, sel_registerName("mouseDown:"), imp_implementationWithFunction(BaseMouseDown),
                    "v@:@");
    class_addMethod(base, sel_registerName("hitTest:"), imp_implementationWithFunction(BaseHitTest),
                    "@@:{CGPoint=dd}");
    class_addMethod(base, sel_registerName("acceptsFirstResponder"),
                    imp_implementationWithFunction(BaseAccepts), "c@:");
    class_addMethod(base, sel_registerName("setEnabled:"), imp_implementationWithFunction(BaseSetEnabled),
                    "v@:c");
    class_addMethod(base, sel_registerName("drawRect:"), imp_implementationWithFunction(BaseDrawRect),
                    "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    Class derived = MakeClass("RuntimeView", base);
    class_addMethod(derived, sel_registerName("mouseDown:"), imp_implementationWithFunction(DerivedMouseDown),
                    "v@:@");

    id view = AllocInit(derived);
    id event = AllocInit(NSObjectClass());
    constexpr TMessage<void(id)> kMouseDown("mouseDown:");
    kMouseDown(view, event);
    EXPECT_EQ(SuperCalls::log, (std::vector<std::string>{"derived mouseDown:", "base mouseDown: event"}));

    constexpr TMessage<id(Point)> kHitTest("hitTest:");
    constexpr TMessage<BOOL()> kAccepts("acceptsFirstResponder");
    constexpr TMessage<void(BOOL)> kSetEnabled("setEnabled:");
    EXPECT_EQ(kHitTest.Super(view, base, Point{12.5, 3.0}), view);
    EXPECT_EQ(SuperCalls::lastX, 12.5);
    EXPECT_EQ(kHitTest.Super(view, base, Point{-1.0, 0.0}), nullptr);
    EXPECT_EQ(kAccepts.Super(view, base), YES);
    constexpr TMessage<void(Rect)> kDrawRect("drawRect:");
    kDrawRect.Super(view, base, Rect{{1.0, 2.0}, 30.0, 400.0});
    EXPECT_EQ(SuperCalls::lastX, 431.0);
    SuperCalls::log.clear();
    kSetEnabled.Super(view, base, NO);
    EXPECT_EQ(SuperCalls::log, (std::vector<std::string>{"base setEnabled: NO"}));
    EXPECT_EQ(kAccepts.Super(view, nullptr), NO) << "no superclass: nothing runs";
    EXPECT_EQ(kAccepts.Super(nullptr, base), NO);

    Release(event);
    Release(view);
}

// AllocInit gives a count of 1 and two retains make it 3. The first two releases leave the object
// alive, and only the third runs dealloc, exactly once.
TEST_F(RuntimeTest, DeallocRunsOnceOnTheLastRelease)
{
    CCountedClass counted(Name("Counted"));
    id obj = AllocInit(counted.Get());
    Retain(obj);
    Retain(obj);
    constexpr TMessage<uintptr_t()> kRetainCount("retainCount");
    EXPECT_EQ(kRetainCount(obj), 3u);
    Release(obj);
    Release(obj);
    EXPECT_EQ(counted.Deallocs(), 0);
    Release(obj);
    EXPECT_EQ(counted.Deallocs(), 1);
}

// A class object answers class with itself and superclass with its superclass. Releasing it does
// not free it: the class still allocates instances afterwards.
TEST_F(RuntimeTest, ClassObjectsAnswerClassMessagesAndAreNeverFreed)
{
    Class cls = MakeClass("Kind", NSObjectClass());
    id clsObject = static_cast<id>(cls);
    constexpr TMessage<Class()> kClass("class");
    constexpr TMessage<Class()> kSuperclass("superclass");
    EXPECT_EQ(kClass(clsObject), cls);
    EXPECT_EQ(kSuperclass(clsObject), NSObjectClass());
    Release(clsObject);
    Release(clsObject);
    id obj = AllocInit(cls);
    EXPECT_EQ(kClass(obj), cls);
    Release(obj);
}

// Messages from several threads while classes are made and methods added: run under ThreadSanitizer.
TEST_F(RuntimeTest, DispatchIsSafeFromSeveralThreadsWhileMethodsAreAdded)
{
    // Four threads each send value 20000 times and retain and release obj, while this thread adds
    // 50 methods to the base and then the override to the derived class. Every result has to be 1
    // from before the override or 2 from after it, never a third value.
    Class base = MakeClass("Shared", NSObjectClass());
    class_addMethod(base, kValue.Selector(), imp_implementationWithFunction(BaseValue), "i@:");
    Class derived = MakeClass("SharedDerived", base);
    id obj = AllocInit(derived);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    int v = kValue(obj);
                    if (v != 1 && v != 2)
                    {
                        wrong = true;
                    }
                    Retain(obj);
                    Release(obj);
                }
            });
    }
    for (int i = 0; i < 50; ++i)
    {
        // The names extra0 to extra49 grow the base's method list while the other threads are
        // sending messages.
        std::string name = "extra" + std::to_string(i);
        class_addMethod(base, sel_registerName(name.c_str()), imp_implementationWithFunction(OtherValue),
                        "i@:");
    }
    class_addMethod(derived, kValue.Selector(), imp_implementationWithFunction(DerivedValue), "i@:");
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_FALSE(wrong);
    // Once all threads have joined, the override is visible, so dispatch returns 2.
    EXPECT_EQ(kValue(obj), 2);
    Release(obj);
}

} // namespace
