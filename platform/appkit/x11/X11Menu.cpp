#include "platform/appkit/x11/X11Internals.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>

namespace Cocoa::Private
{

namespace
{

// One open menu: the root one, then each submenu opened from the highlighted item of the one before.
struct Level
{
    const IMenuPicture* picture = nullptr;
    Window xwindow = 0;
    GC gc = nullptr;
    int x = 0;
    int y = 0;
    NSInteger highlighted = -1;
    std::vector<uint32_t> pixels;
};

class CMenuTracker
{
public:
    CMenuTracker(Display* display, CPixelFormat& format, std::atomic<unsigned long>& shown,
                 const std::function<void(XEvent&)>& other, const std::function<void()>& idle)
        : m_display(display), m_format(format), m_shown(shown), m_other(other), m_idle(idle)
    {
    }

    ~CMenuTracker()
    {
        CloseFrom(0);
        m_shown.store(0);
    }

    std::vector<NSInteger> Run(const IMenuPicture& menu, int x, int y, const bool& cancelled)
    {
        // The pointer and keyboard are taken before the menu is mapped, on the screen's root window (which is
        // always viewable): from the moment the menu can be seen, every click and key is the menu's, wherever
        // the pointer is, and none reaches the window beneath while the menu is still mapping. The events
        // come reported on the root window, in screen coordinates, which is what the menus are found by.
        Grab();
        Open(menu, x, y);
        m_root = m_levels[0].xwindow;
        bool mapped = false;
        for (m_tracking = true; m_tracking && !cancelled;)
        {
            // Until the menu is on the screen, its first events are waited for without a pause.
            if (mapped && XPending(m_display) == 0)
            {
                // A grab that another client held when the menu opened is tried again while the menu is up.
                Grab();
                m_idle();
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && event.xany.window == m_root && !mapped)
            {
                mapped = true;
                m_shown.store(m_root);
                Show(0);
                continue;
            }
            if (event.type == KeyPress || event.type == KeyRelease)
            {
                NoteKey(event.xkey);
            }
            Level* level = LevelOf(event.xany.window);
            if (IsInput(event) && (level || event.xany.window == DefaultRootWindow(m_display)))
            {
                Handle(event, m_levels.back());
                continue;
            }
            if (!level)
            {
                // Other windows keep their pictures and sizes, the host's windows showing or hiding are heard
                // (a window manager's marking or letting go of a host's window tells of a hiding too), and an
                // editor whose window the host destroyed ends its windows (this menu among them); their input
                // waits while a menu is up.
                if (event.type == Expose || event.type == ConfigureNotify || event.type == MapNotify ||
                    event.type == UnmapNotify || event.type == DestroyNotify || event.type == ReparentNotify ||
                    (event.type == PropertyNotify &&
                     event.xproperty.atom == XInternAtom(m_display, "WM_STATE", False)))
                {
                    m_other(event);
                }
                continue;
            }
            Handle(event, *level);
        }
        if (m_pointer)
        {
            XUngrabPointer(m_display, CurrentTime);
        }
        if (m_keyboard)
        {
            XUngrabKeyboard(m_display, CurrentTime);
        }
        return cancelled ? std::vector<NSInteger>() : m_answer;
    }

