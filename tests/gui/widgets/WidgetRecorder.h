/*
 * Test helpers. CRecordingWidget routes its events, mouse and keyboard targets to recorders that
 * append one line per notification to a shared CLog, so a test compares the log with an expected
 * list. CWindowTest gives each test a fresh 200 x 100 window, and CCounter counts how often an
 * event fires.
 */
#pragma once

#include "gui/InputTargets.h"
#include "gui/widgets/CustomWidget.h"
#include "tests/gui/CocoaFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A plain widget whose events, mouse and keyboard targets write what reaches them into one log, for the
// native widget tests. Main thread.
namespace Orvik::GUI::Testing
{

// Keeps entries in arrival order; Clear lets a test start a fresh expectation between steps.
class CLog
{
public:
    void Add(const std::string& entry) { m_entries.push_back(entry); }
    const std::vector<std::string>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    std::vector<std::string> m_entries;
};

class CRecordingEventsTarget : public CWidgetEventsTarget
{
public:
    // next is the target the base forwards to. The log is held by reference and must outlive this
    // target; CRecordingWidget and CTestWindow declare their log before their events target so the
    // log is built first.
    CRecordingEventsTarget(IWidgetEventsTarget* next, CLog& log) : CWidgetEventsTarget(next), m_log(log) {}
    // These handlers log and do not call the base, so only OnCreate can reach the next target.
    void OnSize(const ISizeEvent& event) override
    {
        // For a 60 x 70 size the entry reads "OnSize 60x70".
        m_log.Add("OnSize " + std::to_string(event.GetSize().width) + "x" +
                  std::to_string(event.GetSize().height));
    }
    void OnPosition(const IPositionEvent& event) override
    {
        m_log.Add("OnPosition " + std::to_string(event.GetPosition().x) + "," +
                  std::to_string(event.GetPosition().y));
    }
    void OnEnable(const IEnableEvent& event) override
    {
        m_log.Add(event.IsEnabled() ? "OnEnable 1" : "OnEnable 0");
    }
    bool OnCreate(const IWindowCreateEvent& event) override
    {
        m_log.Add("OnCreate");
        // With refuseCreate set, the creation is logged and refused without asking the next
        // target, which lets tests make a creation fail.
        return refuseCreate ? false : CWidgetEventsTarget::OnCreate(event);
    }
    void OnDestroy(const IEvent&) override { m_log.Add("OnDestroy"); }

    bool refuseCreate = false;

private:
    CLog& m_log;
};

class CRecordingMouseTarget : public CMouseTarget
{
public:
    explicit CRecordingMouseTarget(CLog& log) : m_log(log) {}
    void OnLeftButtonDown(const IMouseEvent& e) override { Add("OnLeftButtonDown", e); }
    void OnLeftButtonUp(const IMouseEvent& e) override { Add("OnLeftButtonUp", e); }
    void OnLeftClick(const IMouseEvent& e) override { Add("OnLeftClick", e); }
    void OnLeftDoubleClick(const IMouseEvent& e) override { Add("OnLeftDoubleClick", e); }
    void OnRightButtonDown(const IMouseEvent& e) override { Add("OnRightButtonDown", e); }
    void OnRightButtonUp(const IMouseEvent& e) override { Add("OnRightButtonUp", e); }
    void OnRightClick(const IMouseEvent& e) override { Add("OnRightClick", e); }
    void OnRightDoubleClick(const IMouseEvent& e) override { Add("OnRightDoubleClick", e); }
    void OnMouseEnter(const IMouseEvent& e) override { Add("OnMouseEnter", e); }
    void OnMouseMove(const IMouseEvent& e) override { Add("OnMouseMove", e); }
    void OnMouseLeave(const IEvent&) override { m_log.Add("OnMouseLeave"); }
    void OnMouseDrag(const IMouseEvent& e) override { Add("OnMouseDrag", e); }
    void OnMouseWheel(const IMouseWheelEvent& e) override
    {
        m_log.Add("OnMouseWheel " + std::to_string(e.GetDelta()));
    }

    // The buttons the event reported down, "L", "R" or both, for the last logged mouse event.
    std::string lastButtons;
    Core::C2DPoint lastPosition;

private:
    void Add(const char* name, const IMouseEvent& e)
    {
        m_log.Add(name);
        // Button 0 is logged as "L" and button 1 as "R": both down give "LR", none gives an empty
        // string.
        lastButtons = std::string(e.IsButtonDown(0) ? "L" : "") + (e.IsButtonDown(1) ? "R" : "");
        lastPosition = e.GetPosition();
    }
    CLog& m_log;
};

class CRecordingKeyboardTarget : public CKeyboardTarget
{
public:
    explicit CRecordingKeyboardTarget(CLog& log) : m_log(log) {}
    // Accepts every key, so every key event reaches the handlers below and is logged.
    bool AcceptsKey(const IKeyEvent&) override { return true; }
    void OnKeyDown(const IKeyEvent& e) override { m_log.Add("OnKeyDown " + std::to_string(e.GetKey())); }
    void OnKeyUp(const IKeyEvent& e) override { m_log.Add("OnKeyUp " + std::to_string(e.GetKey())); }
    void OnSetFocus(const IEvent&) override { m_log.Add("OnSetFocus"); }
    void OnKillFocus(const IEvent&) override { m_log.Add("OnKillFocus"); }

private:
    CLog& m_log;
};

class CRecordingWidget : public CCustomWidget
{
public:
    // The qualified call takes the base's own events target, so an accepted OnCreate goes on to
    // the widget's normal handling rather than back into this override.
    CRecordingWidget() : events(&CCustomWidget::GetEventsTarget(), log), mouse(log), keyboard(log) {}

    IWidgetEventsTarget& GetEventsTarget() override { return events; }
    // With ownTargets false, mouse and keyboard events go to the base widget's targets instead of
    // the recorders.
    IMouseTarget& GetMouseTarget() override { return ownTargets ? mouse : CCustomWidget::GetMouseTarget(); }
    IKeyboardTarget& GetKeyboardTarget() override
    {
        return ownTargets ? keyboard : CCustomWidget::GetKeyboardTarget();
    }
    // nullptr unless a test assigns its own graphics, such as CTestGraphics.
    Graphics::I2DGraphics* GetGraphics() override { return graphics; }

    CLog log;
    CRecordingEventsTarget events;
    CRecordingMouseTarget mouse;
    CRecordingKeyboardTarget keyboard;
    bool ownTargets = true;
    Graphics::I2DGraphics* graphics = nullptr;
};

// A window 200 x 100 and its content view, closed and released after each test.
class CWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests build their views in m_content, the window's content view.
        m_window = NewWindow(200, 100);
        m_content = OSX::kContentView(m_window);
    }
    void TearDown() override
    {
        OSX::kClose(m_window);
        OSX::kRelease(m_window);
    }

    id m_window = nullptr;
    id m_content = nullptr;
};

// Counts how often an event fires.
class CCounter : public Core::ICommand
{
public:
    // Each firing of the event runs Execute once, so count equals the number of firings.
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace Orvik::GUI::Testing
