/*
 * Keeps three first-in first-out queues of scripted answers, for menus, alerts and file panels,
 * plus a record of each request, all in one heap object that is never freed. The Queue functions
 * append answers. Each Take function first records its request, then pops the oldest answer,
 * falling back to -1, NSAlertFirstButtonReturn or a cancelled panel when the queue is empty. The
 * Note functions record requests the user answers on a screen and leave the queues untouched.
 * Reset replaces the whole object, while the script-only switch lives in a separate global and
 * survives it.
 */
#include "platform/appkit/panels/ScriptedAnswers.h"

#include <deque>

namespace Cocoa::Script
{

namespace
{

struct Answers
{
    std::deque<NSInteger> menus;
    std::deque<NSModalResponse> alerts;
    std::deque<std::pair<NSModalResponse, std::string>> panels;
    std::vector<MenuRequest> menusShown;
    std::vector<AlertRequest> alertsShown;
    std::vector<PanelRequest> panelsShown;
};

Answers& TheAnswers()
{
    static Answers* answers = new Answers;
    return *answers;
}

// Pops and returns the oldest value, or nullopt when nothing is queued.
template <class T> std::optional<T> Take(std::deque<T>& queue)
{
    if (queue.empty())
    {
        return std::nullopt;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

void QueueMenuAnswer(NSInteger index)
{
    TheAnswers().menus.push_back(index);
}

void QueueAlertAnswer(NSModalResponse response)
{
    TheAnswers().alerts.push_back(response);
}

void QueuePanelAnswer(NSModalResponse response, const std::string& path)
{
    TheAnswers().panels.emplace_back(response, path);
}

void Reset()
{
    TheAnswers() = Answers{};
}

namespace
{
bool g_scriptOnly = false;
}

void SetScriptOnly(bool on)
{
    g_scriptOnly = on;
}

bool ScriptOnly()
{
    return g_scriptOnly;
}

bool HasMenuAnswer()
{
    return !TheAnswers().menus.empty();
}

bool HasAlertAnswer()
{
    return !TheAnswers().alerts.empty();
}

bool HasPanelAnswer()
{
    return !TheAnswers().panels.empty();
}

void NoteAlertShown(AlertRequest request)
{
    TheAnswers().alertsShown.push_back(std::move(request));
}

void NotePanelShown(PanelRequest request)
{
    TheAnswers().panelsShown.push_back(std::move(request));
}

const std::vector<MenuRequest>& MenusShown()
{
    return TheAnswers().menusShown;
}

const std::vector<AlertRequest>& AlertsShown()
{
    return TheAnswers().alertsShown;
}

const std::vector<PanelRequest>& PanelsShown()
{
    return TheAnswers().panelsShown;
}

NSInteger TakeMenuAnswer(MenuRequest request)
{
    TheAnswers().menusShown.push_back(std::move(request));
    return Take(TheAnswers().menus).value_or(-1);
}

NSModalResponse TakeAlertAnswer(AlertRequest request)
{
    TheAnswers().alertsShown.push_back(std::move(request));
    return Take(TheAnswers().alerts).value_or(NSAlertFirstButtonReturn);
}

std::pair<NSModalResponse, std::string> TakePanelAnswer(PanelRequest request)
{
    TheAnswers().panelsShown.push_back(std::move(request));
    auto answer = Take(TheAnswers().panels).value_or(std::pair{NSModalResponseCancel, std::string()});
    // A non-OK answer never carries a path, even when one was queued with it.
    if (answer.first != NSModalResponseOK)
    {
        answer.second.clear();
    }
    return answer;
}

} // namespace Cocoa::Script
