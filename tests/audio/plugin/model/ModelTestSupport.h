#pragma once

#include "audio/plugin/curves/MTCaptureCurveFactory.h"
#include "audio/plugin/gui/PluginGUI.h"
#include "audio/plugin/model/PluginObjectsExposure.h"
#include "audio/plugin/settings/MIDIController.h"
#include "datamodel/capture/CaptureParam.h"
#include "datamodel/descriptions/CurveInfo.h"
#include "math/functions/ConstantFunction.h"
#include "skin/language/model/DictionaryObject.h"
#include "skin/language/model/SkinModel.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/audio/plugin/InternalsTestSupport.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{

using ParamCapture = DataModel::TICaptureObject<float, Objects::IConstParamInfo>;
using ConstParamCapture = DataModel::TIConstCaptureObject<float, Objects::IConstParamInfo>;

// The parameter objects of a test filter seen as outputs.
class CTestOutputs : public IOutputParams
{
public:
    explicit CTestOutputs(CTestParams& params) : m_params(params) {}
    int GetCount() const override { return m_params.GetCount(); }
    const ConstParamCapture& GetConstItem(int index) const override { return m_params.GetConstItem(index); }
    ConstParamCapture& GetItem(int index) override { return m_params.GetItem(index); }

private:
    CTestParams& m_params;
};

// One output curve factory holding a constant curve.
class CTestCurves : public IOutputCurves
{
public:
    CTestCurves() : m_info("level", "")
    {
        m_factory.SetInfo(&m_info);
        m_factory.SetCurve(Math::CConstantFunction(0.5f));
    }
    int GetCount() const override { return 1; }
    const DataModel::Objects::IConstCaptureCurveFactory& GetConstItem(int) const override
    {
        return m_factory;
    }
    DataModel::Objects::IConstCaptureCurveFactory& GetItem(int) override { return m_factory; }
    CMTCaptureCurveFactory& Factory() { return m_factory; }

private:
    DataModel::Objects::CCurveInfo m_info;
    CMTCaptureCurveFactory m_factory;
};

// The objects an effect connects: three inputs ("Bypass", "Gain" [0, 10], "Mode" of type 3), two outputs
// ("Level", "Peak"), one output curve and the MIDI settings of three inputs and two outputs.
struct CTestPluginObjects
{
    CTestPluginObjects() : midi(3, 2)
    {
        const Objects::CParamInfo in[] = {
            Objects::CParamInfo(Objects::kParamTypeBool, "Bypass", "", "", nullptr, 0.0f, 1.0f, 0.0f),
            Objects::CParamInfo(Objects::kParamTypeFloat, "Gain", "dB", "", nullptr, 0.0f, 10.0f, 2.0f),
            Objects::CParamInfo(Objects::kParamTypeIntLike, "Mode", "", "", nullptr, 0.0f, 3.0f, 0.0f),
        };
        const Objects::CParamInfo out[] = {
            Objects::CParamInfo(Objects::kParamTypeFloat, "Level", "", "", nullptr, -1.0f, 1.0f, 0.0f),
            Objects::CParamInfo(Objects::kParamTypeFloat, "Peak", "", "", nullptr, 0.0f, 1.0f, 0.0f),
        };
        inputInfos.GetVector().SetSize(3, true);
        for (int i = 0; i < 3; ++i)
            inputInfos.GetVector()[i] = in[i];
        outputInfos.GetVector().SetSize(2, true);
        for (int i = 0; i < 2; ++i)
            outputInfos.GetVector()[i] = out[i];
        inputs = std::make_unique<CTestParams>(inputInfos);
        outputParams = std::make_unique<CTestParams>(outputInfos);
        outputs = std::make_unique<CTestOutputs>(*outputParams);
        connections.inputParams = inputs.get();
        connections.outputParams = outputs.get();
        connections.outputCurves = &curves;
        connections.midiController = &midi;
    }

    CTestPluginObjects(const CTestPluginObjects&) = delete;
    CTestPluginObjects& operator=(const CTestPluginObjects&) = delete;

    CoreUtilities::TDynamicCollection<Objects::CParamInfo, Objects::IConstParamInfo> inputInfos;
    CoreUtilities::TDynamicCollection<Objects::CParamInfo, Objects::IConstParamInfo> outputInfos;
    std::unique_ptr<CTestParams> inputs;
    std::unique_ptr<CTestParams> outputParams;
    std::unique_ptr<CTestOutputs> outputs;
    CTestCurves curves;
    CMIDIController midi;
    CGUIConnections connections;
};

// A reader of a small line language that stands in for the model language:
//   name <text>          the model's name (pre-parse and parse)
//   use <name>           pre-parse: the file refers to the name
//   param <id> <value>   parse: a model parameter [0, 100], persistent (tracked) and exposed
//   persist <id>         parse: makes an existing id persistent (tracked)
//   expose <id>          parse: offers an existing id to other models
//   error                parse: reports an error
// A missing file fails both steps with an error.
class CLineModelReader : public IModelFileReader
{
public:
    CLineModelReader(SkinEngine::ISkinModel& model, Core::IMessageLog& log) : m_model(model), m_log(log) {}

    static IModelFileReader* Make(SkinEngine::ISkinModel& model, Core::IMessageLog& log)
    {
        return new CLineModelReader(model, log);
    }

    bool PreParse(const char* path) override { return Read(path, true); }
    bool Parse(const char* path, bool) override { return Read(path, false); }

private:
    bool Read(const char* path, bool preParse)
    {
        std::ifstream file(path);
        if (!file)
        {
            m_log.AddMessage(0, "cannot read the model file", 0);
            return false;
        }
        std::string line;
        while (std::getline(file, line))
        {
            std::istringstream words(line);
            std::string word, id;
            words >> word >> id;
            if (word == "name")
                m_model.SetName(id.c_str());
            else if (preParse && word == "use")
                m_model.GetExposure()->AddExposedName(id.c_str());
            else if (!preParse && word == "param")
            {
                float value = 0.0f;
                words >> value;
                auto* param = new DataModel::Objects::CCaptureParam();
                param->SetMax(100.0f);
                param->SetValue(value);
                m_model.AddParam(id.c_str(), param, 7, 1);
                m_model.MakePersistent(id.c_str(), 1);
                m_model.ExposeObject(id.c_str());
            }
            else if (!preParse && word == "persist")
                m_model.MakePersistent(id.c_str(), 1);
            else if (!preParse && word == "expose")
                m_model.ExposeObject(id.c_str());
            else if (!preParse && word == "error")
                m_log.AddMessage(0, "broken model", 0);
        }
        return true;
    }

    SkinEngine::ISkinModel& m_model;
    Core::IMessageLog& m_log;
};

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// The object registered under the id as interface I, or null.
template <class I> I* Find(SkinEngine::ISkinModel& model, const char* id)
{
    return SkinEngine::GetDictionaryObject<I>(*model.GetDictionary(), id, false);
}

} // namespace Orvik::Audio::Plugin::Testing
