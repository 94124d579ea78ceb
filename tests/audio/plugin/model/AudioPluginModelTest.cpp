#include "audio/plugin/model/AudioPluginModel.h"
#include "tests/audio/plugin/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{

using SkinEngine::ISkinModel;

// The own model keeps a parameter "depth" connected both ways to the effect's input 1.
const char* const kModelFile = R"(<MODEL id="chorus">
  <PARAM id="depth" min="0" max="10" default="2" persistent="true"/>
  <PARAM_CONNECTION id1="depth" id2="dsp.input1"/>
</MODEL>
)";

// The staged data folder's files.
std::string Fixture(const char* name)
{
    std::ifstream file(std::string(ORVIK_TEST_DATA_DIR) + "/plugin/Model/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A parameter of the model, read or written on the model's thread.
float ModelValue(ISkinModel& model, const char* id)
{
    float value = -1.0f;
    RunOn(*model.GetThreadInvoker(),
          [&]
          {
              if (ParamCapture* param = Find<ParamCapture>(model, id))
                  value = param->GetValue();
          });
    return value;
}

void SetModelValue(ISkinModel& model, const char* id, float value)
{
    RunOn(*model.GetThreadInvoker(), [&] { Find<ParamCapture>(model, id)->SetValue(value); });
}

// Waits until the condition holds; false only after a hang guard of 30 seconds.
template <class Condition> bool Eventually(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class CAtomicCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    std::atomic<int> count{0};
};

// An effect instance's internals with a plug-in model, over the settings' data folder.
struct CModelInstance
{
    explicit CModelInstance(CTestStaticSettings& settings)
        : internals(new CTestFilter(), nullptr, nullptr, nullptr, 20.0, &settings),
          params(internals.GetInputParamsInfo())
    {
        model = new CAudioPluginModel();
        internals.SetPluginModel(model);
        internals.ConnectGUI(&params, nullptr, nullptr);
    }
    ~CModelInstance() { internals.DisconnectGUI(); }

    CAudioPluginInternalsBase internals;
    CTestParams params;
    CAudioPluginModel* model;
};

class AudioPluginModelTest : public ::testing::Test
{
protected:
    void Stage(const std::string& modelText, const std::string& sharedText = "")
    {
        const std::filesystem::path modelPath = settings.GetDataPath().GetModelFilePath();
        std::filesystem::create_directories(modelPath.parent_path());
        if (!modelText.empty())
            WriteFile(modelPath.string(), modelText);
        if (!sharedText.empty())
            WriteFile(settings.GetDataPath().GetSharedModelFilePath(), sharedText);
    }

    CTestStaticSettings settings;
};

TEST_F(AudioPluginModelTest, WithoutFilesThereIsNoModelAndAnEmptyState)
{
    CModelInstance instance(settings);
    EXPECT_EQ(instance.model->GetModel(), nullptr);
    EXPECT_EQ(instance.model->GetSharedModel(), nullptr);
    char* path = nullptr;
    instance.model->GetModelFilePath(path);
    EXPECT_STREQ(path, settings.GetDataPath().GetModelFilePath());
    delete[] path;
    EXPECT_NE(StateText(instance.internals).find("<model />"), std::string::npos);
    ReadState(instance.internals, "<model><chorus/></model>");
    EXPECT_EQ(instance.model->GetModel(), nullptr);
}

TEST_F(AudioPluginModelTest, ModelFileIsBoundToTheEffectParameters)
{
    Stage(kModelFile);
    CModelInstance instance(settings);
    ISkinModel* model = instance.model->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetName(), "chorus");
    // Only what the file names is exposed.
    EXPECT_NE(model->GetDictionary()->Find("dsp.input1"), nullptr);
    EXPECT_EQ(model->GetDictionary()->Find("dsp.input2"), nullptr);

    // The effect's side: the model follows at the proxy's next tick.
    instance.params[1].SetValue(7.0f);
    EXPECT_TRUE(Eventually([&] { return ModelValue(*model, "depth") == 7.0f; }));

    // The model's side reaches the effect's parameter at once, and the program state changed.
    CAtomicCounter changed;
    instance.model->GetModelChangedEvent()->AddListener(&changed);
    SetModelValue(*model, "depth", 3.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 3.0f);
    EXPECT_GE(changed.count.load(), 1);
    instance.model->GetModelChangedEvent()->RemoveListener(&changed);
}

TEST_F(AudioPluginModelTest, ProgramStateCarriesTheModel)
{
    Stage(kModelFile);
    CModelInstance instance(settings);
    ISkinModel* model = instance.model->GetModel();
    ASSERT_NE(model, nullptr);
    SetModelValue(*model, "depth", 4.0f);
    const std::string state = StateText(instance.internals);
    EXPECT_NE(state.find("<model><chorus>"), std::string::npos) << state;

    SetModelValue(*model, "depth", 9.0f);
    Serialization::CXmlDataObject document("Program", 0);
    ASSERT_TRUE(document.Parse(state.c_str(), static_cast<int>(state.size())));
    instance.internals.DeSerialize(document);
    EXPECT_EQ(ModelValue(*model, "depth"), 4.0f);

    // A state without the model's object gives the model an empty state: its values stay. The state keeps
    // the effect's parameter at 4: depth follows that parameter at the proxy's next tick, which may come
    // before the read or after it, and a parameter back at its default would take depth along.
    ReadState(instance.internals,
              "<version>2</version><inputParams><paramCount>3</paramCount><param0>4</param0></inputParams>");
    EXPECT_EQ(ModelValue(*model, "depth"), 4.0f);
    EXPECT_EQ(instance.params[1].GetValue(), 4.0f);
}

TEST_F(AudioPluginModelTest, UnnamedModelIsSavedAsModel)
{
    Stage(R"(<MODEL><PARAM id="x" max="5" default="1" persistent="true"/></MODEL>)");
    CModelInstance instance(settings);
    ASSERT_NE(instance.model->GetModel(), nullptr);
    EXPECT_NE(StateText(instance.internals).find("<model><model>"), std::string::npos);
}

TEST_F(AudioPluginModelTest, BrokenModelFileLeavesNoModel)
{
    Stage("<MODEL id=\"chorus\"><PARAM id=", "<MODEL id=\"common\"><PARAM id=\"a\" ");
    CModelInstance instance(settings);
    EXPECT_EQ(instance.model->GetModel(), nullptr);
    EXPECT_EQ(instance.model->GetSharedModel(), nullptr);
    EXPECT_NE(StateText(instance.internals).find("<model />"), std::string::npos);
}

TEST_F(AudioPluginModelTest, InstancesShareTheSharedModel)
{
    Stage(Fixture("model.model"), Fixture("shared.model"));
    auto first = std::make_unique<CModelInstance>(settings);
    auto second = std::make_unique<CModelInstance>(settings);
    ISkinModel* shared = first->model->GetSharedModel();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->model->GetSharedModel(), shared);
    EXPECT_NE(first->model->GetModel(), second->model->GetModel());

    // The own models see the shared one under its name.
    SetModelValue(*shared, "level", 50.0f);
    EXPECT_EQ(ModelValue(*second->model->GetModel(), "link"), 50.0f);

    first.reset();
    EXPECT_EQ(second->model->GetSharedModel(), shared);
    EXPECT_EQ(ModelValue(*shared, "level"), 50.0f);
    SetModelValue(*second->model->GetModel(), "link", 60.0f);
    EXPECT_EQ(ModelValue(*shared, "level"), 60.0f);

    // Gone with its last user: a new instance loads it afresh.
    second.reset();
    CModelInstance third(settings);
    ASSERT_NE(third.model->GetSharedModel(), nullptr);
    EXPECT_EQ(ModelValue(*third.model->GetSharedModel(), "level"), 25.0f);
}

