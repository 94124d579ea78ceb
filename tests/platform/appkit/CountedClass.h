/*
 * Builds an Objective-C class at runtime for tests that check when objects are freed. The
 * constructor allocates, fills and registers the class pair, each instance's dealloc bumps one
 * counter that Deallocs reads, and the destructor disposes the pair.
 */
#pragma once

#include "platform/appkit/foundation/NSObject.h"
#include "platform/appkit/runtime/Message.h"

#include <string>

// A registered subclass of NSObject whose dealloc counts its calls before passing on to the superclass.
// Disposed with the helper.
class CCountedClass
{
public:
    explicit CCountedClass(const std::string& name)
    {
        using namespace Cocoa;
        m_class = objc_allocateClassPair(NSObjectClass(), name.c_str(), 0);
        class_addMethod(m_class, sel_registerName("dealloc"), imp_implementationWithFunction(CountingDealloc),
                        "v@:");
        objc_registerClassPair(m_class);
        // The counter is static, so every CCountedClass shares it and each construction restarts
        // it at zero.
        s_deallocs = 0;
    }
    ~CCountedClass() { Cocoa::objc_disposeClassPair(m_class); }
    CCountedClass(const CCountedClass&) = delete;
    CCountedClass& operator=(const CCountedClass&) = delete;

    Cocoa::Class Get() const { return m_class; }
    int Deallocs() const { return s_deallocs; }

private:
    static void CountingDealloc(Cocoa::id self, Cocoa::SEL sel)
    {
        ++s_deallocs;
        // Sending to NSObject as the superclass, not the subclass, reaches the inherited dealloc
        // that actually frees the object.
        Cocoa::objc_super super{self, Cocoa::NSObjectClass()};
        Cocoa::objc_msgSendSuper(&super, sel);
    }

    static inline int s_deallocs = 0;
    Cocoa::Class m_class;
};
