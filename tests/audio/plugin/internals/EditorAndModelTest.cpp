/*
 * Tests how the internals deal with an editor (GUI) and a plugin model, using fakes that write
 * every connection, read and destruction into a shared journal. The first test reads the order of
 * those calls from the journal: on connect, on disconnect and when the internals are destroyed.
 * The second test checks that the editor's and the model's own values are written into the
 * program's stored state and read back from it, and that both are still asked to read when the
 * state holds nothing for them.
 */
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "serialization/streams/DataStream.h"
#include "tests/audio/plugin/InternalsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
namespace
{

using namespace Testing;

// What the fakes below were asked, in order.
using CJournal = std::vector<std::string>;

// Stores one int "skin" and records its connections and reads.
class CFakeGUI : public IPluginGUI
{
public:
    // The fake keeps a reference to the journal, so the journal must outlive it; the destructor's
    // entry shows when the internals delete the editor.
    explicit CFakeGUI(CJournal& journal) : m_journal(journal) {}
    ~CFakeGUI() override { m_journal.push_back("gui destroyed"); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("skin", skin);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // The journal records whether "skin" was found, and that result is also what this method
        // returns.
        const bool read = stream.ReadInt("skin", skin);
        m_journal.push_back(read ? "gui read" : "gui read empty");
        return read;
    }
    void OnIdle() override {}
    void SetConnections(const IPluginGUIConnections* connections) override
    {
        m_journal.push_back(connections ? "gui connected" : "gui disconnected");
        // The presets pointer is kept so the test can compare it with the internals' own presets.
        if (connections)
            presetsSeen = connections->GetPresets();
    }
    bool Open(void*) override { return true; }
    void Close() override {}
    void SetVisible(bool) override {}
    void GetSize(int32_t& width, int32_t& height) override { width = height = 0; }
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChanged; }

    int skin = 0;
    IPresets* presetsSeen = nullptr;

private:
    CJournal& m_journal;
    Core::CEventProvider m_sizeChanged;
};

class CFakeModel : public IPluginModelConnection
{
public:
    explicit CFakeModel(CJournal& journal) : m_journal(journal) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("knob", knob);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Unlike the editor fake, this returns true whether or not "knob" was found.
        const bool read = stream.ReadInt("knob", knob);
        m_journal.push_back(read ? "model read" : "model read empty");
        return true;
    }
    void ConnectGUIConnections(const IPluginGUIConnections* connections) override
    {
        m_journal.push_back(connections ? "model connected" : "model disconnected");
    }
    IAudioPluginModel* GetAudioPluginModel() override { return nullptr; }

    int knob = 0;

private:
    CJournal& m_journal;
};

TEST(EditorAndModelTest, ConnectionsReachTheModelBeforeTheEditorAndLeaveInReverse)
{
    // The journal is declared outside the inner scope so that it still exists when the internals
    // and the editor are destroyed at the end of that scope.
    CJournal journal;
    {
        CTestStaticSettings settings;
        auto* gui = new CFakeGUI(journal);
        CAudioPluginInternalsBase internals(new CTestFilter(), nullptr, gui, nullptr, 20.0, &settings);
        internals.SetPluginModel(new CFakeModel(journal));
        CTestParams params(internals.GetInputParamsInfo());
        // The journal shows that the model is connected before the editor.
        internals.ConnectGUI(&params, nullptr, nullptr);
        EXPECT_EQ(gui->presetsSeen, &internals.GetPresets());
        internals.DisconnectGUI();
    }
    // DisconnectGUI drops the editor and then the model. Destroying the internals does the same
    // again before deleting the editor. The model fake records no destruction.
    const CJournal expected = {"model connected",    "gui connected",    "gui disconnected",
                               "model disconnected", "gui disconnected", "model disconnected",
                               "gui destroyed"};
    EXPECT_EQ(journal, expected);
}

TEST(EditorAndModelTest, EditorAndModelStatesTravelWithTheProgram)
{
    CJournal journal;
    CTestStaticSettings settings;
    auto* gui = new CFakeGUI(journal);
    auto* model = new CFakeModel(journal);
    CAudioPluginInternalsBase internals(new CTestFilter(), nullptr, gui, nullptr, 20.0, &settings);
    internals.SetPluginModel(model);
    gui->skin = 3;
    model->knob = 8;
    const std::string stored = StateText(internals);
    // The editor's block comes right before the model's block in the stored text.
    EXPECT_NE(stored.find("<GUI><skin>3</skin></GUI><model><knob>8</knob></model>"), std::string::npos)
        << stored;

    journal.clear();
    // A state with only a name still asks both fakes to read, and each of them finds nothing.
    ReadState(internals, "<progName>x</progName>");
    EXPECT_EQ(journal, (CJournal{"gui read empty", "model read empty"}));
    journal.clear();
    ReadState(internals, "<GUI><skin>5</skin></GUI><model><knob>2</knob></model>");
    EXPECT_EQ(journal, (CJournal{"gui read", "model read"}));
    EXPECT_EQ(gui->skin, 5);
    EXPECT_EQ(model->knob, 2);
}

} // namespace
} // namespace Orvik::Audio::Plugin
