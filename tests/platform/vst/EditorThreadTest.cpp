#include "platform/vst/EditorThread.h"
#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A stand-in for the library's editor thread: runs what it is given, in order, and counts its users. The
// nested runs over an editor end after `runsToEnd` asks.
class FakeEditorThread
{
public:
    FakeEditorThread() : m_thread([this] { Loop(); }) { s_current = this; }
    ~FakeEditorThread()
    {
        Post([this] { m_stop = true; });
        m_thread.join();
        s_current = nullptr;
    }

    // Runs the task there without waiting.
    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }
    void RunAndWait(const std::function<void()>& task)
    {
        std::promise<void> done;
        Post(
            [&]
            {
                task();
                done.set_value();
            });
        done.get_future().wait();
    }

    std::thread::id Id() const { return m_thread.get_id(); }
    int users = 0;
    int runsToEnd = 0;
    int endAsks = 0;
    void* closedWindow = nullptr;
    // Whether the runs over an editor are held under another editor's, and what waits for them to return.
    bool runsHeld = false;
    std::function<void()> afterRuns;

    static const VstEditorThread kHooks;

private:
    void Loop()
    {
        while (!m_stop)
        {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    static void Acquire() { ++s_current->users; }
    static void Release() { --s_current->users; }
    static void Run(const std::function<bool()>& work)
    {
        while (true)
        {
            bool done = false;
            s_current->RunAndWait([&] { done = work(); });
            if (done)
                return;
        }
    }
    static bool IsCurrent() { return std::this_thread::get_id() == s_current->Id(); }
    static bool EndNestedRuns(void*)
    {
        ++s_current->endAsks;
        return s_current->runsToEnd-- <= 0;
    }
    static void EditorClosed(void* window) { s_current->closedWindow = window; }
    static bool AfterHeldRuns(void*, std::function<void()> then)
    {
        if (!s_current->runsHeld)
            return false;
        s_current->afterRuns = std::move(then);
        return true;
    }

    static FakeEditorThread* s_current;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

FakeEditorThread* FakeEditorThread::s_current = nullptr;
const VstEditorThread FakeEditorThread::kHooks{&Acquire,       &Release,      &Run,          &IsCurrent,
                                               &EndNestedRuns, &EditorClosed, &AfterHeldRuns};

// What reached the host, and on which thread.
struct Request
{
    VstInt32 opcode;
    VstInt32 index;
    float opt;
    std::thread::id thread;
};
std::mutex s_requestsLock;
std::vector<Request> s_requests;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return kVstVersion;
    std::lock_guard<std::mutex> guard(s_requestsLock);
    s_requests.push_back({opcode, index, opt, std::this_thread::get_id()});
    return 1;
}

std::vector<VstInt32> Opcodes()
{
    std::lock_guard<std::mutex> guard(s_requestsLock);
    std::vector<VstInt32> opcodes;
    for (const Request& request : s_requests)
        opcodes.push_back(request.opcode);
    return opcodes;
}

class Effect : public AudioEffectX
{
public:
    Effect(std::thread::id* destroyedOn) : AudioEffectX(&Host, 1, 2), m_destroyedOn(destroyedOn) {}
    ~Effect() override { *m_destroyedOn = std::this_thread::get_id(); }
    void processReplacing(float**, float**, VstInt32) override {}
    void setParameter(VstInt32 index, float value) override { m_values[index].store(value); }
    float getParameter(VstInt32 index) override { return m_values[index].load(); }

private:
    std::thread::id* m_destroyedOn;
    std::atomic<float> m_values[2]{};
};

// An editor that notes where it is called and, when it opens, makes a gesture and asks for a size.
class Editor : public AEffEditor
{
public:
    explicit Editor(AudioEffectX* effect) : AEffEditor(effect), m_effect(effect) {}
    bool open(void* window) override
    {
        openedOn = std::this_thread::get_id();
        calls.push_back("open");
        AEffEditor::open(window);
        m_effect->beginEdit(1);
        m_effect->setParameterAutomated(1, 0.5f);
        m_effect->endEdit(1);
        m_effect->sizeWindow(300, 200);
        return true;
    }
    void close() override
    {
        closedOn = std::this_thread::get_id();
        ++closes;
        calls.push_back("close");
        AEffEditor::close();
    }
    void idle() override { ++idles; }

    std::thread::id openedOn;
    std::thread::id closedOn;
    int closes = 0;
    int idles = 0;
    std::vector<std::string> calls; // opens and closes, in order

private:
    AudioEffectX* m_effect;
};

class EditorThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> guard(s_requestsLock);
            s_requests.clear();
        }
        VstSetEditorThread(&FakeEditorThread::kHooks);
        effect = new Effect(&destroyedOn);
        editor = new Editor(effect);
        effect->setEditor(editor);
    }
    void TearDown() override
    {
        if (effect)
            dispatch(effClose);
        VstSetEditorThread(nullptr);
    }
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr)
    {
        AEffect* record = effect->getAeffect();
        return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
    }

    FakeEditorThread thread;
    std::thread::id destroyedOn;
    Effect* effect = nullptr;
    Editor* editor = nullptr;
    void* const window = reinterpret_cast<void*>(VstIntPtr(0x2a00001));
};