    // The presses of the keys down as the menu ended (modifiers aside).
    const std::vector<XKeyEvent>& Held() const { return m_held; }

private:
    // Takes whichever of the pointer and keyboard the menu does not hold yet.
    void Grab()
    {
        const Window screenRoot = DefaultRootWindow(m_display);
        if (!m_pointer)
        {
            m_pointer = XGrabPointer(m_display, screenRoot, False,
                                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                     GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
        }
        if (!m_keyboard)
        {
            m_keyboard = XGrabKeyboard(m_display, screenRoot, False, GrabModeAsync, GrabModeAsync,
                                       CurrentTime) == GrabSuccess;
        }
    }

    void NoteKey(XKeyEvent& key)
    {
        std::erase_if(m_held, [&](const XKeyEvent& held) { return held.keycode == key.keycode; });
        if (key.type == KeyPress && !IsModifierKeyAlone(XLookupKeysym(&key, 0)))
        {
            m_held.push_back(key);
        }
    }

    static bool IsInput(const XEvent& event)
    {
        return event.type == KeyPress || event.type == ButtonPress || event.type == ButtonRelease ||
               event.type == MotionNotify;
    }

    void Handle(XEvent& event, Level& level)
    {
        switch (event.type)
        {
        case Expose:
            if (event.xexpose.count == 0)
            {
                Show(static_cast<size_t>(&level - m_levels.data()));
            }
            break;
        case MapNotify:
            Show(static_cast<size_t>(&level - m_levels.data()));
            break;
        case MotionNotify:
            Hover(event.xmotion.x_root, event.xmotion.y_root);
            break;
        case ButtonPress:
            // A press outside every menu dismisses them; one inside waits for its release.
            if (!Under(event.xbutton.x_root, event.xbutton.y_root))
            {
                m_tracking = false;
            }
            break;
        case ButtonRelease:
            // The release of the press that opened the menu lands outside it and changes nothing.
            if (Level* under = Under(event.xbutton.x_root, event.xbutton.y_root))
            {
                NSInteger item =
                    under->picture->ItemAt(event.xbutton.x_root - under->x, event.xbutton.y_root - under->y);
                if (item >= 0 && !under->picture->Submenu(item))
                {
                    under->highlighted = item;
                    Choose(static_cast<size_t>(under - m_levels.data()));
                }
            }
            break;
        case KeyPress:
            Key(XLookupKeysym(&event.xkey, 0));
            break;
        default:
            break;
        }
    }

    void Key(KeySym sym)
    {
        const size_t deepest = m_levels.size() - 1;
        Level& level = m_levels[deepest];
        switch (sym)
        {
        case XK_Escape:
            m_tracking = false;
            break;
        case XK_Up:
        case XK_KP_Up:
            Step(deepest, -1);
            break;
        case XK_Down:
        case XK_KP_Down:
            Step(deepest, 1);
            break;
        case XK_Left:
        case XK_KP_Left:
            if (deepest > 0)
            {
                CloseFrom(deepest);
            }
            break;
        case XK_Right:
        case XK_KP_Right:
            if (level.highlighted >= 0 && level.picture->Submenu(level.highlighted))
            {
                OpenSubmenu(deepest);
                Step(deepest + 1, 1);
            }
            break;
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
            if (level.highlighted < 0)
            {
                break;
            }
            if (level.picture->Submenu(level.highlighted))
            {
                OpenSubmenu(deepest);
                Step(deepest + 1, 1);
            }
            else
            {
                Choose(deepest);
            }
            break;
        default:
            break;
        }
    }

    // Moves the highlight to the next item that can be chosen, wrapping around; from none, Down takes the
    // first and Up the last.
    void Step(size_t index, int direction)
    {
        Level& level = m_levels[index];
        const NSInteger count = level.picture->Count();
        if (count <= 0)
        {
            return;
        }
        NSInteger at = level.highlighted;
        for (NSInteger tried = 0; tried < count; ++tried)
        {
            if (at < 0)
            {
                at = direction > 0 ? 0 : count - 1;
            }
            else
            {
                at = (at + direction + count) % count;
            }
            if (level.picture->Choosable(at))
            {
                level.highlighted = at;
                CloseFrom(index + 1);
                Show(index);
                return;
            }
        }
    }

    void Hover(int rootX, int rootY)
    {
        Level* under = Under(rootX, rootY);
        if (!under)
        {
            return;
        }
        const size_t index = static_cast<size_t>(under - m_levels.data());
        NSInteger item = under->picture->ItemAt(rootX - under->x, rootY - under->y);
        if (item == under->highlighted)
        {
            return;
        }
        under->highlighted = item;
        CloseFrom(index + 1);
        Show(index);
        if (item >= 0 && under->picture->Submenu(item))
        {
            OpenSubmenu(index);
        }
    }

    void Choose(size_t index)
    {
        m_answer.clear();
        for (size_t i = 0; i <= index; ++i)
        {
            m_answer.push_back(m_levels[i].highlighted);
        }
        m_tracking = false;
    }

    void OpenSubmenu(size_t index)
    {
        CloseFrom(index + 1);
        const Level& level = m_levels[index];
        const IMenuPicture* submenu = level.picture->Submenu(level.highlighted);
        // Beside its item, its top at the item's; on the other side when there is no room on the right.
        int x = level.x + level.picture->Width() - 2;
        Screen* screen = DefaultScreenOfDisplay(m_display);
        if (x + submenu->Width() > WidthOfScreen(screen))
        {
            x = level.x - submenu->Width() + 2;
        }
        Open(*submenu, x, level.y + 1 + level.picture->ItemTop(level.highlighted));
    }

    void Open(const IMenuPicture& menu, int x, int y)
    {
        Level level;
        level.picture = &menu;
        int width = std::max(menu.Width(), 1);
        int height = std::max(menu.Height(), 1);
        // Kept on the screen: a menu near the bottom or right edge moves in.
        Screen* screen = DefaultScreenOfDisplay(m_display);
        level.x = std::clamp(x, 0, std::max(0, WidthOfScreen(screen) - width));
        level.y = std::clamp(y, 0, std::max(0, HeightOfScreen(screen) - height));
        XSetWindowAttributes attributes{};
        attributes.event_mask =
            ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        attributes.override_redirect = True;
        attributes.background_pixel = m_format.Pixel(255, 255, 255);
        level.xwindow =
            m_format.CreateWindow(m_display, DefaultRootWindow(m_display), level.x, level.y, width, height,
                                  CWEventMask | CWBackPixel | CWOverrideRedirect, attributes);
        NameWindowForManager(m_display, level.xwindow);
        level.gc = XCreateGC(m_display, level.xwindow, 0, nullptr);
        level.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        XMapRaised(m_display, level.xwindow);
        XFlush(m_display);
        m_levels.push_back(std::move(level));
        // The root menu is announced once it is mapped, holding the pointer and keyboard from before (see
        // Run); a submenu opens while they are held already.
        if (m_levels.size() > 1)
        {
            m_shown.store(m_levels.back().xwindow);
        }
    }

    void CloseFrom(size_t index)
    {
        while (m_levels.size() > index)
        {
            Level& level = m_levels.back();
            XFreeGC(m_display, level.gc);
            XDestroyWindow(m_display, level.xwindow);
            m_levels.pop_back();
        }
        XFlush(m_display);
        m_shown.store(m_levels.empty() ? 0 : m_levels.back().xwindow);
    }

    void Show(size_t index)
    {
        if (index >= m_levels.size())
        {
            return;
        }
        Level& level = m_levels[index];
        level.picture->Draw(level.pixels, level.highlighted);
        m_format.Put(m_display, level.xwindow, level.gc, level.pixels.data(),
                     std::max(level.picture->Width(), 1), std::max(level.picture->Height(), 1));
    }

    Level* LevelOf(Window xwindow)
    {
        for (Level& level : m_levels)
        {
            if (level.xwindow == xwindow)
            {
                return &level;
            }
        }
        return nullptr;
    }

    // The deepest menu holding the screen point.
    Level* Under(int rootX, int rootY)
    {
        for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
        {
            int column = rootX - it->x;
            int row = rootY - it->y;
            if (column >= 0 && row >= 0 && column < it->picture->Width() && row < it->picture->Height())
            {
                return &*it;
            }
        }
        return nullptr;
    }

    Display* m_display;
    CPixelFormat& m_format;
    std::atomic<unsigned long>& m_shown;
    const std::function<void(XEvent&)>& m_other;
    const std::function<void()>& m_idle;
    std::vector<Level> m_levels;
    Window m_root = 0;
    bool m_pointer = false;
    bool m_keyboard = false;
    bool m_tracking = false;
    std::vector<NSInteger> m_answer;
    std::vector<XKeyEvent> m_held;
};

} // namespace

std::vector<NSInteger> TrackMenuOnScreen(Display* display, CPixelFormat& format, const IMenuPicture& menu,
                                         int x, int y, const bool& cancelled,
                                         std::atomic<unsigned long>& shown,
                                         const std::function<void(XEvent&)>& other,
                                         const std::function<void()>& idle, std::vector<XKeyEvent>& held)
{
    CMenuTracker tracker(display, format, shown, other, idle);
    std::vector<NSInteger> path = tracker.Run(menu, x, y, cancelled);
    held = tracker.Held();
    return path;
}

} // namespace Cocoa::Private
