/*
 * Runs one set of typed scenarios against three provider kinds (CEventProvider, CMTEventProvider
 * and the int-argument provider) through a traits template that picks the listener interface, the
 * command type and how Notify is called. The fixture builds listeners that append their name to a
 * shared log and then run an optional reaction, so each expected string records call order, with
 * nested notifications shown in brackets. Listeners made through Make belong to the fixture, while
 * those created with new are handed to RemoveListenerRef with the destroy flag. The scenarios
 * cover order, duplicates, removal and addition during a walk, nested walks, and destruction of a
 * listener or of the provider mid-walk.
 */
#include "core/events/EventProvider.h"
#include "core/events/ArgEventProvider.h"
#include "core/events/MTEventProvider.h"
#include "core/geometry/2DRectangle.h"
#include "tests/core/threads/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Core
{
namespace
{

using Testing::CFunctionCommand;

// The scenarios below run against every provider family through these adapters.
class CFunctionArgCommand : public TIArgCommand<int>
{
public:
    // Wraps the fixture's logging lambda so that the int-argument provider can call it through
    // TIArgCommand<int>.
    explicit CFunctionArgCommand(std::function<void()> body) : m_body(std::move(body)) {}
    void Execute(int argument) override
    {
        // The argument traits always notify with 7, so any other value means the argument was lost
        // on the way.
        EXPECT_EQ(argument, 7);
        m_body();
    }

private:
    std::function<void()> m_body;
};

// Default traits for the providers without an argument: plain ICommand listeners and a Notify with
// no arguments.
template <class Provider> struct TProviderTraits
{
    using Listener = ICommand;
    using Command = CFunctionCommand;
    static void Notify(const Provider& provider) { provider.Notify(); }
};

// Specialization for the int provider; its Notify passes 7, the value CFunctionArgCommand::Execute
// checks.
template <> struct TProviderTraits<TArgEventProvider<int>>
{
    using Listener = TIArgCommand<int>;
    using Command = CFunctionArgCommand;
    static void Notify(const TArgEventProvider<int>& provider) { provider.Notify(7); }
};

template <class Provider> class EventProviderTest : public ::testing::Test
{
protected:
    using Traits = TProviderTraits<Provider>;
    using Listener = typename Traits::Listener;

    // A listener that logs its name, then runs the given reaction. The fixture owns it.
    Listener* Make(const std::string& name, std::function<void()> reaction = {})
    {
        // Storing the listener in m_listeners keeps it alive until the fixture is destroyed.
        m_listeners.push_back(std::make_unique<typename Traits::Command>(
            [this, name, reaction]
            {
                log += name;
                if (reaction)
                    reaction();
            }));
        // Ownership stays with the fixture, so a test must not pass this pointer to
        // RemoveListenerRef with the destroy flag.
        return m_listeners.back().get();
    }

    Listener* Add(const std::string& name, std::function<void()> reaction = {})
    {
        Listener* listener = Make(name, std::move(reaction));
        provider->AddListener(listener);
        return listener;
    }

    // Goes through the traits so that the int provider receives its argument.
    void Notify() { Traits::Notify(*provider); }

    // The log of one notification.
    std::string NotifyAndTakeLog()
    {
        // Clearing first makes the returned string hold only this notification's calls.
        log.clear();
        Notify();
        return log;
    }

    // Held in a unique_ptr so that a listener can reset it mid-walk to destroy the provider.
    std::unique_ptr<Provider> provider = std::make_unique<Provider>();
    std::string log;

private:
    std::vector<std::unique_ptr<Listener>> m_listeners;
};

using ProviderTypes = ::testing::Types<CEventProvider, System::CMTEventProvider, TArgEventProvider<int>>;
// Each TYPED_TEST below runs once for every type in ProviderTypes.
TYPED_TEST_SUITE(EventProviderTest, ProviderTypes);

TYPED_TEST(EventProviderTest, NotifyOnEmptyProviderDoesNothing)
{
    EXPECT_EQ(this->NotifyAndTakeLog(), "");
}

TYPED_TEST(EventProviderTest, ListenersRunInInsertionOrderAndDuplicatesRunAtEachPosition)
{
    // a ends up registered twice, once through Add and once through AddListenerRef, so the walk
    // gives "ABAC".
    auto* a = this->Add("A");
    this->Add("B");
    this->provider->AddListenerRef(a);
    this->Add("C");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABAC");

    // A single RemoveListener drops both entries of a, leaving "BC".
    this->provider->RemoveListener(a);
    EXPECT_EQ(this->NotifyAndTakeLog(), "BC");

    // Removing a listener that is already gone, or one that was never added, leaves the list as it
    // was.
    this->provider->RemoveListener(a);
    this->provider->RemoveListener(this->Make("never added"));
    EXPECT_EQ(this->NotifyAndTakeLog(), "BC");
}

TYPED_TEST(EventProviderTest, RemoveListenerRefHonoursNullAndDestroyFlag)
{
    using Listener = typename TestFixture::Listener;
    using Command = typename TestFixture::Traits::Command;

    // A null pointer with the destroy flag is accepted and stays null.
    Listener* none = nullptr;
    this->provider->RemoveListenerRef(none, true);
    EXPECT_EQ(none, nullptr);

    Listener* kept = this->Add("K");
    Listener* keptCopy = kept;
    // With the flag false, the pointer is left as it was and the listener is no longer called; the
    // fixture still owns it.
    this->provider->RemoveListenerRef(kept, false);
    EXPECT_EQ(kept, keptCopy);
    EXPECT_EQ(this->NotifyAndTakeLog(), "");

    // Destroyed whether or not it was registered; the sanitizer build reports a leak or a double delete.
    Listener* registered = new Command([this] { this->log += "R"; });
    // Registered twice; one RemoveListenerRef with the flag true drops both entries, deletes the
    // listener and nulls the pointer.
    this->provider->AddListener(registered);
    this->provider->AddListener(registered);
    this->provider->RemoveListenerRef(registered, true);
    EXPECT_EQ(registered, nullptr);
    Listener* neverAdded = new Command([] {});
    // Not registered at all, yet still deleted and nulled.
    this->provider->RemoveListenerRef(neverAdded, true);
    EXPECT_EQ(neverAdded, nullptr);
    EXPECT_EQ(this->NotifyAndTakeLog(), "");
}

TYPED_TEST(EventProviderTest, NestedNotifySkipsRunningListenerAndRunsAllOthers)
{
    // The flag makes only the first call of B start an inner notification, which stops endless
    // recursion.
    bool nested = false;
    this->Add("A");
    this->Add("B",
              [&]
              {
                  if (!nested)
                  {
                      nested = true;
                      this->log += "[";
                      this->Notify();
                      this->log += "]";
                  }
              });
    this->Add("C");
    // Trace: the outer walk runs A then B; the inner walk started by B runs A and C but skips B,
    // which is still running; back in the outer walk C runs, giving "AB[AC]C".
    EXPECT_EQ(this->NotifyAndTakeLog(), "AB[AC]C");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABC");
}

TYPED_TEST(EventProviderTest, ListenerAddedDuringNotifyRunsInTheSameWalk)
{
    bool added = false;
    this->Add("A",
              [&]
              {
                  if (!added)
                  {
                      added = true;
                      // D is added while A runs; "ABD" shows it is called at the end of the same
                      // walk.
                      this->provider->AddListener(this->Make("D"));
                  }
              });
    this->Add("B");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABD");
    // The flag stops D being added twice, so the next walk gives the same result.
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABD");
}

TYPED_TEST(EventProviderTest, ListenerRemovedDuringNotifyIsNotCalledAgain)
{
    typename TestFixture::Listener* c = nullptr;
    typename TestFixture::Listener* a = nullptr;
    a = this->Add("A");
    this->Add("B",
              [&]
              {
                  this->provider->RemoveListener(c);
                  this->provider->RemoveListener(a);
              });
    c = this->Add("C");
    this->Add("D");
    // a now stands both first and last: A B C D A.
    this->provider->AddListener(a);
    // B removes C and both entries of a before the walk reaches them, so after A and B only D
    // runs.
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABD");
    EXPECT_EQ(this->NotifyAndTakeLog(), "BD");
}

TYPED_TEST(EventProviderTest, ListenerRemovedAndAddedAgainDuringNotifyRunsOnceAtTheEnd)
{
    typename TestFixture::Listener* c = nullptr;
    bool done = false;
    this->Add("A");
    this->Add("B",
              [&]
              {
                  if (!done)
                  {
                      done = true;
                      // C is moved to the end (A B D C); "ABDC" shows it runs once, at its new
                      // position, and not at its old one.
                      this->provider->RemoveListener(c);
                      this->provider->AddListener(c);
                  }
              });
    c = this->Add("C");
    this->Add("D");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABDC");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABDC");
}

TYPED_TEST(EventProviderTest, ListenerRemovingItselfFinishesAndTheWalkGoesOn)
{
    typename TestFixture::Listener* b = nullptr;
    this->Add("A");
    // b is captured by reference, so the lambda sees the pointer Add returns.
    b = this->Add("B", [&] { this->provider->RemoveListener(b); });
    this->Add("C");
    // B still finishes and C runs after it; only the next walk leaves B out.
    EXPECT_EQ(this->NotifyAndTakeLog(), "ABC");
    EXPECT_EQ(this->NotifyAndTakeLog(), "AC");
    // A listener added after the removal goes after C.
    this->Add("E");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ACE");
}

TYPED_TEST(EventProviderTest, ListenerRemovingAndDestroyingItselfDuringNotify)
{
    using Listener = typename TestFixture::Listener;
    using Command = typename TestFixture::Traits::Command;
    Listener* self = nullptr;
    this->Add("A");
    // Created with new rather than Make, because RemoveListenerRef with the flag true deletes it.
    self = new Command(
        [&]
        {
            this->log += "S";
            // self is captured by reference so that RemoveListenerRef can null the test's
            // variable; the listener is destroyed while its own call is running, and "ASC" shows
            // its second entry is skipped and the walk goes on to C.
            this->provider->RemoveListenerRef(self, true);
        });
    this->provider->AddListener(self);
    this->provider->AddListener(self);
    this->Add("C");
    EXPECT_EQ(this->NotifyAndTakeLog(), "ASC");
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(this->NotifyAndTakeLog(), "AC");
}

TYPED_TEST(EventProviderTest, RunningEntryRemovedFromNestedNotifyIsNotCalledAgain)
{
    typename TestFixture::Listener* a = nullptr;
    bool nested = false;
    a = this->Add("A",
                  [&]
                  {
                      if (!nested)
                      {
                          nested = true;
                          this->log += "[";
                          this->Notify();
                          this->log += "]";
                      }
                  });
    this->Add("B", [&] { this->provider->RemoveListener(a); });
    this->Add("C");
    // Trace: A starts an inner walk, which skips the running A, runs B (removing A) and then C;
    // the outer walk goes on with B and C, and the next notification has only B and C.
    EXPECT_EQ(this->NotifyAndTakeLog(), "A[BC]BC");
    EXPECT_EQ(this->NotifyAndTakeLog(), "BC");
}

TYPED_TEST(EventProviderTest, ListenerDestroyingProviderStopsTheWalk)
{
    this->Add("A");
    // Resetting the unique_ptr destroys the provider inside its own Notify; "AB" shows C is never
    // reached.
    this->Add("B", [&] { this->provider.reset(); });
    this->Add("C");
    EXPECT_EQ(this->NotifyAndTakeLog(), "AB");
    EXPECT_EQ(this->provider, nullptr);
}

TYPED_TEST(EventProviderTest, ProviderDestroyedInNestedNotifyStopsEveryWalk)
{
    bool nested = false;
    this->Add("A",
              [&]
              {
                  if (!nested)
                  {
                      nested = true;
                      this->log += "[";
                      this->Notify();
                      this->log += "]";
                  }
              });
    this->Add("B",
              [&]
              {
                  // B destroys the provider only in the inner walk started by A.
                  if (nested)
                      this->provider.reset();
              });
    this->Add("C");
    // Trace: A starts the inner walk, which skips A and runs B, and B destroys the provider; A
    // then appends "]", and the outer walk stops without calling B or C again.
    EXPECT_EQ(this->NotifyAndTakeLog(), "A[B]");
}

// Both listeners must receive the address of area itself, which shows a reference argument is not
// copied along the way.
TEST(TArgEventProviderTest, ReferenceArgumentReachesEveryListenerAsTheSameObject)
{
    std::vector<const C2DRectangle*> seen;
    class CRecorder : public TIArgCommand<const C2DRectangle&>
    {
    public:
        explicit CRecorder(std::vector<const C2DRectangle*>& seen) : m_seen(seen) {}
        void Execute(const C2DRectangle& rectangle) override { m_seen.push_back(&rectangle); }

    private:
        std::vector<const C2DRectangle*>& m_seen;
    };
    CRecorder first(seen);
    CRecorder second(seen);
    TArgEventProvider<const C2DRectangle&> provider;
    provider.AddListener(&first);
    provider.AddListenerRef(&second);
    const C2DRectangle area(C2DPoint(1, 2), C2DSize(3, 4));
    // Notifying through the TIArgNotify interface checks that the provider can be used through it.
    const TIArgNotify<const C2DRectangle&>& notify = provider;
    notify.Notify(area);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], &area);
    EXPECT_EQ(seen[1], &area);
}

// An override of AddListener serves AddListenerRef as well.
TEST(CEventProviderTest, AddListenerRefGoesThroughAddListener)
{
    class CCountingProvider : public CEventProvider
    {
    public:
        // Counts each call before passing it on to the base.
        void AddListener(ICommand* listener) override
        {
            ++adds;
            CEventProvider::AddListener(listener);
        }
        int adds = 0;
    };
    CCountingProvider provider;
    CFunctionCommand listener([] {});
    provider.AddListenerRef(&listener);
    // A count of 1 shows that AddListenerRef went through the virtual AddListener exactly once.
    EXPECT_EQ(provider.adds, 1);
}

} // namespace
} // namespace Orvik::Core
