/*
 * Tests the helpers that make Objective-C runtime classes for this image. Class names get a prefix
 * built from the image's load address, so two images can each make a class with the same base
 * name. Registries record classes and dispose of them when destroyed, typed casts check an
 * object's kind, and adapter lists detach and delete their adapters. Runtime subclasses answer
 * isFlipped or run a command as an action target. Names from MakeUniqueClassName are heap arrays
 * that Take frees.
 */
#include "gui/osx/ObjCClasses.h"
#include "gui/osx/OSXGUIUtils.h"
#include "tests/gui/CocoaFixtures.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{

using namespace Testing;

// Frees the returned array with delete[] after copying it, and turns a null result into the text
// <null> so it can be compared.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

TEST(ObjCClassesTest, ClassNamesCarryThePrefixOfTheImage)
{
    // The prefix is the address in hex followed by an underscore, so 0x1000 gives 0x1000_, and the
    // two-argument form joins prefix and name.
    EXPECT_EQ(FormatImagePrefix(reinterpret_cast<const void*>(0x1000)), "0x1000_");
    EXPECT_EQ(Take(MakeUniqueClassName("0x1000_", "CWidget")), "0x1000_CWidget");
    EXPECT_EQ(Take(MakeUniqueClassName(nullptr)), "<null>");
    // The prefix of this image is that of its load address, and stays the same.
    std::string prefix = GetImagePrefix();
    // rfind from position 0 checks that the prefix starts with 0x.
    EXPECT_EQ(prefix.rfind("0x", 0), 0u);
    EXPECT_EQ(prefix.back(), '_');
    EXPECT_EQ(GetImagePrefix(), GetImagePrefix());
    EXPECT_EQ(Take(MakeUniqueClassName("CWidget")), prefix + "CWidget");
}

TEST(ObjCClassesTest, TwoImagesMakeDistinctClassesAndANameIsRecordedOnce)
{
    Cocoa::NSApplicationLoad();
    // The addresses 0x1000 and 0x2000 give different prefixes, so one base name yields two class
    // names that can both exist.
    std::string first = Take(MakeUniqueClassName(FormatImagePrefix(reinterpret_cast<void*>(0x1000)).c_str(),
                                                 "GUITestWidget_NSView"));
    std::string second = Take(MakeUniqueClassName(FormatImagePrefix(reinterpret_cast<void*>(0x2000)).c_str(),
                                                  "GUITestWidget_NSView"));
    Cocoa::Class a = AllocateObjCClass(first.c_str(), "NSView");
    Cocoa::Class b = AllocateObjCClass(second.c_str(), "NSView");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(RegisterObjCClass(a));
    // Registering the same class a second time still answers true.
    EXPECT_TRUE(RegisterObjCClass(a));
    EXPECT_TRUE(RegisterObjCClass(b));
    EXPECT_NE(GetClassByName(first.c_str()), GetClassByName(second.c_str()));
    EXPECT_EQ(Cocoa::class_getSuperclass(a), Cocoa::NSViewClass());
    EXPECT_TRUE(CObjCClassRegistry::Instance().Contains(a));
    // A name the process knows cannot be made again.
    EXPECT_EQ(AllocateObjCClass(first.c_str(), nullptr), nullptr);
    EXPECT_EQ(AllocateObjCClass(nullptr, nullptr), nullptr);
    EXPECT_FALSE(RegisterObjCClass(nullptr));
    EXPECT_EQ(GetClassByName(nullptr), nullptr);

    // A registry of its own disposes of what it recorded.
    {
        // objc_getClass finds the class inside this block and not after it, so disposal happens in
        // the registry's destructor.
        CObjCClassRegistry registry;
        Cocoa::Class own = AllocateObjCClass("GUITestDisposedClass", nullptr);
        EXPECT_TRUE(registry.Register(own));
        EXPECT_NE(Cocoa::objc_getClass("GUITestDisposedClass"), nullptr);
    }
    EXPECT_EQ(Cocoa::objc_getClass("GUITestDisposedClass"), nullptr);
}

