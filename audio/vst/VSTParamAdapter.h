#pragma once

#include "audio/plugin/gui/PluginGUI.h"
#include "core/events/WaitFreeEventProvider.h"

#include <atomic>
#include <memory>

namespace OrvikExt::VSTPlugin
{

class CVSTPlug;

// Joins one host parameter of the effect to one capture object as the editor, the model and the undo
// history see it: a plain value set by the user interface goes to the effect as a parameter change
// (automated inside an edit gesture, else announced by the effect's next host refresh), a change made by the
// host comes back with SetFromHost, and gestures become the host's beginEdit / endEdit (with the gesture's
// last value automated once more just before the end). The effect and the
// description list are borrowed.
//
// Threads: SetValue and the gestures come from the user-interface thread or from state loading;
// SetFromHost from the thread of the host's parameter call or, for outputs, the audio thread. The value and
// the gesture flag are atomics, read by the editor's proxies on their own thread; no lock is taken here, and
// the events' notifications take none either (the audio thread's changes never wait for the editor's thread).
// Listeners may sit on any thread.
class CVSTParamAdapter
    : public virtual Orvik::DataModel::TICaptureObject<float, Orvik::DataModel::Objects::IConstParamInfo>
{
public:
    using IConstParamInfos = Orvik::Containers::TIConstVector<Orvik::DataModel::Objects::IConstParamInfo>;

    CVSTParamAdapter() = default;
    CVSTParamAdapter(const CVSTParamAdapter&) = delete;
    CVSTParamAdapter& operator=(const CVSTParamAdapter&) = delete;
    ~CVSTParamAdapter() override = default;

    void Bind(CVSTPlug* effect, const IConstParamInfos* infos, int infoIndex, int hostIndex);

    Orvik::Core::IEventProvider* GetValueChangedEvent() override { return &m_valueChanged; }
    float GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    Orvik::DataModel::Objects::IConstParamInfo& GetInfo() override;
    const Orvik::DataModel::Objects::IConstParamInfo& GetInfo() const override;
    void SetValue(float value) override;
    void BeginCapture() override;
    void EndCapture() override;
    bool IsCapturing() const override { return m_capturing.load(); }
    Orvik::Core::IEventProvider* GetBeginCaptureEvent() override { return &m_beginCapture; }
    Orvik::Core::IEventProvider* GetEndCaptureEvent() override { return &m_endCapture; }

    // The host side changed to the normalised value: store its plain value and tell the listeners; nothing
    // goes back to the effect. False when the adapter held that value already.
    bool SetFromHost(float normalised);
    void SetHostForwarding(bool forward) { m_hostForwarding.store(forward); }
    int GetHostIndex() const { return m_hostIndex; }

private:
    // (plain - min) / (max - min), 0 for an empty range.
    float Normalise(float plain) const;

    std::atomic<bool> m_hostForwarding{true};
    int m_hostIndex = 0;
    int m_infoIndex = 0;
    CVSTPlug* m_effect = nullptr;
    const IConstParamInfos* m_infos = nullptr;
    Orvik::System::CWaitFreeEventProvider m_valueChanged;
    Orvik::System::CWaitFreeEventProvider m_beginCapture;
    Orvik::System::CWaitFreeEventProvider m_endCapture;
    std::atomic<bool> m_capturing{false};
    std::atomic<float> m_value{0.0f};
    // The normalised value the open gesture last told the host, -1 while it told none.
    std::atomic<float> m_gestureValue{-1.0f};
};

// The adapters of consecutive host parameters, one per description, owned; built once and never resized.
// Each starts at the effect's current value for its host index.
class CVSTParamAdapterArray
{
public:
    CVSTParamAdapterArray(CVSTPlug* effect, const CVSTParamAdapter::IConstParamInfos& infos,
                          int firstHostIndex);
    CVSTParamAdapterArray(const CVSTParamAdapterArray&) = delete;
    CVSTParamAdapterArray& operator=(const CVSTParamAdapterArray&) = delete;

    int Count() const { return m_count; }
    CVSTParamAdapter& At(int index) { return m_adapters[index]; }
    const CVSTParamAdapter& At(int index) const { return m_adapters[index]; }
    void SetHostForwarding(bool forward);

private:
    int m_count;
    std::unique_ptr<CVSTParamAdapter[]> m_adapters;
};

// Bypass and the filter's inputs as settable parameters.
class CVSTParamsAdapter : public CVSTParamAdapterArray, public Orvik::Audio::Plugin::IInputParams
{
public:
    using CVSTParamAdapterArray::CVSTParamAdapterArray;

    int GetCount() const override { return Count(); }
    const Orvik::DataModel::TICaptureObject<float, Orvik::DataModel::Objects::IConstParamInfo>&
    GetConstItem(int index) const override
    {
        return At(index);
    }
    Orvik::DataModel::TICaptureObject<float, Orvik::DataModel::Objects::IConstParamInfo>&
    GetItem(int index) override
    {
        return At(index);
    }
};

// The filter's outputs, read-only for the user interface.
class CConstVSTParamsAdapter : public CVSTParamAdapterArray, public Orvik::Audio::Plugin::IOutputParams
{
public:
    using CVSTParamAdapterArray::CVSTParamAdapterArray;

    int GetCount() const override { return Count(); }
    const Orvik::DataModel::TIConstCaptureObject<float, Orvik::DataModel::Objects::IConstParamInfo>&
    GetConstItem(int index) const override
    {
        return At(index);
    }
    Orvik::DataModel::TIConstCaptureObject<float, Orvik::DataModel::Objects::IConstParamInfo>&
    GetItem(int index) override
    {
        return At(index);
    }
};

} // namespace OrvikExt::VSTPlugin
