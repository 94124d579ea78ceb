/*
 * Tests the small value types: TValue, TConnectablePointer, CEnable, CDirty and CCapture. Each
 * notifying test hangs a TObserver on an event. The observer reads the object from inside Execute,
 * so its list shows how many notifications fired and what state was visible at each one. That
 * proves the state changes before the event fires.
 */
#include "core/events/Command.h"
#include "core/events/EventProvider.h"
#include "core/values/Capture.h"
#include "core/values/ConnectablePointer.h"
#include "core/values/Dirty.h"
#include "core/values/Enable.h"
#include "core/values/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Orvik::Core
{
namespace
{

// Counts notifications and records what the observed object answers inside each one.
template <class State> class TObserver : public ICommand
{
public:
    explicit TObserver(std::function<State()> read) : m_read(std::move(read)) {}
    void Execute() override { seen.push_back(m_read()); }
    std::vector<State> seen;

private:
    std::function<State()> m_read;
};

TEST(TValueTest, NotifiesOnceAfterChangeAndNeverForEqualValue)
{
    enum class EState
    {
        Normal,
        Pressed
    };
    TValue<EState, CEventProvider> value(EState::Normal);
    TObserver<EState> observer([&] { return value.GetValue(); });
    value.GetValueChangedEvent()->AddListener(&observer);

    // Setting the stored value again is not a change and fires nothing.
    value.SetValue(EState::Normal);
    EXPECT_TRUE(observer.seen.empty());
    value.SetValue(EState::Pressed);
    ASSERT_EQ(observer.seen.size(), 1u);
    EXPECT_EQ(observer.seen[0], EState::Pressed);
    EXPECT_EQ(value.GetValue(), EState::Pressed);
}

TEST(TValueTest, FloatComparesAsOrderedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float initial, set;
        bool notifies;
    };
    // {1, nan}: setting NaN neither notifies nor stores it. {0, -0} and {-0, 0}: the zeros count
    // as equal, so the first sign stays. {0, 1e-30}: a tiny but real difference notifies.
    const Case cases[] = {
        {1.0f, 1.0f, false},  {1.0f, 2.0f, true},   {1.0f, nan, false},
        {0.0f, -0.0f, false}, {-0.0f, 0.0f, false}, {0.0f, 1e-30f, true},
    };
    for (const Case& c : cases)
    {
        TValue<float, CEventProvider> value(c.initial);
        TObserver<float> observer([&] { return value.GetValue(); });
        value.GetValueChangedEvent()->AddListener(&observer);
        value.SetValue(c.set);
        if (c.notifies)
        {
            ASSERT_EQ(observer.seen.size(), 1u) << c.initial << " -> " << c.set;
            EXPECT_EQ(observer.seen[0], c.set);
            EXPECT_EQ(value.GetValue(), c.set);
        }
        else
        {
            EXPECT_TRUE(observer.seen.empty()) << c.initial << " -> " << c.set;
            // The sign check shows that the equal-comparing zero was not written over the initial
            // one.
            EXPECT_EQ(std::signbit(value.GetValue()), std::signbit(c.initial))
                << c.initial << " -> " << c.set;
            EXPECT_FALSE(std::isnan(value.GetValue()));
        }
    }
}

TEST(TValueTest, WorksThroughItsInterfaces)
{
    TValue<float, CEventProvider> stored(0.5f);
    // One object reached through its settable, readable and event interfaces, all backed by the
    // same state.
    TIValue<float>& settable = stored;
    const TIConstValue<float>& readable = stored;
    int notifications = 0;
    TObserver<int> observer([&] { return ++notifications; });
    IValueChangedEventProvider& events = stored;
    events.GetValueChangedEvent()->AddListener(&observer);
    settable.SetValue(0.75f);
    EXPECT_EQ(readable.GetValue(), 0.75f);
    EXPECT_EQ(notifications, 1);
}

struct CPointee
{
    int id;
};

TEST(TConnectablePointerTest, ConnectFiresBeforeWithOldAndAfterWithNewObjectEveryTime)
{
    CPointee first{1};
    CPointee second{2};
    TConnectablePointer<CPointee> pointer(nullptr);
    EXPECT_EQ(pointer.object, nullptr);
    // Reads 0 for a null pointer and the pointee's id otherwise, so the lists show which object
    // was connected during each event.
    auto read = [&] { return pointer.object != nullptr ? pointer.object->id : 0; };
    TObserver<int> before(read);
    TObserver<int> after(read);
    pointer.beforeChange.AddListener(&before);
    pointer.afterChange.AddListener(&after);

    TIConnect<CPointee>& connect = pointer;
    connect.Connect(first);
    connect.Connect(second);
    // Connecting the object already held still fires both events, giving 2 on each side of the
    // last pair.
    connect.Connect(second);
    EXPECT_EQ(pointer.object, &second);
    EXPECT_EQ(before.seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(after.seen, (std::vector<int>{1, 2, 2}));
}

TEST(TConnectablePointerTest, ConstructionAndDestructionFireNothing)
{
    CPointee target{1};
    TObserver<int> observer([] { return 0; });
    {
        // Neither the constructor's initial object nor destruction counts as a change.
        TConnectablePointer<CPointee> pointer(&target);
        EXPECT_EQ(pointer.object, &target);
        pointer.beforeChange.AddListener(&observer);
        pointer.afterChange.AddListener(&observer);
    }
    EXPECT_TRUE(observer.seen.empty());
}

TEST(CEnableTest, NotifiesOnlyOnChangeWithTheNewStateVisible)
{
    CEnable enable(true);
    EXPECT_TRUE(enable.IsEnabled());
    TObserver<bool> observer([&] { return enable.IsEnabled(); });
    enable.GetEnableChangedEvent()->AddListener(&observer);

    enable.Enable(true);
    EXPECT_TRUE(observer.seen.empty());
    enable.Enable(false);
    // The second false is not a change, so there are two events in all: false, then true.
    enable.Enable(false);
    enable.Enable(true);
    EXPECT_EQ(observer.seen, (std::vector<bool>{false, true}));

    CEnable disabled(false);
    EXPECT_FALSE(disabled.IsEnabled());
}

TEST(CDirtyTest, StartsCleanAndCopiesItsState)
{
    CDirty dirty;
    EXPECT_FALSE(dirty.IsDirty());
    dirty.SetDirty();
    EXPECT_TRUE(dirty.IsDirty());
    // The copy takes the dirty flag by value. Clearing the original later leaves the copy dirty,
    // and assignment copies the current clean state.
    CDirty copy(dirty);
    EXPECT_TRUE(copy.IsDirty());
    IDirty& asInterface = dirty;
    asInterface.ClearDirty();
    EXPECT_FALSE(dirty.IsDirty());
    EXPECT_TRUE(copy.IsDirty());
    copy = dirty;
    EXPECT_FALSE(copy.IsDirty());
}

class CCaptureTest : public ::testing::Test
{
protected:
    CCaptureTest()
    {
        // The constructor body runs after every member is built, so both observers exist before
        // they are hung on the capture's events.
        capture.GetBeginCaptureEvent()->AddListener(&begin);
        capture.GetEndCaptureEvent()->AddListener(&end);
    }

    CCapture capture;
    TObserver<bool> begin{[this] { return capture.IsCapturing(); }};
    TObserver<bool> end{[this] { return capture.IsCapturing(); }};
};

TEST_F(CCaptureTest, GesturesDoNotNestAndStateChangesBeforeTheEvent)
{
    EXPECT_FALSE(capture.IsCapturing());
    capture.BeginCapture();
    // A second begin while capturing fires nothing; the same holds for the second end below.
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCapturing());
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCapturing());
    capture.EndCapture();
    // begin saw true and end saw false, so IsCapturing flips before each event fires.
    EXPECT_EQ(begin.seen, (std::vector<bool>{true}));
    EXPECT_EQ(end.seen, (std::vector<bool>{false}));
}

TEST_F(CCaptureTest, EndWithoutBeginDoesNothing)
{
    ICapture& gesture = capture;
    gesture.EndCapture();
    EXPECT_FALSE(gesture.IsCapturing());
    EXPECT_TRUE(end.seen.empty());
    EXPECT_TRUE(begin.seen.empty());
}

TEST(CCaptureDestructionTest, DestroyingCapturingObjectFiresNoEndEvent)
{
    // Declared outside the inner scope so that it outlives the capture it listens to.
    TObserver<int> end([] { return 0; });
    {
        CCapture capture;
        capture.GetEndCaptureEvent()->AddListener(&end);
        capture.BeginCapture();
    }
    EXPECT_TRUE(end.seen.empty());
}

} // namespace
} // namespace Orvik::Core