// The editor opens on its thread; what it asked of the host meanwhile reaches the host on the host's thread
// when the open returns, in the order asked, with the gesture around its change.
TEST_F(EditorThreadTest, TheEditorsRequestsReachTheHostOnTheHostsThreadInOrder)
{
    EXPECT_EQ(dispatch(effEditOpen, window), 1);
    EXPECT_EQ(editor->openedOn, thread.Id());
    EXPECT_EQ(thread.users, 1);
    EXPECT_EQ(Opcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit,
                                                audioMasterSizeWindow}));
    for (const Request& request : s_requests)
        EXPECT_EQ(request.thread, std::this_thread::get_id()) << "opcode " << request.opcode;
    EXPECT_FLOAT_EQ(s_requests[1].opt, 0.5f);

    // Later requests of the editor wait for the host's next idle call, which does not idle the editor: its
    // own thread runs it.
    thread.RunAndWait([this] { effect->updateDisplay(); });
    EXPECT_EQ(Opcodes().size(), 4u);
    dispatch(effEditIdle);
    EXPECT_EQ(Opcodes().back(), audioMasterUpdateDisplay);
    EXPECT_EQ(s_requests.back().thread, std::this_thread::get_id());
    EXPECT_EQ(editor->idles, 0);

    // Another thread's requests (the audio thread's automation) go to the host at once.
    std::thread audio([this] { effect->setParameterAutomated(0, 0.25f); });
    const std::thread::id audioId = audio.get_id();
    audio.join();
    EXPECT_EQ(Opcodes().back(), audioMasterAutomate);
    EXPECT_EQ(s_requests.back().thread, audioId);

    dispatch(effEditClose);
    EXPECT_EQ(editor->closedOn, thread.Id());
    EXPECT_EQ(thread.users, 0);
}

// Closing waits until the nested runs over the editor have ended (asking again until they have), then closes
// it once, on its thread; the effect goes on the editor's thread too.
TEST_F(EditorThreadTest, CloseWaitsForTheNestedRunsToEndThenClosesOnce)
{
    dispatch(effEditOpen, window);
    thread.runsToEnd = 3;
    dispatch(effEditClose);
    EXPECT_EQ(thread.endAsks, 4);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(thread.closedWindow, window);
    EXPECT_EQ(thread.users, 0);
    dispatch(effEditClose);
    EXPECT_EQ(editor->closes, 2) << "a second close still reaches the editor";
    EXPECT_EQ(thread.users, 0) << "and releases nothing it does not hold";

    dispatch(effClose);
    effect = nullptr;
    EXPECT_EQ(destroyedOn, thread.Id());
}

// A host that ends the effect with its editor still open: the editor closes first, releasing the thread.
TEST_F(EditorThreadTest, EndingTheEffectWithItsEditorOpenClosesTheEditorFirst)
{
    dispatch(effEditOpen, window);
    thread.runsToEnd = 1;
    dispatch(effClose);
    effect = nullptr;
    EXPECT_EQ(thread.users, 0);
    EXPECT_EQ(thread.endAsks, 2);
    EXPECT_EQ(destroyedOn, thread.Id());
}

