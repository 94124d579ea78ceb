#include "gui/osx/SystemServices.h"

#include "core/numbers/FloatToInt.h"
#include "gui/GUIObject.h"
#include "gui/osx/AutoreleasePool.h"
#include "gui/osx/CocoaMessages.h"
#include "gui/osx/OSXCoordinates.h"
#include "gui/osx/OSXGUIUtils.h"
#include "gui/osx/ObjCClasses.h"
#include "platform/appkit/foundation/RunLoop.h"
#include "platform/system/UserPreferencesFolder.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvik::GUI
{

namespace
{

Cocoa::id ClassObject(Cocoa::Class cls)
{
    return reinterpret_cast<Cocoa::id>(cls);
}

std::mutex g_openerLock;
std::string g_opener = "xdg-open";

} // namespace

uint32_t GetSystemColor(int id)
{
    CAutoreleasePool pool;
    Cocoa::id colorClass = ClassObject(GetClassByName("NSColor"));
    Cocoa::id color = nullptr;
    if (id == 0)
    {
        color = OSX::kTextColor(colorClass);
    }
    else if (id == 1 || id == 2)
    {
        color = OSX::kTextBackgroundColor(colorClass);
    }
    return color ? GetColorBytes(color) : 0;
}

Core::C2DPoint GetMouseScreenPosition()
{
    return OSX::PointFromCocoa(OSX::kMouseLocation(ClassObject(Cocoa::NSEventClass())),
                               OSX::MainScreenReference());
}

const char* GetSystemCursorSelectorName(int id)
{
    switch (id)
    {
    case 1:
        return "pointingHandCursor";
    case 2:
        return "crosshairCursor";
    case 4:
        return "resizeUpCursor";
    case 5:
    case 6:
        return "resizeLeftRightCursor";
    case 7:
        return "resizeUpDownCursor";
    case 10:
        return "operationNotAllowedCursor";
    case 12:
        return "IBeamCursor";
    case 13:
        return "openHandCursor";
    default:
        return "arrowCursor";
    }
}

Cocoa::id CreateNativeSystemCursor(int id)
{
    Cocoa::id cursorClass = ClassObject(GetClassByName("NSCursor"));
    if (!cursorClass)
    {
        return nullptr;
    }
    Cocoa::id cursor =
        Cocoa::objc_msgSend<Cocoa::id>(cursorClass, Cocoa::sel_registerName(GetSystemCursorSelectorName(id)));
    return cursor ? OSX::kRetain(cursor) : nullptr;
}

Cocoa::id LoadNativeCursorFile(const char*)
{
    return nullptr;
}

Cocoa::id GetNativeCurrentCursor()
{
    return OSX::kCurrentCursor(ClassObject(GetClassByName("NSCursor")));
}

void SetNativeCursor(Cocoa::id cursor)
{
    cursor = AsNSCursor(cursor);
    if (cursor && cursor != GetNativeCurrentCursor())
    {
        OSX::kSet(cursor);
    }
}

void ShowMessageBox(Cocoa::id, const char* text, const char* title, int style)
{
    CAutoreleasePool pool;
    Cocoa::id alert = OSX::kInit(OSX::kAlloc(ClassObject(GetClassByName("NSAlert"))));
    if (!alert)
    {
        return;
    }
    Cocoa::id informative = CreateNSString(text);
    Cocoa::id message = CreateNSString(title);
    OSX::kSetInformativeText(alert, informative);
    OSX::kSetMessageText(alert, message);
    OSX::kSetAlertStyle(alert, static_cast<Cocoa::NSUInteger>(style));
    OSX::kRunModal(alert);
    OSX::kRelease(message);
    OSX::kRelease(informative);
    OSX::kRelease(alert);
}

void ShowErrorMessage(Cocoa::id, const char* text, const char* title)
{
    ShowMessageBox(nullptr, text, title, kCriticalAlertStyle);
}

void ShowWarningMessage(Cocoa::id, const char* text, const char* title)
{
    ShowMessageBox(nullptr, text, title, kWarningAlertStyle);
}

void ShowInfoMessage(Cocoa::id, const char* text, const char* title)
{
    ShowMessageBox(nullptr, text, title, kInformationalAlertStyle);
}

bool IsWindowOpaque(Cocoa::id window)
{
    if (IObject* object = GetWindowObject(window))
    {
        return !object->IsTransparent();
    }
    return IsWindowFullyOpaque(window);
}

void SetWindowOpacity(Cocoa::id window, float opacity)
{
    if (IObject* object = GetWindowObject(window))
    {
        object->SetOpacity(opacity);
        return;
    }
    SetWindowAlpha(window, opacity);
}

void SetNativeParent(Cocoa::id view, Cocoa::id parent)
{
    IWidget* child = GetWidgetObject(view);
    IWidget* parentWidget = GetWidgetObject(parent);
    if (child && parentWidget)
    {
        child->SetParent(*parentWidget);
        return;
    }
    SetParentView(view, parent);
}

void ScreenToViewPoint(Cocoa::id view, Core::C2DPoint& point)
{
    point = ScreenToView(view, point);
}

void GetUserPreferencesFolder(char*& folder)
{
    folder = OrvikCopyUserPreferencesFolder();
}

void SetSystemOpener(const char* program)
{
    std::lock_guard guard(g_openerLock);
    g_opener = program && *program ? program : "xdg-open";
}

namespace
{

constexpr int kStillRunning = -1;
constexpr int kNoAnswer = -2;

// An opener still running after the wait, watched from the run loop of the thread that started it: its
// helper reports how it ended through the pipe, read without blocking at each tick.
struct CLateOpen
{
    int report = -1;
    pid_t helper = 0;
    Cocoa::id owner = nullptr; // retained
    std::string text;
    std::string title;
    bool tell = false;
};

const void* RetainLateOpen(const void* info)
{
    return info;
}

// The timer goes (its end was read, or the run loop ended before): the helper is let go; one still waiting
// for its opener ends when it tries to report.
void ReleaseLateOpen(const void* info)
{
    auto* open = static_cast<CLateOpen*>(const_cast<void*>(info));
    if (open->report >= 0)
    {
        close(open->report);
    }
    if (open->owner)
    {
        OSX::kRelease(open->owner);
    }
    delete open;
}

void CheckLateOpen(Cocoa::CFRunLoopTimerRef timer, void* info)
{
    auto* open = static_cast<CLateOpen*>(info);
    int status = kNoAnswer;
    ssize_t got = read(open->report, &status, sizeof status);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
    {
        return;
    }
    int ignored = 0;
    while (waitpid(open->helper, &ignored, 0) < 0 && errno == EINTR)
    {
    }
    // The box comes only while the view it belongs to still shows: a user who closed the editor meanwhile
    // has moved on.
    bool shown = true;
    if (open->owner)
    {
        Cocoa::id window = OSX::kWindow(open->owner);
        shown = window && OSX::kIsVisible(window);
    }
    const bool failed = got == static_cast<ssize_t>(sizeof status) && status > 0;
    const bool tell = failed && open->tell && shown;
    const std::string text = open->text;
    const std::string title = open->title;
    // Invalidating lets the context go (and `open` with it): nothing of it is used after.
    Cocoa::CFRunLoopTimerInvalidate(timer);
    if (tell)
    {
        ShowErrorMessage(nullptr, text.c_str(), title.c_str());
    }
}

} // namespace

bool OpenWithSystem(const char* text, Cocoa::id owner, const char* lateFailureText,
                    const char* lateFailureTitle)
{
    if (!text)
    {
        return false;
    }
    std::string opener;
    {
        std::lock_guard guard(g_openerLock);
        opener = g_opener;
    }
    char* arguments[] = {opener.data(), const_cast<char*>(text), nullptr};
    // Openers without a desktop run the browser or viewer in the foreground until the user closes it. A
    // helper process waits a moment for the opener's answer and tells it through a pipe; an opener still
    // running by then has opened the text as far as the caller knows, and the helper then waits on and
    // reports again how it ended. The caller's thread (the editor's) is never held longer than that moment:
    // its run loop reads the second report when it comes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        return false;
    }
    const pid_t helper = fork();
    if (helper == 0)
    {
        // Only calls that are safe after fork in a threaded process, up to the exec and the exit.
        int status = kNoAnswer;
        const pid_t child = fork();
        if (child == 0)
        {
            execvp(arguments[0], arguments);
            _exit(127);
        }
        int code = 0;
        if (child > 0)
        {
            status = kStillRunning;
            // The moment is one second of the clock, not a count of pauses: on a loaded machine each pause
            // lasts longer, and the caller's thread would be held for as many.
            timespec deadline{};
            clock_gettime(CLOCK_MONOTONIC, &deadline);
            deadline.tv_sec += 1;
            for (;;)
            {
                const pid_t done = waitpid(child, &code, WNOHANG);
                if (done == child)
                {
                    status = WIFEXITED(code) ? WEXITSTATUS(code) : 128;
                    break;
                }
                if (done < 0 && errno != EINTR)
                {
                    status = kNoAnswer;
                    break;
                }
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                if (now.tv_sec > deadline.tv_sec ||
                    (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec))
                {
                    break;
                }
                const timespec pause{0, 10'000'000};
                nanosleep(&pause, nullptr);
            }
        }
        ssize_t written = write(report[1], &status, sizeof status);
        if (status == kStillRunning && written == static_cast<ssize_t>(sizeof status))
        {
            pid_t done = -1;
            do
            {
                done = waitpid(child, &code, 0);
            } while (done < 0 && errno == EINTR);
            // A signal is the user's or the system's doing (the viewer was closed), not the opener failing.
            status = done == child && WIFEXITED(code) ? WEXITSTATUS(code) : 0;
            written = write(report[1], &status, sizeof status);
        }
        _exit(written == static_cast<ssize_t>(sizeof status) ? 0 : 1);
    }
    close(report[1]);
    int status = kNoAnswer;
    ssize_t got = -1;
    if (helper > 0)
    {
        do
        {
            got = read(report[0], &status, sizeof status);
        } while (got < 0 && errno == EINTR);
    }
    const bool answered = got == static_cast<ssize_t>(sizeof status);
    if (helper > 0 && answered && status == kStillRunning && fcntl(report[0], F_SETFL, O_NONBLOCK) == 0)
    {
        auto* open = new CLateOpen{report[0],
                                   helper,
                                   owner,
                                   lateFailureText ? lateFailureText : "",
                                   lateFailureTitle ? lateFailureTitle : "",
                                   lateFailureText != nullptr};
        if (owner)
        {
            OSX::kRetain(owner);
        }
        Cocoa::CFRunLoopTimerContext context{0, open, &RetainLateOpen, &ReleaseLateOpen, nullptr};
        Cocoa::CFRunLoopTimerRef timer = Cocoa::CFRunLoopTimerCreate(
            nullptr, Cocoa::CFAbsoluteTimeGetCurrent() + 0.1, 0.1, 0, 0, &CheckLateOpen, &context);
        Cocoa::CFRunLoopAddTimer(Cocoa::CFRunLoopGetCurrent(), timer, Cocoa::kCFRunLoopCommonModes);
        Cocoa::CFRelease(timer);
        return true;
    }
    if (helper > 0)
    {
        int ignored = 0;
        while (waitpid(helper, &ignored, 0) < 0 && errno == EINTR)
        {
        }
    }
    close(report[0]);
    return answered && (status == 0 || status == kStillRunning);
}

