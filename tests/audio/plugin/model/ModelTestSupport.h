/*
 * Shared helpers for the plug-in model tests. CTestPluginObjects builds a fixed set of effect
 * objects and wires them into one CGUIConnections. CTestOutputs and CTestCurves adapt test
 * parameters and a constant curve to the output interfaces. RunOn executes a lambda on a given
 * invoker's thread and waits for it. Find looks up a dictionary entry by id as a chosen interface.
 */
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
#include "tests/audio/plugin/PluginTestSupport.h"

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
    // Keeps only a reference, so the parameters must outlive this object; CTestPluginObjects
    // declares outputParams before outputs, so outputs is destroyed first.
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
    // The factory is given m_info's address; m_info is declared first, so it is built before the
    // factory and destroyed after it.
    CTestCurves() : m_info("level", "")
    {
        m_factory.SetInfo(&m_info);
        m_factory.SetCurve(Math::CConstantFunction(0.5f));
    }
    // Always one curve; every index yields the same factory.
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
    // The MIDI settings are sized to match the three inputs and two outputs built below.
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
        // Each collection is sized to match its array before the entries are copied in.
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

    // Copying is disabled because connections points into this object's own members, so a copy
    // would still point at the original.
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

// Runs the call on the invoker's thread and waits for it.
template <class Call> void RunOn(System::IThreadInvoker& invoker, Call call)
{
    // The command and the call live on this stack frame, so Invoke with false must run Execute
    // before returning, or they would be gone.
    class CCall : public Core::ICommand
    {
    public:
        explicit CCall(Call& call) : m_call(call) {}
        void Execute() override { m_call(); }

    private:
        Call& m_call;
    } command(call);
    invoker.Invoke(&command, false);
}

// The object registered under the id as interface I, or null.
template <class I> I* Find(SkinEngine::ISkinModel& model, const char* id)
{
    // Also null when the entry exists but is not an I: a ParamCapture lookup of the read-only
    // "S.R" returns null.
    return SkinEngine::GetDictionaryObject<I>(*model.GetDictionary(), id, false);
}

} // namespace Orvik::Audio::Plugin::Testing
