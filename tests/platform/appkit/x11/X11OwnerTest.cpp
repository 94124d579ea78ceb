/*
 * Checks two X11 internals against windows created on the fixture's display. TransientOwner reads
 * an owner from WM_TRANSIENT_FOR and a held-owner property. TransientOfGroup decides from the
 * window type and transient hint whether a window counts as transient for its whole group. The
 * fixture creates 10 x 10 windows without mapping them and records each one so that TearDown
 * destroys them. Each test walks a table of cases and builds a fresh window per case.
 */
#include <gtest/gtest.h>

#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/XDisplayFixture.h"

// How the libraries read a window's owner: a window raised in its group for a moment (its WM_TRANSIENT_FOR the
// root) names the owner it keeps, which either library reads as its owner; and which windows a window manager
// takes for transients of their whole group.

namespace
{

class X11OwnerTest : public Orvik::Testing::CXDisplayTest
{
protected:
    Window NewWindow()
    {
        const Window window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        m_windows.push_back(window);
        return window;
    }
    void SetType(Window window, const char* type)
    {
        const Atom atom = XInternAtom(m_display, type, False);
        // Replaces _NET_WM_WINDOW_TYPE with a single atom; Xlib takes format-32 data as long-sized
        // items, which Atom is.
        XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&atom), 1);
    }
    void HoldOwner(Window window, Window owner)
    {
        // The owner is copied into an unsigned long because format-32 property data is read as
        // longs.
        const unsigned long held = owner;
        XChangeProperty(m_display, window, XInternAtom(m_display, Cocoa::Private::kHeldOwnerProperty, False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&held), 1);
    }
    void TearDown() override
    {
        // The windows are only destroyed when a display was opened, and this happens before the
        // base teardown, while the connection is still open.
        if (m_display)
        {
            for (const Window window : m_windows)
                XDestroyWindow(m_display, window);
        }
        CXDisplayTest::TearDown();
    }
    std::vector<Window> m_windows;
};

TEST_F(X11OwnerTest, AWindowRaisedInItsGroupIsReadAsItsHeldOwners)
{
    const Window root = DefaultRootWindow(m_display);
    const Window owner = NewWindow();
    const Window other = NewWindow();
    struct SCase
    {
        const char* name;
        Window transientFor; // 0: no WM_TRANSIENT_FOR
        Window held;         // 0: no held owner
        // This is the owner TransientOwner must return.
        Window read;
    };
    // A held owner counts only when WM_TRANSIENT_FOR names the root. For example, root plus held
    // owner reads owner, and root alone reads root. A real owner wins over another window held
    // from before.
    for (const SCase& c : {SCase{"no owner", 0, 0, 0}, SCase{"an owner", owner, 0, owner},
                           SCase{"the root, held by none", root, 0, root},
                           SCase{"the root, an owner held", root, owner, owner},
                           SCase{"an owner, another held from before", owner, other, owner}})
    {
        const Window window = NewWindow();
        if (c.transientFor)
            XSetTransientForHint(m_display, window, c.transientFor);
        if (c.held)
            HoldOwner(window, c.held);
        EXPECT_EQ(Cocoa::Private::TransientOwner(m_display, window), c.read) << c.name;
    }
}

TEST_F(X11OwnerTest, AManagerTakesOwnerlessDialogsAndTransientsOfTheRootForTransientsOfTheirGroup)
{
    const Window root = DefaultRootWindow(m_display);
    const Window owner = NewWindow();
    struct SCase
    {
        const char* name;
        const char* type; // nullptr: none named
        Window transientFor;
        // This is the value TransientOfGroup must return.
        bool ofGroup;
    };
    // A utility or dialog window with no WM_TRANSIENT_FOR counts, as does any window transient for
    // the root. A utility window with a real owner does not, nor do normal or untyped windows
    // without a hint.
    for (const SCase& c : {SCase{"a normal window", "_NET_WM_WINDOW_TYPE_NORMAL", 0, false},
                           SCase{"a window of no type", nullptr, 0, false},
                           SCase{"a utility window of no owner", "_NET_WM_WINDOW_TYPE_UTILITY", 0, true},
                           SCase{"a dialog of no owner", "_NET_WM_WINDOW_TYPE_DIALOG", 0, true},
                           SCase{"a utility window with an owner", "_NET_WM_WINDOW_TYPE_UTILITY", owner, false},
                           SCase{"a normal window transient for the root", "_NET_WM_WINDOW_TYPE_NORMAL", root,
                                 true}})
    {
        const Window window = NewWindow();
        if (c.type)
            SetType(window, c.type);
        if (c.transientFor)
            XSetTransientForHint(m_display, window, c.transientFor);
        EXPECT_EQ(Cocoa::Private::TransientOfGroup(m_display, window), c.ofGroup) << c.name;
    }
}

} // namespace
