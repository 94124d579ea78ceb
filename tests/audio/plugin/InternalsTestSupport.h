#pragma once

#include "audio/dsp/filter/BaseCoreDSPFilter.h"
#include "audio/dsp/filter/ProcessInfo.h"
#include "audio/dsp/params/ParamsValues.h"
#include "audio/dsp/presets/LegacyPresets.h"
#include "audio/plugin/config/AudioPluginConfig.h"
#include "audio/plugin/internals/AudioPluginInternals.h"
#include "core/events/WaitFreeEventProvider.h"
#include "core/log/MemMessageLog.h"
#include "datamodel/descriptions/ProductInfo.h"
#include "serialization/xml/XmlDataObject.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{

namespace Objects = DataModel::Objects;

// A filter with three input parameters ("a" [0, 10] default 1, "b" [-5, 5] default 0, "c" [100, 200] default
// 150), one output parameter, a chosen channel layout and three built-in presets: "Fixed" (2, -1, 120),
// "Random" (values 1, 0, 1: "b" is left alone) and "Other" (an unknown kind).
class CTestFilter : public DSP::CBaseCoreDSPFilter
{
public:
    CTestFilter(int inputChannels = 2, int outputChannels = 2, int outputParams = 1)
        : m_processInfo(inputChannels, outputChannels), m_product("Test Filter", "1.0", "", "")
    {
        const Objects::CParamInfo inputs[] = {
            Objects::CParamInfo(Objects::kParamTypeFloat, "a", "", "", nullptr, 0.0f, 10.0f, 1.0f),
            Objects::CParamInfo(Objects::kParamTypeFloat, "b", "", "", nullptr, -5.0f, 5.0f, 0.0f),
            Objects::CParamInfo(Objects::kParamTypeFloat, "c", "", "", nullptr, 100.0f, 200.0f, 150.0f),
        };
        m_inputParamsInfo.GetVector().SetSize(3, true);
        for (int i = 0; i < 3; ++i)
            m_inputParamsInfo.GetVector()[i] = inputs[i];
        m_outputParamsInfo.GetVector().SetSize(outputParams, true);
        for (int i = 0; i < outputParams; ++i)
            m_outputParamsInfo.GetVector()[i] =
                Objects::CParamInfo(Objects::kParamTypeFloat, "out", "", "", nullptr, -1.0f, 1.0f, 0.0f);
    }

    DSP::IFilter* Clone() const override { return new CTestFilter(*this); }
    const Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const DSP::ILegacyPresets& GetLegacyPresets() const override { return Presets(); }
    void Process(const DSP::IConstAudioStreams&, DSP::IAudioStreams&, int,
                 const DSP::IParamsVariations*) noexcept override
    {
    }

    static const DSP::ILegacyPresets& Presets()
    {
        static const float fixed[] = {2.0f, -1.0f, 120.0f};
        static const float random[] = {1.0f, 0.0f, 1.0f};
        static const float other[] = {3.0f, 3.0f, 130.0f};
        static const DSP::CLegacyPreset presets[] = {
            DSP::CLegacyPreset(DSP::ILegacyPreset::kFixed, DSP::CParamsValues(3, fixed), "Fixed", ""),
            DSP::CLegacyPreset(DSP::ILegacyPreset::kRandom, DSP::CParamsValues(3, random), "Random", ""),
            DSP::CLegacyPreset(7, DSP::CParamsValues(3, other), "Other", ""),
        };
        static const DSP::CLegacyPresets list(3, presets);
        return list;
    }

private:
    DSP::CProcessInfo m_processInfo;
    Objects::CProductInfo m_product;
};

