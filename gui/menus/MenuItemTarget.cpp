/*
 * Defines an Objective-C class at run time whose instances act as the target of native menu items.
 * The class has two pointer variables, the command and the menu, and a menuItemSelected: method.
 * When an item is chosen, the method asks the menu for the sender's index and runs the command
 * with it. The class is looked up by name under a lock and registered only when it is missing, so
 * every later call reuses it.
 */
#include "gui/menus/MenuItemTarget.h"

#include "gui/osx/CocoaMessages.h"
#include "gui/osx/ObjCClasses.h"

#include <memory>
#include <mutex>

namespace Orvik::GUI
{

namespace
{

// These names tie the variables added to the class to the later reads and writes by name.
constexpr const char* kCommandVariable = "m_callbackMember";
constexpr const char* kMenuVariable = "m_hMenuMember";

constinit const Cocoa::TMessage<void(Cocoa::id)> kMenuItemSelected("menuItemSelected:");
constinit const Cocoa::TMessage<Cocoa::NSInteger(Cocoa::id)> kIndexOfItem("indexOfItem:");

// Guards the look-up and register step, so two callers cannot both try to register the same class
// name.
std::mutex g_classLock;

void MenuItemSelectedEntry(Cocoa::id self, Cocoa::SEL, Cocoa::id sender)
{
    void* menu = nullptr;
    void* command = nullptr;
    Cocoa::object_getInstanceVariable(self, kMenuVariable, &menu);
    Cocoa::object_getInstanceVariable(self, kCommandVariable, &command);
    // A target whose menu was never given, or that has no command, ignores the choice.
    if (!menu || !command)
    {
        return;
    }
    // The index comes from the menu at the time of the choice, so it matches the item's current
    // position.
    Cocoa::NSInteger index = kIndexOfItem(static_cast<Cocoa::id>(menu), sender);
    // An item that is not in the menu stands for no choice at all.
    if (index < 0)
    {
        return;
    }
    static_cast<Core::TIArgCommand<int>*>(command)->Execute(static_cast<int>(index));
}

Cocoa::Class GetTargetClass()
{
    std::unique_ptr<char[]> name(MakeUniqueClassName("CPopupMenu_CMenuItemTarget"));
    std::lock_guard guard(g_classLock);
    if (Cocoa::Class found = GetClassByName(name.get()))
    {
        return found;
    }
    Cocoa::Class cls = AllocateObjCClass(name.get(), nullptr);
    // The alignment argument is a power of two, so 3 means 8-byte alignment for a pointer.
    Cocoa::class_addIvar(cls, kCommandVariable, sizeof(void*), 3, "^{TIArgCommand<int>=^^?}");
    Cocoa::class_addIvar(cls, kMenuVariable, sizeof(void*), 3, "@");
    // "v@:@" means a void return with self, the selector and one object argument, matching
    // MenuItemSelectedEntry.
    Cocoa::class_addMethod(cls, kMenuItemSelected.Selector(),
                           Cocoa::imp_implementationWithFunction(&MenuItemSelectedEntry), "v@:@");
    // Variables can only be added before the class is registered, so registering comes last.
    RegisterObjCClass(cls);
    return cls;
}

} // namespace

Cocoa::SEL GetMenuItemSelectedSelector()
{
    return kMenuItemSelected.Selector();
}

Cocoa::id CreateMenuItemTarget(Core::TIArgCommand<int>* command, Cocoa::id menu)
{
    Cocoa::Class cls = GetTargetClass();
    if (!cls)
    {
        return nullptr;
    }
    Cocoa::id target = OSX::kInit(Cocoa::class_createInstance(cls, 0));
    Cocoa::object_setInstanceVariable(target, kCommandVariable, command);
    Cocoa::object_setInstanceVariable(target, kMenuVariable, menu);
    return target;
}

void SetMenuItemTargetMenu(Cocoa::id target, Cocoa::id menu)
{
    if (target)
    {
        Cocoa::object_setInstanceVariable(target, kMenuVariable, menu);
    }
}

} // namespace Orvik::GUI