Cocoa::id CreateNSString(const char* text)
{
    return OSX::kInitWithUTF8String(OSX::kAlloc(ClassObject(Cocoa::NSStringClass())), text ? text : "");
}

Cocoa::id CreateNSColor(const uint8_t rgb[3])
{
    constexpr float kScale = 0.003921569f;
    Cocoa::id color = OSX::kColorWithCalibratedRGBA(ClassObject(GetClassByName("NSColor")), rgb[0] * kScale,
                                                    rgb[1] * kScale, rgb[2] * kScale, 1.0);
    return color ? OSX::kRetain(color) : nullptr;
}

uint32_t GetColorBytes(Cocoa::id color)
{
    if (!color)
    {
        return 0;
    }
    Cocoa::id rgb =
        OSX::kColorUsingColorSpaceName(color, Cocoa::NSConstantString("NSCalibratedRGBColorSpace"));
    if (!rgb)
    {
        rgb = OSX::kColorUsingColorSpaceName(color, Cocoa::NSConstantString("NSDeviceRGBColorSpace"));
    }
    if (!rgb)
    {
        return 0;
    }
    auto byte = [](double component)
    { return static_cast<uint32_t>(std::clamp(Core::FloatToInt(component * 255.0), 0, 255)); };
    return byte(OSX::kRedComponent(rgb)) | byte(OSX::kGreenComponent(rgb)) << 8 |
           byte(OSX::kBlueComponent(rgb)) << 16;
}

} // namespace Orvik::GUI
