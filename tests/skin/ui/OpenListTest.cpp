/*
 * Checks the queue of openings that the skin UI elements handler keeps by key: commands are added
 * under an address used as key, taken back by key, run and deleted when widgets are built, or
 * deleted unrun on reset. A probe command writes each run and each destruction to a shared log, so
 * each test compares that log with the order it expects. Each test gets a fresh handler over a
 * memory message log, a parser and empty skin data.
 */
#include "gui/ResourcesManager.h"
#include "skin/ui/GUISkinData.h"
#include "skin/ui/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::SkinEngine
{
namespace
{

// Records running and destruction, each with its name.
class CProbe : public Core::ICommand
{
public:
    // The log is held by pointer, so the vector must outlive the probe.
    CProbe(std::vector<std::string>& log, std::string name) : m_log(&log), m_name(std::move(name)) {}
    ~CProbe() override { m_log->push_back("delete " + m_name); }
    void Execute() override { m_log->push_back("run " + m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class OpenListTest : public ::testing::Test
{
protected:
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser{&log};
    CGUISkinData data{nullptr, nullptr, &log};
    CSkinUIElementsHandler handler{&log, &parser, &data, &GUI::CResourcesManager::Instance(), nullptr};
    std::vector<std::string> events;
    // Only the addresses of these three ints matter: each is a distinct key, and the values are
    // never read.
    int keys[3] = {};
};

TEST_F(OpenListTest, RemoveTakesBackTheFirstEntryOfTheKeyAndTheBuildRunsTheRestInOrder)
{
    handler.Add(&keys[0], new CProbe(events, "a"));
    handler.Add(&keys[1], new CProbe(events, "b1"));
    handler.Add(&keys[1], new CProbe(events, "b2"));
    handler.Add(&keys[2], new CProbe(events, "c"));
    // Two entries share keys[1]; only the first, b1, is removed, and it is deleted without
    // running.
    handler.Remove(&keys[1]);
    // An address that was never added changes nothing, so the log holds b1's deletion alone.
    handler.Remove(&events);
    EXPECT_EQ(events, (std::vector<std::string>{"delete b1"}));
    events.clear();
    // Each remaining entry runs and is deleted before the next one starts, in the order it was
    // added, which empties the queue.
    handler.BuildWidgets();
    EXPECT_EQ(events,
              (std::vector<std::string>{"run a", "delete a", "run b2", "delete b2", "run c", "delete c"}));
    EXPECT_EQ(handler.GetQueuedOpenCount(), 0);
}

TEST_F(OpenListTest, ResetDeletesQueuedOpeningsWithoutRunningThem)
{
    handler.Add(&keys[0], new CProbe(events, "a"));
    handler.Add(&keys[1], new CProbe(events, "b"));
    // Nothing runs; the entries are deleted in the order they were added.
    handler.Reset();
    EXPECT_EQ(events, (std::vector<std::string>{"delete a", "delete b"}));
    EXPECT_EQ(handler.GetQueuedOpenCount(), 0);
}

TEST_F(OpenListTest, ATooltipOrWidgetWithoutParentIsNeverQueued)
{
    class CWindowObject : public GUI::IChildCreate
    {
    public:
        bool CreateInLightWidget(GUI::ILightWidget&) override { return true; }
        bool Create(GUI::IWidget&) override { return true; }
        bool CreateInWindow(GUI::IWindow&) override { return true; }
    } tooltip;
    // Queuing this window object leaves the queued count at zero.
    handler.QueueWindowOpen(&tooltip);
    EXPECT_EQ(handler.GetQueuedOpenCount(), 0);
}

} // namespace
} // namespace Orvik::SkinEngine
