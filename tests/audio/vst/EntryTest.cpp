// The plug-in entry over a definition of this test program: a stereo chorus and, when asked for, a GUI of
// the test's own.
#include "audio/vst/PluginEntry.h"
#include "platform/vst/ERect.h"
#include "platform/vst/PluginEntry.h"
#include "tests/audio/vst/VSTTestSupport.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

namespace
{

using namespace OrvikExt::VSTPlugin::Testing;

// An editor object that only reports a size and counts what the editor glue asks of it.
class CFakeGUI : public Orvik::Audio::Plugin::IPluginGUI
{
public:
    // Bumps the shared counter on every deletion, so a test can see that the entry released a GUI
    // it was handed, even when no effect came of it.
    ~CFakeGUI() override { ++destroyed; }
    bool Serialize(Orvik::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Orvik::Serialization::IReadDataStream&) override { return true; }
    void OnIdle() override { ++idles; }
    void SetConnections(const Orvik::Audio::Plugin::IPluginGUIConnections* connections) override
    {
        connected = connections != nullptr;
    }
    bool Open(void* view) override
    {
        views.push_back(view);
        return true;
    }
    void Close() override { ++closes; }
    void SetVisible(bool) override {}
    void GetSize(int32_t& w, int32_t& h) override
    {
        w = width;
        h = height;
    }
    Orvik::Core::IEventProvider* GetSizeChangedEvent() override { return &sizeChanged; }

    // Test-only hook: sets the reported size, then fires the size-changed event the editor glue
    // listens to. The tests expect 40000 by 300 to reach the host as 32767 by 300, and 0 by 0 as 1
    // by 1.
    void Resize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
        sizeChanged.Notify();
    }

    // Counts over every instance and is never reset, so each test reads a baseline first and
    // compares against it.
    static inline int destroyed = 0;
    int32_t width = 400;
    int32_t height = 300;
    int idles = 0;
    int closes = 0;
    bool connected = false;
    std::vector<void*> views;
    Orvik::Core::CEventProvider sizeChanged;
};

// These switches are read by IsPluginAvailable and CreatePluginGUI below; SetUp puts them back
// before each test.
bool g_available = true;
bool g_withGUI = false;
// Set by CreatePluginGUI, so a test can reach the GUI that the entry made inside Create.
CFakeGUI* g_lastGUI = nullptr;
// Shared by the exported entry and the direct CreateVSTPlugin calls; its name is what
// effGetEffectName reports.
const Orvik::DataModel::Objects::CProductInfo g_product("Dovrel's Chorus (Stereo)", "3.63", "", "");

// The host argument is not used; the effect comes from the exported entry with the static recorder
// callback.
AEffect* Create(HostRecorder& host)
{
    static_cast<void>(host);
    return VSTPluginMain(HostRecorder::Callback);
}

// effClose must release the effect together with its GUI; the editor test counts that deletion.
void Close(AEffect* effect)
{
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// Global preferences go to a folder of the test's own.
class EntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_available = true;
        g_withGUI = false;
    }
    Orvik::Testing::CTemporaryFolder m_config;
    // Declared after m_config, so the folder exists before the variable points at it; members are
    // destroyed in reverse order, so the variable is restored before the folder goes.
    Orvik::Testing::CScopedVariable m_variable{"XDG_CONFIG_HOME", m_config.Path().c_str()};
};

TEST_F(EntryTest, BuildsTheEffectFromTheDefinition)
{
    HostRecorder host;
    AEffect* effect = Create(host);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, 829634099);
    // SetUp leaves g_withGUI false, so CreatePluginGUI returns null and the editor flag stays
    // clear.
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    char name[64] = {};
    effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
    EXPECT_STREQ(name, "Dovrel's Chorus (Stereo)");
    Close(effect);

    // The host reports version 0, so the entry refuses to build an effect; the version is restored
    // before the next failure case, which is tested on its own.
    host.answers[audioMasterVersion] = 0;
    EXPECT_EQ(Create(host), nullptr);
    host.answers[audioMasterVersion] = kVstVersion;
    g_available = false;
    EXPECT_EQ(Create(host), nullptr);
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);

    // A null filter, or a host that answers 0 on the second query, makes no effect and releases the GUI.
    const int destroyed = CFakeGUI::destroyed;
    // A null filter is refused, yet the GUI passed in must still be deleted. The two calls create
    // two GUIs, so the counter must rise by exactly 2.
    EXPECT_EQ(OrvikExt::VSTPlugin::CreateVSTPlugin(HostRecorder::Callback, 1, nullptr, new CFakeGUI(),
                                                   nullptr, &g_product, 20.0),
              nullptr);
    host.answers[audioMasterVersion] = 0;
    EXPECT_EQ(OrvikExt::VSTPlugin::CreateVSTPlugin(HostRecorder::Callback, 1, new CStereoChorus(),
                                                   new CFakeGUI(), nullptr, &g_product, 20.0),
              nullptr);
    EXPECT_EQ(CFakeGUI::destroyed, destroyed + 2);
}