TEST_F(AudioPluginModelTest, ReconnectingReloadsTheOwnModelAndKeepsTheShared)
{
    Stage(Fixture("model.model"), Fixture("shared.model"));
    CModelInstance instance(settings);
    ISkinModel* shared = instance.model->GetSharedModel();
    ASSERT_NE(shared, nullptr);
    SetModelValue(*shared, "level", 70.0f);
    instance.internals.ConnectGUI(&instance.params, nullptr, nullptr);
    EXPECT_EQ(instance.model->GetSharedModel(), shared);
    ASSERT_NE(instance.model->GetModel(), nullptr);
    // The new own model connects to the same shared objects.
    EXPECT_EQ(ModelValue(*instance.model->GetModel(), "link"), 25.0f);
    EXPECT_EQ(ModelValue(*shared, "level"), 25.0f);

    instance.internals.DisconnectGUI();
    EXPECT_EQ(instance.model->GetModel(), nullptr);
    EXPECT_EQ(instance.model->GetSharedModel(), nullptr);
}

// Models come and go on several host threads at once; each load and unload runs on the one model thread.
TEST_F(AudioPluginModelTest, ModelsOnSeveralThreads)
{
    Stage(Fixture("model.model"), Fixture("shared.model"));
    std::vector<std::thread> hosts;
    std::atomic<int> loaded{0};
    for (int t = 0; t < 3; ++t)
        hosts.emplace_back(
            [&]
            {
                CTestPluginObjects objects;
                objects.connections.dataPath = &settings.GetDataPath();
                for (int i = 0; i < 10; ++i)
                {
                    CAudioPluginModel model;
                    model.ConnectGUIConnections(&objects.connections);
                    if (model.GetModel() && model.GetSharedModel())
                        ++loaded;
                    // Now and then the model's timers tick before it goes.
                    std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 60 : 0));
                    if (i % 2 == 0)
                        model.ConnectGUIConnections(nullptr);
                }
            });
    for (std::thread& host : hosts)
        host.join();
    EXPECT_EQ(loaded.load(), 30);
}

TEST_F(AudioPluginModelTest, CreateAndDestroyCyclesLeaveNothing)
{
    Stage(Fixture("model.model"), Fixture("shared.model"));
    // Each cycle starts and stops the model thread; the leak checker of the sanitizer builds does the rest.
    for (int i = 0; i < 100; ++i)
    {
        CModelInstance instance(settings);
        ASSERT_NE(instance.model->GetModel(), nullptr);
    }
}

} // namespace
} // namespace Orvik::Audio::Plugin::Testing