// A parameter object as the effect's adapters are: it stores any plain value it is given (no clamping) and
// fires on every set. As theirs, its value and events may be used from several threads at once: the model's
// thread sets it through its proxy while the host's thread reads a state into it.
class CTestParam : public virtual DataModel::TICaptureObject<float, Objects::IConstParamInfo>
{
public:
    void Bind(Objects::IConstParamInfo* info) { m_info = info; }
    Core::IEventProvider* GetValueChangedEvent() override { return &m_changed; }
    float GetValue() const override { return m_value.load(); }
    void SetValue(float value) override
    {
        m_value.store(value);
        m_changed.Notify();
    }
    Objects::IConstParamInfo& GetInfo() override { return *m_info; }
    const Objects::IConstParamInfo& GetInfo() const override { return *m_info; }
    void BeginCapture() override {}
    void EndCapture() override {}
    bool IsCapturing() const override { return false; }
    Core::IEventProvider* GetBeginCaptureEvent() override { return &m_changed; }
    Core::IEventProvider* GetEndCaptureEvent() override { return &m_changed; }

private:
    Objects::IConstParamInfo* m_info = nullptr;
    std::atomic<float> m_value{0.0f};
    System::CWaitFreeEventProvider m_changed;
};

// One parameter object per input description of the internals ("Bypass" first), starting at the defaults.
class CTestParams : public IInputParams
{
public:
    explicit CTestParams(Containers::TIVector<Objects::IConstParamInfo>& infos) : m_params(infos.GetCount())
    {
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            m_params[i].Bind(&infos.GetItem(i));
            m_params[i].SetValue(infos.GetItem(i).GetDefault());
        }
    }
    int GetCount() const override { return static_cast<int>(m_params.size()); }
    const DataModel::TICaptureObject<float, Objects::IConstParamInfo>& GetConstItem(int index) const override
    {
        return m_params[index];
    }
    DataModel::TICaptureObject<float, Objects::IConstParamInfo>& GetItem(int index) override
    {
        return m_params[index];
    }
    CTestParam& operator[](int index) { return m_params[index]; }

private:
    std::vector<CTestParam> m_params;
};

// File paths in a temporary folder: the preferences in it, the factory presets file "factory.presets" in it.
class CTestPaths : public CAudioPluginFilePathsBase
{
public:
    explicit CTestPaths(const std::string& folder)
    {
        SetPaths((folder + "/data").c_str(), folder.c_str());
        m_factoryPresetsFile.Assign((folder + "/factory.presets").c_str());
    }
};

// Static settings of their own for each test, in a temporary folder.
class CTestStaticSettings : public IAudioPluginStaticSettings
{
public:
    CTestStaticSettings() : m_paths(m_folder.Path()), m_defaults(&m_paths) { m_defaults.SetMessageLog(&log); }
    void Init(const Containers::TIConstVector<Objects::IConstParamInfo>& inputs,
              const Containers::TIConstVector<Objects::IConstParamInfo>& outputs) override
    {
        if (m_initialised)
            return;
        m_defaults.Init(inputs, outputs);
        m_defaults.Load();
        m_initialised = true;
    }
    CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_defaults; }
    const IAudioPluginDataPath& GetDataPath() const override { return m_paths; }
    void ReportProblem(int type, const char* text) override { log.AddMessage(type, text, 0); }

    std::string FactoryPresetsPath() const { return m_paths.GetFactoryPresetsFilePath(); }

    CoreUtilities::CMemMessageLog log;

private:
    Orvik::Testing::CTemporaryFolder m_folder;
    CTestPaths m_paths;
    CAudioPluginDefaultSettings m_defaults;
    bool m_initialised = false;
};

// An instance over a test filter, its parameter objects connected.
struct CTestInstance
{
    explicit CTestInstance(CTestStaticSettings& settings, DSP::IFilter* filter = new CTestFilter())
        : internals(filter, nullptr, nullptr, nullptr, 20.0, &settings),
          params(internals.GetInputParamsInfo())
    {
        internals.ConnectGUI(&params, nullptr, nullptr);
    }
    ~CTestInstance() { internals.DisconnectGUI(); }

    CAudioPluginInternalsBase internals;
    CTestParams params;
};

// The object's stored form as compact XML text under the root element "Program".
inline std::string StateText(const Serialization::ISerialize& object)
{
    Serialization::CXmlDataObject document("Program", 0);
    object.Serialize(document);
    char* text = nullptr;
    document.GetText(text);
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

inline void ReadState(Serialization::IDeSerialize& object, const std::string& items)
{
    const std::string xml = "<Program>" + items + "</Program>";
    Serialization::CXmlDataObject document("Program", 0);
    if (document.Parse(xml.c_str(), static_cast<int>(xml.size())))
        object.DeSerialize(document);
}

} // namespace Orvik::Audio::Plugin::Testing
