#include "tests/platform/appkit/ViewFixtures.h"

#include "platform/appkit/foundation/RunLoop.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/x11/X11Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/XDisplayFixture.h"

// Text beyond ASCII between the screen and the windows: keys of any keyboard type their characters, and
// window titles reach the window manager as they read.

using namespace AppKitFixtures;

namespace
{

class X11TextTest : public Orvik::Testing::CXDisplayTest
{
protected:
    void SetUpOnDisplay() override { Reset(); }

    void TearDown() override
    {
        if (m_display)
        {
            RestoreKeys();
        }
        CXDisplayTest::TearDown();
    }

    // Runs the main loop until the condition holds; false after 30 s, a hang.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.02, false);
        }
        return true;
    }

    bool Mapped(Window window)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // A keycode that had no symbol now types the symbol (its capital with Shift); put back at the end.
    KeyCode SpareKeyFor(KeySym sym)
    {
        int first = 0;
        int last = 0;
        XDisplayKeycodes(m_display, &first, &last);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(first), last - first + 1, &perCode);
        KeyCode spare = 0;
        for (int code = last; code >= first && !spare && map; --code)
        {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
            {
                empty = empty && map[(code - first) * perCode + i] == NoSymbol;
            }
            const bool taken = std::find(m_remapped.begin(), m_remapped.end(), code) != m_remapped.end();
            if (empty && !taken)
            {
                spare = static_cast<KeyCode>(code);
            }
        }
        if (map)
        {
            XFree(map);
        }
        if (spare)
        {
            XChangeKeyboardMapping(m_display, spare, 1, &sym, 1);
            XSync(m_display, False);
            m_remapped.push_back(spare);
        }
        return spare;
    }

    void RestoreKeys()
    {
        KeySym none = NoSymbol;
        for (KeyCode code : m_remapped)
        {
            XChangeKeyboardMapping(m_display, code, 1, &none, 1);
        }
        XSync(m_display, False);
        m_remapped.clear();
    }

    void Press(KeyCode code, bool shift = false)
    {
        const KeyCode shiftKey = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shift)
        {
            XTestFakeKeyEvent(m_display, shiftKey, True, CurrentTime);
        }
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shift)
        {
            XTestFakeKeyEvent(m_display, shiftKey, False, CurrentTime);
        }
    }

    // The window property as the bytes it holds, and its type.
    std::string Property(Window window, const char* name, Atom* type)
    {
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1024, False,
                               AnyPropertyType, type, &format, &items, &after, &data) == Success &&
            data)
        {
            value.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data)
        {
            XFree(data);
        }
        return value;
    }

    std::vector<KeyCode> m_remapped;
};

TEST_F(X11TextTest, KeysOfAnyKeyboardTypeTheirCharactersIntoATextField)
{
    id window = NewWindow(200, 60);
    id field = AddTo(kContentView(window), NewView(NSTextFieldClass(), NSMakeRect(10, 10, 180, 22)));
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));
    XSetInputFocus(m_display, xwindow, RevertToParent, CurrentTime);
    ASSERT_TRUE(kMakeFirstResponder(window, field));

    // A keyboard with é and œ on keys of their own, as French ones have.
    const KeyCode eacute = SpareKeyFor(XK_eacute);
    const KeyCode oe = SpareKeyFor(XK_oe);
    ASSERT_NE(eacute, 0) << "no spare keycode";
    ASSERT_NE(oe, 0) << "no spare keycode";
    auto key = [&](KeySym sym) { return XKeysymToKeycode(m_display, sym); };
    // The server tells every client of the new keyboard before it hands out keys of it.
    XSync(m_display, False);
    Press(key(XK_c), true);
    for (KeyCode code : {key(XK_h), oe, key(XK_u), key(XK_r), key(XK_space), eacute, key(XK_t), eacute})
    {
        Press(code);
    }
    XSync(m_display, False);
    const char* typed = "Ch\xC5\x93ur \xC3\xA9t\xC3\xA9"; // Chœur été
    EXPECT_TRUE(RunUntil([&] { return TextOf(kStringValue(field)).size() >= std::string(typed).size(); }));
    EXPECT_EQ(TextOf(kStringValue(field)), typed);
    kClose(window);
    Release(window);
}

TEST_F(X11TextTest, AWindowsTitleReachesTheWindowManagerAsUTF8)
{
    const char* title = "Ch\xC5\x93ur \xC3\xA9t\xC3\xA9"; // Chœur été
    id window = NewWindow(120, 40);
    kSetTitle(window, Str(title));
    kMakeKeyAndOrderFront(window, nullptr);
    auto xwindow = static_cast<Window>(NSWindowX11Window(window));
    ASSERT_NE(xwindow, 0u);
    ASSERT_TRUE(RunUntil([&] { return Mapped(xwindow); }));

    Atom type = 0;
    EXPECT_EQ(Property(xwindow, "_NET_WM_NAME", &type), title);
    EXPECT_EQ(type, XInternAtom(m_display, "UTF8_STRING", False));
    // The older name, for window managers that read only it: as compound text, which Xlib turns back.
    XTextProperty name{};
    ASSERT_TRUE(XGetWMName(m_display, xwindow, &name));
    EXPECT_EQ(name.encoding, XInternAtom(m_display, "COMPOUND_TEXT", False));
    char** list = nullptr;
    int count = 0;
    ASSERT_GE(Xutf8TextPropertyToTextList(m_display, &name, &list, &count), Success);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0], title);
    XFreeStringList(list);
    XFree(name.value);
    kClose(window);
    Release(window);
}

} // namespace