// The runs over the editor are held under another editor's run, which ends only when the user answers it:
// the host's close returns at once without closing the editor, a second close adds nothing, and the editor
// closes on its thread once those runs have returned; the effect ended meanwhile goes only then.
TEST_F(EditorThreadTest, ACloseHeldUnderAnotherEditorsRunsFinishesWhenTheyReturn)
{
    dispatch(effEditOpen, window);
    thread.runsToEnd = 1 << 20;
    thread.runsHeld = true;
    dispatch(effEditClose);
    dispatch(effEditClose);
    EXPECT_EQ(editor->closes, 0);
    EXPECT_EQ(thread.users, 0);
    ASSERT_TRUE(thread.afterRuns);
    dispatch(effClose);
    EXPECT_EQ(destroyedOn, std::thread::id()) << "the effect went while its editor was still in use";

    EXPECT_EQ(editor->closes, 0);
    thread.runsToEnd = 0;
    thread.RunAndWait(thread.afterRuns);
    effect = nullptr;
    EXPECT_EQ(thread.closedWindow, window);
    EXPECT_EQ(destroyedOn, thread.Id());
}

// Opened again while such a close waits: the host is answered at once that no editor opened (it is not held
// until the user answers the other editor's run), and the next open after the close works.
TEST_F(EditorThreadTest, AnOpenWhileACloseIsHeldOpensNothingUntilTheCloseFinished)
{
    dispatch(effEditOpen, window);
    thread.runsToEnd = 1 << 20;
    thread.runsHeld = true;
    dispatch(effEditClose);
    ASSERT_TRUE(thread.afterRuns);
    EXPECT_EQ(dispatch(effEditOpen, window), 0);
    EXPECT_EQ(thread.users, 0);
    thread.runsToEnd = 0;
    thread.RunAndWait(thread.afterRuns);
    EXPECT_EQ(dispatch(effEditOpen, window), 1);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"open", "close", "open"}));
    dispatch(effEditClose);
}

// The held runs have returned but the close finishes only at the thread's next turn: an open meanwhile waits
// for it, and the editor opens after it.
TEST_F(EditorThreadTest, AnOpenOnceTheHeldRunsReturnedComesAfterTheClose)
{
    dispatch(effEditOpen, window);
    thread.runsToEnd = 1 << 20;
    thread.runsHeld = true;
    dispatch(effEditClose);
    ASSERT_TRUE(thread.afterRuns);
    thread.runsToEnd = 0;
    std::future<VstIntPtr> opened =
        std::async(std::launch::async, [this] { return dispatch(effEditOpen, window); });
    thread.RunAndWait(thread.afterRuns);
    EXPECT_EQ(opened.get(), 1);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"open", "close", "open"}));
    dispatch(effEditClose);
}

// Opened in another window without a close between, while the runs over the first are held so: the editor
// closes once they returned, the open answers at once that no editor opened, and the next open works.
TEST_F(EditorThreadTest, AnOpenElsewhereWhileTheEditorsRunsAreHeldClosesItOnceTheyReturn)
{
    void* const otherWindow = reinterpret_cast<void*>(VstIntPtr(0x2a00002));
    dispatch(effEditOpen, window);
    thread.runsToEnd = 1 << 20;
    thread.runsHeld = true;
    EXPECT_EQ(dispatch(effEditOpen, otherWindow), 0);
    EXPECT_EQ(thread.users, 0);
    ASSERT_TRUE(thread.afterRuns);
    EXPECT_EQ(editor->closes, 0);
    thread.runsToEnd = 0;
    thread.RunAndWait(thread.afterRuns);
    EXPECT_EQ(thread.closedWindow, window);
    EXPECT_EQ(dispatch(effEditOpen, otherWindow), 1);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"open", "close", "open"}));
    dispatch(effEditClose);
}

} // namespace
