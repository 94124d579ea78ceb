// The MIDI objects, their exposure wrappers, the default flags and the refresh rates are written on one
// thread (the host's audio or program thread) while an editor's thread reads them and builds and destroys its
// proxies over them. These tests run both sides at once; the ThreadSanitizer pass of the "threads" label
// checks that no access races, and the plain build that nothing breaks.
#include "audio/plugin/config/AudioPluginDefaultSettings.h"
#include "audio/plugin/model/MIDIExposureWrappers.h"
#include "audio/plugin/settings/MIDICCMessage.h"
#include "audio/plugin/settings/MIDICCSetting.h"
#include "datamodel/proxies/CaptureParamTimerProxy.h"
#include "datamodel/values/Bool.h"
#include "tests/audio/plugin/EventCounter.h"
#include "tests/audio/plugin/PluginTestSupport.h"
#include "tests/core/timers/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace Orvik::Audio::Plugin
{
namespace
{

using Testing::CEventCounter;

// Runs work on a thread of its own, again and again, until the object goes.
class CBusyThread
{
public:
    template <class Work>
    explicit CBusyThread(Work work)
        : m_thread(
              [this, work]() mutable
              {
                  while (!m_stop.load())
                  {
                      work();
                      m_rounds.fetch_add(1);
                  }
              })
    {
        // The other side starts once this one is running.
        while (m_rounds.load() == 0)
            std::this_thread::yield();
    }
    ~CBusyThread()
    {
        m_stop.store(true);
        m_thread.join();
    }
    CBusyThread(const CBusyThread&) = delete;
    CBusyThread& operator=(const CBusyThread&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    std::thread m_thread;
};

// A control change as the audio thread hands it over: plain values, no events.
struct CReceived : public virtual IConstMIDICCMessage
{
    int GetChannel() const override { return channel; }
    int GetNumber() const override { return number; }
    int GetValue() const override { return value; }
    Core::IEventProvider* GetChangedEvent() override { return nullptr; }
    int channel = 1;
    int number = 0;
    int value = 0;
};

// The audio thread forces message after message into the last message while the editor's thread makes and
// destroys its proxies (with the exposure's field wrappers) and ticks their timers: every proxy that lives
// through a tick hears of the changes, and reads whole values.
TEST(CrossThreadSettingsTest, LastMessageProxiesComeAndGoWhileControlChangesStreamIn)
{
    CMIDICCMessage message;
    CReceived received;
    CBusyThread audio(
        [&]
        {
            received.value = (received.value + 1) % 128;
            received.number = received.value / 2;
            received.channel = 1 + received.value % 16;
            message.SetMessage(received, true);
        });

    int heard = 0;
    for (int round = 0; round < 2000; ++round)
    {
        Orvik::Testing::CFakeTimerProvider timers;
        auto proxy = std::make_unique<CConstMIDICCMessageTimerProxy>(&message, &timers);
        std::unique_ptr<CMIDIMessageFieldWrapper> cc(CreateMIDIMessageFieldWrapper(proxy.get(), true));
        CEventCounter changed(cc->GetValueChangedEvent());
        // The audio thread may not have run since the proxy was made: a few ticks give it the time.
        for (int tick = 0; tick < 100 && changed.Count() == 0; ++tick)
        {
            std::this_thread::yield();
            timers.Tick();
        }
        heard += changed.Count();
        const float number = cc->GetValue();
        EXPECT_TRUE(number >= 0.0f && number <= 127.0f) << number;
        const int channel = proxy->GetChannel();
        EXPECT_TRUE(channel >= 1 && channel <= 16) << channel;
    }
    EXPECT_GT(heard, 0);
}

// Another thread (a host loading a program, another instance changing the global defaults) rewrites a MIDI
// setting while the editor's thread builds the exposure's wrappers and their timer proxies over it, ticks
// them and destroys them again.
TEST(CrossThreadSettingsTest, SettingWrappersComeAndGoWhileTheSettingChanges)
{
    CMIDICCSetting setting;
    DataModel::Objects::CParamInfo driven;
    driven.SetName("Delay");
    driven.SetMin(0.0f);
    driven.SetMax(100.0f);
    int step = 0;
    CBusyThread host(
        [&]
        {
            ++step;
            setting.SetChannel(step % 17);
            setting.SetNumber(step % 128);
            setting.SetMin(static_cast<float>(step % 50));
            setting.SetMax(static_cast<float>(50 + step % 50));
            setting.Enable(step % 2 == 0);
        });

    const EMIDISettingField fields[] = {EMIDISettingField::Channel, EMIDISettingField::Number,
                                        EMIDISettingField::Min, EMIDISettingField::Max,
                                        EMIDISettingField::Enabled};
    int heard = 0;
    for (int round = 0; round < 500; ++round)
    {
        for (const EMIDISettingField field : fields)
        {
            Orvik::Testing::CFakeTimerProvider timers;
            std::unique_ptr<DataModel::TICaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo>>
                wrapper(CreateMIDISettingWrapper(&setting, field, driven));
            auto proxy =
                std::make_unique<DataModel::Objects::CCaptureParamTimerProxy>(wrapper.get(), &timers);
            CEventCounter changed(proxy->GetValueChangedEvent());
            for (int tick = 0; tick < 10 && changed.Count() == 0; ++tick)
            {
                std::this_thread::yield();
                timers.Tick();
            }
            heard += changed.Count();
            const float value = proxy->GetValue();
            EXPECT_TRUE(value >= 0.0f && value <= 127.0f) << value;
        }
    }
    EXPECT_GT(heard, 0);
}

// The audio thread reads what another thread writes: the settings' values, the default flags, the refresh
// rates.
TEST(CrossThreadSettingsTest, FlagsAndRatesAreReadWhileAnotherThreadWritesThem)
{
    CMIDICCSetting setting;
    CAutomationSetting automation;
    DataModel::Objects::CBool useDefaults(true);
    Testing::CParamInfos infos;
    Testing::FillParamInfos(infos, 2);
    CAudioPluginFilePathsBase paths;
    CAudioPluginDefaultSettings defaults(&paths);
    defaults.Init(infos, infos);

    int step = 0;
    CBusyThread writer(
        [&]
        {
            ++step;
            setting.SetNumber(step % 128);
            setting.SetCurve(static_cast<EParamValueCurve>(step % 13));
            automation.Enable(step % 2 == 0);
            useDefaults.SetValue(step % 3 != 0);
            defaults.SetDefaultOutputRefreshRate(step % 2 == 0 ? 20.0 : 30.0);
        });
    // Kept only so that every read happens.
    volatile bool sink = false;
    for (int round = 0; round < 100000; ++round)
    {
        EXPECT_LT(setting.GetNumber(), 128);
        EXPECT_LT(static_cast<int>(setting.GetCurve()), 13);
        sink = automation.IsEnabled() != useDefaults.GetValue();
        const double rate = defaults.GetDefaultOutputRefreshRate();
        EXPECT_TRUE(rate == 20.0 || rate == 30.0) << rate;
    }
    static_cast<void>(sink);
}

} // namespace
} // namespace Orvik::Audio::Plugin
