/*
 * Test doubles and helpers that drive light-widget controls without a real platform. CMouse,
 * CWheel and CKey carry only a position, a wheel delta or a key, plus the test's own modifier
 * bits. Driver hands them to the widget's own mouse and keyboard targets in the order a host
 * would. CountedParam is a float parameter from 0 to 1 whose begin and end capture events are
 * logged by name. DialogLog and GestureDialogs each install a fine edit dialog creator while they
 * live and restore the previous one when destroyed; the dialogs they create are tracked in
 * function-local static vectors, which every instance of the same helper shares.
 */
#pragma once

#include "datamodel/capture/CaptureParam.h"
#include "gui/Events.h"
#include "gui/lightwidgets/LightWidget.h"
#include "tests/graphics/images/ImageTestSupport.h"
#include "tests/widgets/support/EventRecorder.h"
#include "tests/widgets/support/ParamSetup.h"
#include "widgets/controls/FineEditDialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::DataModel::GUIWidgets::Testing
{

using Core::C2DPoint;
using Core::C2DSize;
using Graphics::CRGBColor;

// Shift and Option as the events carry them.
enum EMods
{
    // Bit flags, so kShift | kOption (3) carries both; HasModifier tests each bit on its own.
    kNoMods = 0,
    kShift = 1,
    kOption = 2,
};

class CMouse : public virtual GUI::IMouseEvent
{
public:
    CMouse(int x, int y, int mods = kNoMods) : m_point(x, y), m_mods(mods) {}
    // Any control that asks for the native event ends the process, so a test cannot pass on an
    // invented platform event.
    GUI::INativeEvent& GetNativeEvent() const override { std::abort(); }
    C2DPoint GetPosition() const override { return m_point; }
    bool IsModifierDown(int modifier) const override { return HasModifier(m_mods, modifier); }
    // Every CMouse claims a button held, releases included; a test that needs a real button-up
    // overrides these two.
    bool IsButtonDown(int) const override { return true; }
    bool IsAnyButtonDown() const override { return true; }

    // Maps the test's bits onto the GUI modifier constants, and any other modifier reads as up;
    // for example mods 3 asked for kOptionModifier gives true, and mods 1 asked for it gives
    // false.
    static bool HasModifier(int mods, int modifier)
    {
        return (modifier == GUI::kShiftModifier && (mods & kShift) != 0) ||
               (modifier == GUI::kOptionModifier && (mods & kOption) != 0);
    }

private:
    C2DPoint m_point;
    int m_mods;
};

class CWheel : public virtual GUI::IMouseWheelEvent
{
public:
    explicit CWheel(int delta, int mods = kNoMods) : m_delta(delta), m_mods(mods) {}
    GUI::INativeEvent& GetNativeEvent() const override { std::abort(); }
    int GetDelta() const override { return m_delta; }
    bool IsModifierDown(int modifier) const override { return CMouse::HasModifier(m_mods, modifier); }

private:
    int m_delta;
    int m_mods;
};

class CKey : public virtual GUI::IKeyEvent
{
public:
    CKey(int key, int character = 0, int mods = kNoMods, int repeat = 1)
        : m_key(key), m_char(character), m_mods(mods), m_repeat(repeat)
    {
    }
    GUI::INativeEvent& GetNativeEvent() const override { std::abort(); }
    int GetKey() const override { return m_key; }
    int GetChar() const override { return m_char; }
    bool IsModifierDown(int modifier) const override { return CMouse::HasModifier(m_mods, modifier); }
    int GetRepeatCount() const override { return m_repeat; }
    // Reports no repeat whatever repeat count was given, so a repeated key down is just a second
    // key down.
    bool IsRepeat() const override { return false; }

private:
    int m_key;
    int m_char;
    int m_mods;
    int m_repeat;
};

// A character key as the platform sends it.
inline CKey Char(char c, int mods = kNoMods)
{
    // The key code is kCharacter and the character itself goes to GetChar, so 'd' and 'D' reach
    // the control as different events.
    return CKey(GUI::kCharacter, c, mods);
}

using Widgets::Testing::Configure;

// A parameter 0..1 with its gestures counted: "begin" and "end" in the log.
struct CountedParam
{
    explicit CountedParam(float value = 0.0f, float defaultValue = 0.5f)
    {
        // Type float, range 0..1, then the current value and the default used by resets.
        Configure(param, Objects::kParamTypeFloat, 0.0f, 1.0f, value, defaultValue);
        gestures.Watch(param.GetBeginCaptureEvent(), "begin");
        gestures.Watch(param.GetEndCaptureEvent(), "end");
    }
    int Count(const char* name) const
    {
        // Counts matching log entries on each call; for a log of begin, end, begin, Count("begin")
        // gives 2 and Count("end") gives 1.
        int count = 0;
        for (const std::string& entry : gestures.Log())
            count += entry == name ? 1 : 0;
        return count;
    }
    const std::vector<std::string>& Log() const { return gestures.Log(); }

    Objects::CCaptureParam param;
    Widgets::Testing::CEventRecorder gestures;
};

// The input a light widget receives from its host, through its own first targets.
struct Driver
{
    // Holds a pointer only, so the widget must outlive the driver; Mouse() and Keys() dereference
    // the widget's targets without checking them.
    explicit Driver(GUI::ILightWidget& w) : widget(&w) {}
    GUI::IMouseTarget& Mouse() { return *widget->GetLightMouseTarget(); }
    GUI::IKeyboardTarget& Keys() { return *widget->GetLightKeyboardTarget(); }

    // Each call builds a new temporary event, so nothing carries over between calls except the
    // widget's own state.
    void Press(int x, int y, int mods = kNoMods) { Mouse().OnLeftButtonDown(CMouse(x, y, mods)); }
    void Drag(int x, int y, int mods = kNoMods) { Mouse().OnMouseDrag(CMouse(x, y, mods)); }
    void Release(int x, int y, int mods = kNoMods) { Mouse().OnLeftButtonUp(CMouse(x, y, mods)); }
    // The second click of a double click: its release, then the double click itself.
    void SecondRelease(int x, int y)
    {
        // No press comes before these two calls: after an ordinary Press and Release, this pair
        // stands for the whole second click.
        Mouse().OnLeftButtonUp(CMouse(x, y));
        Mouse().OnLeftDoubleClick(CMouse(x, y));
    }
    void Wheel(int delta, int mods = kNoMods) { Mouse().OnMouseWheel(CWheel(delta, mods)); }
    void Enter(int x = 1, int y = 1) { Mouse().OnMouseEnter(CMouse(x, y)); }
    // (-1, -1) lies outside any widget placed at the origin.
    void Leave() { Mouse().OnMouseLeave(CMouse(-1, -1)); }
    // Key down then key up, as the host sends them to a widget that accepts the key.
    void Type(const CKey& key)
    {
        // Acceptance is asked again before the key up, so a widget that refuses the key after its
        // key down gets no key up.
        if (Keys().AcceptsKey(key))
            Keys().OnKeyDown(key);
        if (Keys().AcceptsKey(key))
            Keys().OnKeyUp(key);
    }
    bool KeyDown(const CKey& key)
    {
        // Returns the widget's answer so tests can assert that a key such as Space is refused.
        const bool accepted = Keys().AcceptsKey(key);
        if (accepted)
            Keys().OnKeyDown(key);
        return accepted;
    }
    bool KeyUp(const CKey& key)
    {
        const bool accepted = Keys().AcceptsKey(key);
        if (accepted)
            Keys().OnKeyUp(key);
        return accepted;
    }

    GUI::ILightWidget* widget;
};

// A film strip of equal frames stacked from top to bottom, one colour per frame.
inline std::unique_ptr<Graphics::ISharedImage> MakeStrip(int width, int height,
                                                         const std::vector<CRGBColor>& frames)
{
    const int count = static_cast<int>(frames.size());
    // All frames share one bitmap, count times as tall as one frame; 3 frames of 5 x 5 give a 5 x
    // 15 bitmap, with frame i starting at y = 5 * i.
    Graphics::CDIBBitmap bitmap(C2DSize(width, height * count), 32);
    // Without a draw surface, no frame is filled, but the image is still made from the bitmap.
    if (std::unique_ptr<Graphics::IDrawSurface> surface{bitmap.CreateDrawSurface()})
    {
        for (int i = 0; i < count; ++i)
        {
            surface->SetFillColor(frames[static_cast<size_t>(i)]);
            surface->FillRectangle(Core::C2DRectangle(C2DPoint(0, height * i), C2DSize(width, height)));
        }
    }
    return std::unique_ptr<Graphics::ISharedImage>(bitmap.CreateImage());
}

// Records every dialog the controls open.
// Installs itself as the fine edit dialog creator while it lives.
struct DialogLog
{
    // One entry per dialog created: the control it edits, the position handed to Open (zero until
    // then), and whether the dialog still exists.
    struct Opened
    {
        Controls::IParamControl* control;
        C2DPoint position;
        bool alive;
    };
    // Shared by every DialogLog, and cleared each time one is constructed, so a test sees only the
    // dialogs created since its own log began.
    static std::vector<Opened>& Entries()
    {
        static std::vector<Opened> entries;
        return entries;
    }

    class CDialog : public IParamFineEditDialog
    {
    public:
        // Entries are only appended between clears, so the index taken here keeps pointing at this
        // dialog's own entry.
        CDialog(Controls::IParamControl& control) : m_index(Entries().size())
        {
            Entries().push_back({&control, C2DPoint(), true});
        }
        ~CDialog() override { Entries()[m_index].alive = false; }
        void Open(Cocoa::id, const C2DPoint& position) override { Entries()[m_index].position = position; }

    private:
        size_t m_index;
    };

    static IParamFineEditDialog* Create(Controls::IParamControl& control) { return new CDialog(control); }

    // The previous creator is read before this one is installed, and the destructor puts it back,
    // so nested logs unwind in reverse order.
    DialogLog() : m_previous(GetFineEditDialogCreator())
    {
        Entries().clear();
        SetFineEditDialogCreator(&Create);
    }
    ~DialogLog() { SetFineEditDialogCreator(m_previous); }

private:
    FineEditDialogCreator m_previous;
};

// Installs, while it lives, a creator of dialogs that hold the control's gesture as the value entry does:
// begun when the dialog opens, ended when it closes (CloseAll, as the editor's close does) or goes.
struct GestureDialogs
{
    class CDialog : public IParamFineEditDialog
    {
    public:
        // Registers itself so that CloseAll can reach every dialog still alive.
        explicit CDialog(Controls::IParamControl& control) : m_control(&control) { Shown().push_back(this); }
        ~CDialog() override
        {
            // Ends the gesture even when CloseAll was never called, then unregisters.
            Close();
            Shown().erase(std::remove(Shown().begin(), Shown().end(), this), Shown().end());
        }
        // Begins the control's gesture when the dialog opens; Close ends it.
        void Open(Cocoa::id, const C2DPoint&) override { m_control->BeginCapture(); }
        void Close() { m_control->EndCapture(); }

    private:
        Controls::IParamControl* m_control;
    };
    static std::vector<CDialog*>& Shown()
    {
        // Shared by every GestureDialogs and never cleared here; dialogs remove themselves only
        // when destroyed.
        static std::vector<CDialog*> shown;
        return shown;
    }
    static IParamFineEditDialog* Create(Controls::IParamControl& control) { return new CDialog(control); }

    GestureDialogs() : m_previous(GetFineEditDialogCreator()) { SetFineEditDialogCreator(&Create); }
    ~GestureDialogs() { SetFineEditDialogCreator(m_previous); }
    void CloseAll()
    {
        // Close leaves Shown unchanged, so the loop visits each registered dialog once, and the
        // dialogs stay registered until destroyed.
        for (CDialog* dialog : Shown())
            dialog->Close();
    }

private:
    FineEditDialogCreator m_previous;
};

} // namespace Orvik::DataModel::GUIWidgets::Testing
