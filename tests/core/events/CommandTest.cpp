/*
 * Tests command objects that bind a target object to a member function, with or without an
 * argument and a result, behind the ICommand family of interfaces. Wrappers fix an argument for a
 * later Execute. Relays chain one event provider into another. An async command hands its work to
 * a thread invoker instead of running it. CCallbackHelper ties a listener's registration to its
 * own lifetime. CTarget records each call in public fields so the tests can read what was passed.
 */
#include "core/events/Command.h"
#include "core/events/ArgEventProvider.h"
#include "core/events/AsyncCommand.h"
#include "core/events/CallbackHelper.h"
#include "core/events/EventProvider.h"
#include "core/geometry/2DRectangle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Orvik::Core
{
namespace
{

// calls records which Run body ran, so a test can tell the base from the override.
class CBase
{
public:
    virtual ~CBase() = default;
    virtual void Run() { calls.push_back("base"); }
    std::vector<const char*> calls;
};

class CDerived : public CBase
{
public:
    void Run() override { calls.push_back("derived"); }
};

// The const methods write mutable fields, so const commands can bind them on a const target.
class CTarget
{
public:
    void Count() { ++count; }
    void Inspect() const { ++constCalls; }
    void TakeRectangle(const C2DRectangle& rectangle) { seen = &rectangle; }
    void TakeFloat(float value) { floatValue = value; }
    void TakeText(const char* text) { textRead = text; }
    void InspectInt(int value) const { constArg = value; }
    bool Answer() { return answer; }
    bool IsLong(const char* text) { return std::strlen(text) > 3; }

    int count = 0;
    mutable int constCalls = 0;
    mutable int constArg = 0;
    const C2DRectangle* seen = nullptr;
    float floatValue = 0.0f;
    std::string textRead;
    bool answer = true;
};

TEST(CommandTest, MethodOfBaseReachesOverrideOfTarget)
{
    CDerived target;
    // The command holds a pointer to the base method, and calling it on a CDerived dispatches to
    // the override.
    TCommand<CBase> command(&target, &CBase::Run);
    command.Execute();
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_STREQ(target.calls[0], "derived");
}

TEST(CommandTest, ConstCommandCallsConstMethod)
{
    const CTarget target;
    // The target is const, so only a const command over a const method can be bound.
    TConstCommand<CTarget> command(&target, &CTarget::Inspect);
    ICommand& asCommand = command;
    asCommand.Execute();
    asCommand.Execute();
    EXPECT_EQ(target.constCalls, 2);
}

TEST(CommandTest, ArgCommandPassesReferenceAsTheSameObject)
{
    CTarget target;
    TArgCommand<CTarget, const C2DRectangle&> command(&target, &CTarget::TakeRectangle);
    const C2DRectangle rectangle(C2DPoint(1, 2), C2DSize(3, 4));
    TIArgCommand<const C2DRectangle&>& asCommand = command;
    asCommand.Execute(rectangle);
    // The receiving method stores the address, so equal addresses show that the reference was
    // passed through without a copy.
    EXPECT_EQ(target.seen, &rectangle);

    TConstArgCommand<CTarget, int> constCommand(&target, &CTarget::InspectInt);
    constCommand.Execute(42);
    EXPECT_EQ(target.constArg, 42);
}

TEST(CommandTest, ReturnCommandsHandBackTheMethodsResult)
{
    CTarget target;
    TReturnCommand<CTarget, bool> answer(&target, &CTarget::Answer);
    TIReturnCommand<bool>& asReturn = answer;
    // Each Execute calls Answer again, so the second result follows the changed field.
    EXPECT_TRUE(asReturn.Execute());
    target.answer = false;
    EXPECT_FALSE(asReturn.Execute());

    TArgReturnCommand<CTarget, bool, const char*> isLong(&target, &CTarget::IsLong);
    TIArgReturnCommand<bool, const char*>& asArgReturn = isLong;
    EXPECT_TRUE(asArgReturn.Execute("long"));
    // strlen("long") is 4, which is above 3; strlen("abc") is 3, which is not.
    EXPECT_FALSE(asArgReturn.Execute("abc"));
}

TEST(TArgCommandWrapperTest, ValueArgumentIsCopiedAtConstruction)
{
    CTarget target;
    float value = 1.5f;
    using FloatCommand = TArgCommand<CTarget, float>;
    // The wrapper stores the float when it is built, so the later change to value is not seen and
    // 1.5 is passed.
    TArgCommandWrapper<FloatCommand> wrapper(FloatCommand(&target, &CTarget::TakeFloat), value);
    value = 2.5f;
    wrapper.Execute();
    EXPECT_EQ(target.floatValue, 1.5f);
}

TEST(TArgCommandWrapperTest, PointerArgumentReadsWhatItDesignatesWhenExecuted)
{
    CTarget target;
    char text[] = "before";
    using TextCommand = TArgCommand<CTarget, const char*>;
    // Only the pointer is stored, so the strcpy into the same buffer changes what the method reads
    // when the wrapper runs.
    TArgCommandWrapper<TextCommand> wrapper(TextCommand(&target, &CTarget::TakeText), text);
    std::strcpy(text, "after");
    wrapper.Execute();
    EXPECT_EQ(target.textRead, "after");
}

TEST(TArgCommandWrapperTest, ReferenceArgumentIsTheSameObjectAndWrapperIsDestroyedThroughICommand)
{
    CTarget target;
    const C2DRectangle rectangle;
    using RectangleCommand = TArgCommand<CTarget, const C2DRectangle&>;
    // The reference argument is kept as a reference, so the method sees the rectangle's own
    // address; the test then deletes the wrapper through the ICommand pointer.
    ICommand* command = new TArgCommandWrapper<RectangleCommand>(
        RectangleCommand(&target, &CTarget::TakeRectangle), rectangle);
    command->Execute();
    delete command;
    EXPECT_EQ(target.seen, &rectangle);
}

TEST(CommandRelayTest, ConstCommandOverNotifyForwardsToSecondProvider)
{
    CTarget target;
    TCommand<CTarget> counter(&target, &CTarget::Count);
    CEventProvider first;
    CEventProvider second;
    second.AddListener(&counter);
    // The relay is itself a listener whose Execute calls second's Notify, so each notification of
    // first reaches counter once.
    TConstCommand<INotify> relay(&second, &INotify::Notify);
    first.AddListener(&relay);
    first.Notify();
    first.Notify();
    EXPECT_EQ(target.count, 2);
}

TEST(CommandRelayTest, ConstArgCommandOverArgNotifyForwardsTheSameRectangle)
{
    CTarget target;
    TArgCommand<CTarget, const C2DRectangle&> receiver(&target, &CTarget::TakeRectangle);
    TArgEventProvider<const C2DRectangle&> first;
    TArgEventProvider<const C2DRectangle&> second;
    second.AddListener(&receiver);
    // The same chain with an argument: the relay passes the rectangle reference on to second's
    // Notify, and the receiver sees the original object's address.
    TConstArgCommand<TIArgNotify<const C2DRectangle&>, const C2DRectangle&> relay(
        &second, &TIArgNotify<const C2DRectangle&>::Notify);
    first.AddListener(&relay);
    const C2DRectangle area(C2DPoint(0, 0), C2DSize(5, 5));
    first.Notify(area);
    EXPECT_EQ(target.seen, &area);
}

class CRecordingInvoker : public System::IThreadInvoker
{
public:
    // Runs the command at once and deletes it only when owned, so a caller that still owns its
    // command keeps it.
    bool Invoke(ICommand* command, bool owned) override
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    // Only records the command and its ownership flag; nothing runs until the test calls Execute
    // on the recorded pointer.
    bool InvokeAsync(ICommand* command, bool owned) override
    {
        posted.push_back(command);
        postedOwned.push_back(owned);
        return true;
    }
    std::vector<ICommand*> posted;
    std::vector<bool> postedOwned;
};

TEST(TAsyncCommandTest, ExecutePostsTheHeldCommandWithoutOwnershipAndRunsNothing)
{
    CTarget target;
    CRecordingInvoker invoker;
    System::TAsyncCommand<CTarget> command(&target, &CTarget::Count, &invoker);
    command.Execute();
    command.Execute();
    EXPECT_EQ(target.count, 0);
    ASSERT_EQ(invoker.posted.size(), 2u);
    // Both posts carry the same pointer, so the async command reuses one held command across
    // Execute calls; owned false leaves its deletion to the command.
    EXPECT_EQ(invoker.posted[0], invoker.posted[1]);
    EXPECT_FALSE(invoker.postedOwned[0]);
    EXPECT_FALSE(invoker.postedOwned[1]);

    // Running the posted command calls Count on the target once.
    invoker.posted[0]->Execute();
    EXPECT_EQ(target.count, 1);
}

TEST(CCallbackHelperTest, RegistersForItsLifetimeAndRemovesEveryEntryOfItsListener)
{
    CTarget target;
    TCommand<CTarget> counter(&target, &CTarget::Count);
    CEventProvider provider;
    {
        // The helper adds counter to provider when it is built, which gives one call per Notify.
        CoreUtilities::CCallbackHelper helper(&provider, &counter);
        provider.Notify();
        EXPECT_EQ(target.count, 1);
        // A second entry for the same listener makes the next Notify call Count twice, so count
        // goes from 1 to 3.
        provider.AddListener(&counter);
        provider.Notify();
        EXPECT_EQ(target.count, 3);
    }
    // The helper's destruction removed both entries, including the one it did not add, so this
    // Notify reaches no listener.
    provider.Notify();
    EXPECT_EQ(target.count, 3);
}

} // namespace
} // namespace Orvik::Core