TEST(ObjCClassesTest, TypedCastsAnswerNullForOtherObjects)
{
    id view = NewView(NSMakeRect(0, 0, 10, 10));
    id object = OSX::kInit(OSX::kAlloc(ClassObject(NSObjectClass())));
    // Each cast returns the object only when it is of the named kind and null otherwise; IsKindOf
    // likewise returns the object itself.
    EXPECT_EQ(AsNSView(view), view);
    EXPECT_EQ(AsNSView(object), nullptr);
    EXPECT_EQ(AsNSWindow(view), nullptr);
    EXPECT_EQ(AsNSEvent(nullptr), nullptr);
    EXPECT_EQ(AsNSCursor(view), nullptr);
    EXPECT_EQ(GUI::IsKindOf(view, NSObjectClass()), view);
    EXPECT_EQ(SetObjectClass(nullptr, NSViewClass()), nullptr);
    OSX::kRelease(object);
    OSX::kRelease(view);
}

class CTestAdapter : public IObjectAdapter
{
public:
    CTestAdapter(std::vector<std::string>& log, std::string name, CObjectAdapterList* list = nullptr)
        : m_log(log), m_name(std::move(name)), m_list(list)
    {
    }
    ~CTestAdapter() override
    {
        // An adapter still attached takes itself off the list, as adopted-view adapters do.
        if (m_list && !m_detached)
        {
            m_list->Remove(this);
        }
        m_log.push_back("delete " + m_name);
    }
    void Detach() override
    {
        m_detached = true;
        m_log.push_back("detach " + m_name);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    CObjectAdapterList* m_list;
    bool m_detached = false;
};

TEST(ObjectAdapterListTest, DetachesAndDeletesInListOrder)
{
    std::vector<std::string> log;
    CObjectAdapterList list;
    // Clearing an empty list is harmless and leaves the count at zero.
    list.DetachAndDeleteAll();
    EXPECT_EQ(list.GetCount(), 0u);

    auto* first = new CTestAdapter(log, "a", &list);
    auto* second = new CTestAdapter(log, "b", &list);
    auto* removed = new CTestAdapter(log, "c", &list);
    list.Add(first);
    list.Add(second);
    list.Add(removed);
    CTestAdapter never(log, "never");
    // Removing an adapter the list never held changes nothing.
    list.Remove(&never);
    EXPECT_EQ(list.GetCount(), 3u);
    // An attached adapter deleted on its own leaves the list.
    delete removed;
    EXPECT_EQ(list.GetCount(), 2u);
    // The list detaches and then deletes each remaining adapter in the order added; c was deleted
    // on its own earlier, so it logged no detach.
    list.DetachAndDeleteAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"delete c", "detach a", "delete a", "detach b", "delete b"}));
}

TEST(ObjectAdapterListTest, TheDestructorGivesEveryObjectBack)
{
    std::vector<std::string> log;
    {
        CObjectAdapterList list;
        // The list's destructor detaches and deletes the adapters it still holds.
        list.Add(new CTestAdapter(log, "a", &list));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"detach a", "delete a"}));
}

TEST(RuntimeClassesTest, FlippedSubclassesAreMadeOnceAndAnswerYes)
{
    Cocoa::NSApplicationLoad();
    // The subclass is cached, so a second request returns the same class, named with this image's
    // prefix.
    Cocoa::Class flipped = GetFlippedClass(NSViewClass());
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(GetFlippedClass(NSViewClass()), flipped);
    EXPECT_EQ(std::string(GetClassName(flipped)),
              std::string(GetImagePrefix()) + "OSXGUIUtils_Flipped_NSView");
    EXPECT_EQ(Cocoa::class_getSuperclass(flipped), NSViewClass());
    id view = NewView(NSMakeRect(0, 0, 10, 10), flipped);
    EXPECT_TRUE(OSX::kIsFlipped(view));
    OSX::kRelease(view);
    EXPECT_EQ(GetFlippedClass(nullptr), nullptr);
}

TEST(RuntimeClassesTest, AnActionTargetRunsItsCommandWithoutOwningIt)
{
    class CCounter : public Core::ICommand
    {
    public:
        void Execute() override { ++count; }
        int count = 0;
    } counter;
    id target = CreateActionTarget(&counter);
    // Each send of the action selector runs the command whatever the sender, so two sends count 2;
    // the counter lives on the stack and outlasts the target's release.
    Cocoa::objc_msgSend<void, id>(target, GetActionSelector(), nullptr);
    Cocoa::objc_msgSend<void, id>(target, GetActionSelector(), target);
    EXPECT_EQ(counter.count, 2);
    OSX::kRelease(target);
    // A target with no command accepts the action without running anything.
    id empty = CreateActionTarget(nullptr);
    Cocoa::objc_msgSend<void, id>(empty, GetActionSelector(), nullptr);
    OSX::kRelease(empty);
}

} // namespace
} // namespace Orvik::GUI
