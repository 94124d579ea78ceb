// The audio thread's host calls (setParameter, MIDI control changes) never wait for another thread, even one
// that is inside a notification of the same parameter or message (an editor whose listener is running).
#include "tests/audio/support/TestFilters.h"
#include "tests/audio/vst/VSTTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace OrvikExt::VSTPlugin::Testing
{
namespace
{

constexpr int kControllerNumber = 20;

// A listener that, on the one thread it was made for, reports that it runs and then waits for its release;
// on any other thread it does nothing.
class CHoldingListener : public Orvik::Core::ICommand
{
public:
    explicit CHoldingListener(std::thread::id holder) : m_holder(holder) {}
    void Execute() override
    {
        if (std::this_thread::get_id() != m_holder)
            return;
        m_entered.set_value();
        m_released.get_future().wait();
    }

    std::promise<void> m_entered;
    std::promise<void> m_released;

private:
    std::thread::id m_holder;
};

TEST(VSTAudioThread, ParameterAndControlChangesNeverWaitForAThreadInsideTheirEvents)
{
    CEffectFixture f;
    f.Resume();
    f.Process({std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f)});
    auto& controller = f.plug->GetInternals().GetMIDIController();
    Orvik::Audio::Plugin::IMIDICCSetting& setting = controller.GetInputCCSettings().GetItem(kDelay);
    setting.Enable(true);
    setting.SetChannel(0);
    setting.SetNumber(kControllerNumber);
    CVSTParamAdapter& delay = f.plug->GetInputAdapters().At(kDelay);
    Orvik::Audio::Plugin::IMIDICCMessage& lastMessage = controller.GetLastMessage();

    const struct
    {
        const char* what;
        Orvik::Core::IEventProvider* event;
        std::function<void()> editorChange;
        std::function<void()> audioCall;
    } cases[] = {
        {"host parameter", delay.GetValueChangedEvent(), [&] { delay.SetValue(delay.GetInfo().GetMax()); },
         [&] { f.plug->setParameter(kDelay, 0.25f); }},
        {"control change to a parameter", delay.GetValueChangedEvent(),
         [&] { delay.SetValue(delay.GetInfo().GetMin()); },
         [&] { SendControlChange(f, kControllerNumber, 90); }},
        {"control change as the last message", lastMessage.GetChangedEvent(),
         [&] { lastMessage.SetValue(lastMessage.GetValue() + 1); }, [&] { SendControlChange(f, 3, 10); }},
    };
    for (const auto& c : cases)
    {
        // The editor's side: a change whose listener is still running on its thread.
        std::promise<std::thread::id> editorId;
        std::promise<void> go;
        std::thread editor(
            [&]
            {
                editorId.set_value(std::this_thread::get_id());
                go.get_future().wait();
                c.editorChange();
            });
        Orvik::Core::ICommand* listener = new CHoldingListener(editorId.get_future().get());
        auto* holding = static_cast<CHoldingListener*>(listener);
        std::future<void> entered = holding->m_entered.get_future();
        c.event->AddListener(listener);
        go.set_value();
        entered.wait();

        std::future<void> audio = std::async(std::launch::async, c.audioCall);
        const bool returned = audio.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(returned) << c.what << ": the audio thread waited for the editor's listener";
        holding->m_released.set_value();
        editor.join();
        audio.wait();
        c.event->RemoveListenerRef(listener, true);
    }
}

// A gain filter that, while values are applied to it on the thread it names, reports it and waits for its
// release: an editor's thread changing a parameter while no block runs.
class CHoldingFilter : public OrvikTest::CGainFilter
{
public:
    void SetInputParamsValues(const Orvik::Audio::DSP::IConstParamsValues& values) noexcept override
    {
        if (holder.load() == std::this_thread::get_id())
        {
            entered.set_value();
            released.wait();
        }
        CGainFilter::SetInputParamsValues(values);
    }

    std::atomic<std::thread::id> holder{};
    std::promise<void> entered;
    std::shared_future<void> released;
};

// An editor's thread that applies a parameter to the idle filter and is held there, inside the processing
// lock, until released (at the latest when this ends).
class CIdleApplyHeld
{
public:
    CIdleApplyHeld(CEffectFixture& f, CHoldingFilter* filter)
    {
        filter->released = m_release.get_future().share();
        m_entered = filter->entered.get_future();
        std::promise<void> go;
        std::shared_future<void> goNow = go.get_future().share();
        m_editor = std::thread(
            [&f, goNow]
            {
                goNow.wait();
                f.plug->setParameter(1, 0.9f);
            });
        filter->holder = m_editor.get_id();
        go.set_value();
    }
    ~CIdleApplyHeld() { Release(); }
    // True once the editor's thread holds the lock (false when it never came within the hang guard).
    bool Holding() { return m_entered.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
    void Release()
    {
        if (!m_editor.joinable())
            return;
        m_release.set_value();
        m_editor.join();
    }

private:
    std::promise<void> m_release;
    std::future<void> m_entered;
    std::thread m_editor;
};

// The first block after a resume, while another thread applies a parameter to the idle filter: the block
// returns (silent) without waiting, and the blocks after it process as ever.
TEST(VSTAudioThread, TheFirstBlockAfterAResumeNeverWaitsForValuesAppliedMeanwhile)
{
    auto* filter = new CHoldingFilter();
    CEffectFixture f(filter);
    f.Resume();
    CIdleApplyHeld editor(f, filter);
    if (!editor.Holding())
        FAIL() << "the parameter was not applied to the idle filter";

    std::future<std::vector<std::vector<float>>> block =
        std::async(std::launch::async, [&] { return f.Process({std::vector<float>(64, 1.0f)}); });
    const bool returned = block.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the audio thread waited for the values being applied";
    editor.Release();
    const std::vector<std::vector<float>> first = block.get();
    EXPECT_EQ(first[0], std::vector<float>(64, 0.0f));
    EXPECT_EQ(filter->processCalls, 0);

    f.Process({std::vector<float>(64, 1.0f)});
    EXPECT_EQ(filter->processCalls, 1);
}

// Between a resume and its first block, the audio thread changes a parameter (the thread that ran the blocks
// before the resume) or sends a mapped control change (a fresh thread: events come before its first block)
// while another thread applies a value to the idle filter: the call returns without waiting, and the next
// blocks take the audio thread's value.
TEST(VSTAudioThread, ChangesOnTheAudioThreadBeforeTheFirstBlockNeverWaitForValuesAppliedMeanwhile)
{
    constexpr int kGainController = 21;
    for (const bool controlChange : {false, true})
    {
        SCOPED_TRACE(controlChange ? "control change" : "host parameter");
        auto* filter = new CHoldingFilter();
        CEffectFixture f(filter);
        Orvik::Audio::Plugin::IMIDICCSetting& setting =
            f.plug->GetInternals().GetMIDIController().GetInputCCSettings().GetItem(1);
        setting.Enable(true);
        setting.SetChannel(0);
        setting.SetNumber(kGainController);
        f.Resume();

        std::promise<void> ranBefore;
        std::promise<void> change;
        std::promise<void> changed;
        std::promise<void> finish;
        std::shared_future<void> changeNow = change.get_future().share();
        std::shared_future<void> finishNow = finish.get_future().share();
        std::thread audio(
            [&, changeNow, finishNow]
            {
                if (!controlChange)
                    f.Process({std::vector<float>(64, 1.0f)});
                ranBefore.set_value();
                changeNow.wait();
                if (controlChange)
                    SendControlChange(f, kGainController, 32);
                else
                    f.plug->setParameter(1, 0.25f);
                changed.set_value();
                finishNow.wait();
            });
        ranBefore.get_future().wait();
        f.Dispatch(effMainsChanged, 0, 0);
        f.Dispatch(effMainsChanged, 0, 1);

        CIdleApplyHeld editor(f, filter);
        EXPECT_TRUE(editor.Holding()) << "the parameter was not applied to the idle filter";

        change.set_value();
        std::future<void> returned = changed.get_future();
        EXPECT_EQ(returned.wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "the audio thread waited for the values being applied";
        editor.Release();
        finish.set_value();
        audio.join();

        const float expected = f.plug->getParameter(1) * 4.0f;
        EXPECT_NE(f.plug->getParameter(1), 0.9f);
        f.Process({std::vector<float>(64, 1.0f)});
        f.Process({std::vector<float>(64, 1.0f)});
        ASSERT_FALSE(filter->gainsSeen.empty());
        EXPECT_FLOAT_EQ(filter->gainsSeen.back(), expected);
    }
}

} // namespace
} // namespace OrvikExt::VSTPlugin::Testing