TEST_F(EntryTest, EditorForwardsToTheGUIAndResizesTheHostWindow)
{
    g_withGUI = true;
    HostRecorder host;
    AEffect* effect = Create(host);
    ASSERT_NE(effect, nullptr);
    CFakeGUI& gui = *g_lastGUI;
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    EXPECT_TRUE(gui.connected);

    // No window request is sent yet, but the new 500 by 200 size is what the first effEditGetRect
    // reports.
    gui.Resize(500, 200); // before the first getRect or open: ignored
    EXPECT_TRUE(host.Of(audioMasterSizeWindow).empty());

    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 200);
    EXPECT_EQ(rect->right, 500);
    int window = 0;
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &window, 0.0f), 1);
    // The rectangle asked before the open opened nothing.
    EXPECT_EQ(gui.views, (std::vector<void*>{&window}));
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(gui.idles, 1);

    // A width beyond 32767 is expected to reach the host clamped to 32767, while the height passes
    // through unchanged.
    gui.Resize(40000, 300);
    const auto resized = host.Of(audioMasterSizeWindow);
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0].index, 32767);
    EXPECT_EQ(resized[0].value, 300);

    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(gui.closes, 1);
    // Still open for resizing after close.
    gui.Resize(100, 100);
    // The size-changed subscription outlives effEditClose, so the host's window still follows the
    // GUI.
    EXPECT_EQ(host.Of(audioMasterSizeWindow).size(), 2u);
    // An editor without a size (no skin loaded) is never of no size for the host, whose window an X server
    // refuses to make so.
    gui.Resize(0, 0);
    ASSERT_EQ(host.Of(audioMasterSizeWindow).size(), 3u);
    EXPECT_EQ(host.Of(audioMasterSizeWindow)[2].index, 1);
    EXPECT_EQ(host.Of(audioMasterSizeWindow)[2].value, 1);
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 1);
    EXPECT_EQ(rect->right, 1);
    const int destroyed = CFakeGUI::destroyed;
    Close(effect);
    EXPECT_EQ(CFakeGUI::destroyed, destroyed + 1);
}

TEST_F(EntryTest, ManyInstancesComeAndGo)
{
    HostRecorder host;
    // A thousand create/close cycles; every hundredth one also resumes and reads a chunk. Clearing
    // the recorder keeps its request list from growing across iterations.
    for (int i = 0; i < 1000; ++i)
    {
        AEffect* effect = Create(host);
        ASSERT_NE(effect, nullptr);
        if (i % 100 == 0)
        {
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
            void* data = nullptr;
            effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
        }
        Close(effect);
        host.requests.clear();
    }
}

} // namespace

namespace OrvikExt::VSTPlugin
{

bool IsPluginAvailable()
{
    return g_available;
}

VstInt32 GetPluginUniqueID()
{
    // Must match the uniqueID checked in the first test.
    return 829634099;
}

Orvik::Audio::DSP::IFilter* CreatePluginFilter()
{
    return new CStereoChorus();
}

Orvik::Audio::Plugin::IPluginGUI* CreatePluginGUI()
{
    // Null unless g_withGUI is set, and a null GUI leaves effFlagsHasEditor clear.
    g_lastGUI = g_withGUI ? new CFakeGUI() : nullptr;
    return g_lastGUI;
}

const Orvik::DataModel::Objects::IConstProductInfo* GetPluginProductInfo()
{
    return &g_product;
}

double GetPluginDefaultOutputRefreshRate()
{
    return 20.0;
}

} // namespace OrvikExt::VSTPlugin
