/*
 * Exercises the multicast callback list by what its handlers write down. The fixture holds one
 * event and one shared journal; handlers append their name and argument, and fire() empties the
 * journal, invokes the event and returns the lines, so a single comparison checks order, arguments
 * and absence. The cases then change the list between calls and from inside handlers, let shared
 * objects die, and count allocations. Expected sizes are one higher than the number of
 * subscriptions, because an event starts with a handler that does nothing.
 */
#include "engine/core/multicast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"

namespace {

using engine::Multicast;
using Event = Multicast<int>;

// Each handler writes "<name><value>" into the shared journal, so order and arguments show.
struct Journal {
    // Lines are kept in call order across nested invocations too, since a handler that invokes the
    // event again writes into this same vector.
    std::vector<std::string> calls;
    void note(const std::string& who, int value) { calls.push_back(who + std::to_string(value)); }
};

// Keeps a plain pointer to the journal, so the journal must outlive the listener. onOther adds an
// apostrophe to the name, which tells two operations on one object apart: "a7" against "a'7".
struct Listener {
    Listener(std::string n, Journal& j) : name(std::move(n)), journal(&j) {}
    std::string name;
    Journal* journal;
    void onEvent(int value) { journal->note(name, value); }
    void onOther(int value) { journal->note(name + "'", value); }
};

using Calls = std::vector<std::string>;

class MulticastTest : public testing::Test {
  protected:
    // Subscribes a lambda under (owner, key) that notes `name` and then runs `then`.
    void addNamed(const void* owner, int key, const std::string& name,
                  std::function<void(int)> then = {}) {
        // The name and the follow-up are captured by copy, because the handler runs long after the
        // arguments of this call are gone.
        event.add(owner, key, [this, name, then](int v) {
            journal.note(name, v);
            // The note is written before the follow-up runs, so whatever a nested call writes
            // lands after the line of the handler that caused it.
            if (then)
                then(v);
        });
    }
    // Returns a copy of the journal, so a result stays valid when the next call clears it.
    Calls fire(int value) {
        journal.calls.clear();
        event.invoke(value);
        return journal.calls;
    }

    Journal journal;
    Event event;
    // Only the addresses of these two serve, as owner keys; their values are not read.
    int ownerA = 0;
    int ownerB = 0;
};

TEST_F(MulticastTest, StartsWithOneHandlerThatDoesNothing) {
    // The idle handler counts towards the size, both in a new event and after reset().
    EXPECT_EQ(event.size(), 1u);
    EXPECT_TRUE(fire(1).empty());
    event.reset();
    EXPECT_EQ(event.size(), 1u);
    Multicast<> bare;
    bare.invoke();  // safe with nothing subscribed
    EXPECT_EQ(bare.size(), 1u);
}

TEST_F(MulticastTest, AddAppendsInOrderAndPassesArguments) {
    Listener a{"a", journal};
    Listener b{"b", journal};
    event.add(&a, &Listener::onEvent);
    addNamed(&ownerA, 1, "f");
    event.add(&b, &Listener::onEvent);
    event.add(&a, &Listener::onOther);
    // Four subscriptions and the idle handler make five.
    EXPECT_EQ(event.size(), 5u);
    EXPECT_EQ(fire(7), (Calls{"a7", "f7", "b7", "a'7"}));
    // This call does not go through fire(), so the journal has to be emptied by hand or the lines
    // for 7 would still be there.
    journal.calls.clear();
    event(8);  // call operator is invoke
    EXPECT_EQ(journal.calls, (Calls{"a8", "f8", "b8", "a'8"}));
}

TEST_F(MulticastTest, FreeFunctionsAddAndRemove) {
    // A lambda may use a static local without capturing it, which leaves it convertible to a plain
    // function. The value is set again below so a repeated run in the same process starts from
    // zero.
    static int total = 0;
    total = 0;
    Event::Function addIt = [](int v) { total += v; };
    Event::Function addTwice = [](int v) { total += 2 * v; };
    event.add(addIt);
    event.add(addTwice);
    event.invoke(3);
    // The first call adds 3 and then 6, giving 9. With addIt removed the second adds only 6,
    // giving 15.
    EXPECT_EQ(total, 9);
    event.remove(addIt);
    event.invoke(3);
    EXPECT_EQ(total, 15);
}

TEST_F(MulticastTest, RemoveTakesOutTheLastMatchingDuplicate) {
    Listener a{"a", journal};
    Listener b{"b", journal};
    event.add(&a, &Listener::onEvent);
    event.add(&b, &Listener::onEvent);
    event.add(&a, &Listener::onEvent);
    event.add(&b, &Listener::onOther);
    // The list is a, b, a, b' here. Taking out the last match leaves a, b, b'; taking out the
    // first would leave b, a, b', so the order below tells which one went.
    event.remove(&a, &Listener::onEvent);
    EXPECT_EQ(fire(1), (Calls{"a1", "b1", "b'1"}));
    event.remove(&a, &Listener::onEvent);
    EXPECT_EQ(fire(2), (Calls{"b2", "b'2"}));
    // Same object, other operation; and other object, same operation: both distinct pairs.
    event.remove(&b, &Listener::onOther);
    EXPECT_EQ(fire(3), (Calls{"b3"}));
}

TEST_F(MulticastTest, RemovingAPairNotSubscribedChangesNothing) {
    Listener a{"a", journal};
    Listener b{"b", journal};
    event.add(&a, &Listener::onEvent);
    addNamed(&ownerA, 1, "f");
    // Each of these calls differs from a live subscription in one part only, so a comparison that
    // ignored that part would remove something.
    event.remove(&b, &Listener::onEvent);  // other object
    event.remove(&a, &Listener::onOther);  // other operation
    event.remove(&ownerA, 2);              // other key
    event.remove(&ownerB, 1);              // other owner
    event.remove(static_cast<Event::Function>([](int) {}));
    // Two subscriptions plus the idle handler.
    EXPECT_EQ(event.size(), 3u);
    EXPECT_EQ(fire(4), (Calls{"a4", "f4"}));
    event.remove(&ownerA, 1);
    event.remove(&ownerA, 1);  // twice: the second finds nothing
    EXPECT_EQ(fire(5), (Calls{"a5"}));
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(MulticastTest, HandlerRemovedDuringCallStillRunsThenIsGone) {
    // "first" removes "second" (a later handler) and itself; both still run in this call.
    addNamed(&ownerA, 1, "first", [this](int) {
        // The later handler goes first, then the running one, so the list changes on both sides of
        // the current position.
        event.remove(&ownerA, 2);
        event.remove(&ownerA, 1);
    });
    addNamed(&ownerA, 2, "second");
    addNamed(&ownerA, 3, "third");
    EXPECT_EQ(fire(1), (Calls{"first1", "second1", "third1"}));
    EXPECT_EQ(fire(2), (Calls{"third2"}));
}

TEST_F(MulticastTest, HandlerAddedDuringCallRunsFromTheNextCall) {
    int added = 0;
    // The counter is captured by reference and serves as key and as name, so each call subscribes
    // a new handler.
    addNamed(&ownerA, 1, "adder", [this, &added](int) {
        addNamed(&ownerB, added, "late" + std::to_string(added));
        ++added;
    });
    addNamed(&ownerA, 2, "tail");
    EXPECT_EQ(fire(1), (Calls{"adder1", "tail1"}));
    EXPECT_EQ(fire(2), (Calls{"adder2", "tail2", "late02"}));
    // "late03" is handler late0 called with 3, and "late13" is late1 called with 3. The late2
    // added during this call does not appear.
    EXPECT_EQ(fire(3), (Calls{"adder3", "tail3", "late03", "late13"}));
}

TEST_F(MulticastTest, ReentrantInvokeSeesTheListOfItsOwnStart) {
    // The outer call's handler removes "b" and then invokes again: the inner call no longer
    // sees "b", the outer one still does, and the inner call completes before the outer goes on.
    bool nested = false;
    addNamed(&ownerA, 1, "a", [this, &nested](int v) {
        // The inner call reaches this handler again; the flag makes it return at once, which stops
        // endless recursion.
        if (nested)
            return;
        nested = true;
        event.remove(&ownerA, 2);
        event.invoke(v + 100);
    });
    addNamed(&ownerA, 2, "b");
    addNamed(&ownerA, 3, "c");
    // The inner call adds 100, so a101 and c101 are its lines, set between a1 and the b1 and c1 of
    // the outer call.
    EXPECT_EQ(fire(1), (Calls{"a1", "a101", "c101", "b1", "c1"}));
}

TEST_F(MulticastTest, SharedObjectHandlerIsSkippedOnceReleased) {
    auto kept = std::make_shared<Listener>("kept", journal);
    auto dropped = std::make_shared<Listener>("dropped", journal);
    event.add(kept, &Listener::onEvent);
    event.add(dropped, &Listener::onEvent);
    EXPECT_EQ(dropped.use_count(), 1) << "the callback must not keep a shared object alive";
    EXPECT_EQ(fire(1), (Calls{"kept1", "dropped1"}));
    dropped.reset();
    // The dead listener was not unsubscribed; its entry is passed over.
    EXPECT_EQ(fire(2), (Calls{"kept2"}));
    event.remove(kept, &Listener::onEvent);
    EXPECT_TRUE(fire(3).empty());
}

TEST_F(MulticastTest, SharedObjectReleasedMidCallByEarlierHandlerIsSkipped) {
    auto victim = std::make_shared<Listener>("victim", journal);
    // The capture is by reference, so the reset drops the test's own pointer, the sole owner of
    // the listener.
    addNamed(&ownerA, 1, "killer", [&victim](int) { victim.reset(); });
    event.add(victim, &Listener::onEvent);
    addNamed(&ownerA, 2, "after");
    // Under the address sanitizer a call into the freed listener would be reported here.
    EXPECT_EQ(fire(1), (Calls{"killer1", "after1"}));
    EXPECT_EQ(victim, nullptr);
}

TEST_F(MulticastTest, SharedObjectMayRemoveItselfAndBeReleasedInItsOwnCall) {
    struct SelfDropping {
        Event* event;
        // Points at the owning pointer in the test body, so the handler can give up that ownership
        // while it is running.
        std::shared_ptr<SelfDropping>* holder;
        int calls = 0;
        void onEvent(int) {
            ++calls;
            auto self = *holder;  // keeps this alive until the handler returns
            event->remove(self, &SelfDropping::onEvent);
            holder->reset();
        }
    };
    std::shared_ptr<SelfDropping> dropper;
    dropper = std::make_shared<SelfDropping>();
    dropper->event = &event;
    dropper->holder = &dropper;
    std::weak_ptr<SelfDropping> watch = dropper;
    event.add(dropper, &SelfDropping::onEvent);
    addNamed(&ownerA, 1, "after");
    EXPECT_EQ(fire(1), (Calls{"after1"}));
    // Expiry shows that neither the subscription nor the finished call still owns the object.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(MulticastTest, InvokeAllocatesNothing) {
    struct Counter {
        int total = 0;
        void hit(int v) { total += v; }
    };
    static int freeCalls = 0;
    freeCalls = 0;
    Counter plain;
    auto shared = std::make_shared<Counter>();
    auto dead = std::make_shared<Counter>();
    int sum = 0;
    // A separate event with handlers that only add numbers: the fixture's handlers build strings,
    // and those could allocate themselves.
    Multicast<int> quiet;
    quiet.add(+[](int) { ++freeCalls; });
    quiet.add(&plain, &Counter::hit);
    quiet.add(shared, &Counter::hit);
    quiet.add(dead, &Counter::hit);
    quiet.add(&ownerA, 1, [&sum](int v) { sum += v; });
    dead.reset();  // skipped, but still in the list
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 100; ++i)
        quiet.invoke(2);
    std::uint64_t after = engine::allocationCount();
    // The sums below prove the calls took place: 100 rounds with the value 2 give 200.
    EXPECT_EQ(after - before, 0u);
    EXPECT_EQ(freeCalls, 100);
    EXPECT_EQ(plain.total, 200);
    EXPECT_EQ(shared->total, 200);
    EXPECT_EQ(sum, 200);
    // The counter is live: subscribing copies the list.
    quiet.add(&plain, &Counter::hit);
    EXPECT_GT(engine::allocationCount(), after);
}

TEST_F(MulticastTest, ResetDropsEverySubscription) {
    Listener a{"a", journal};
    event.add(&a, &Listener::onEvent);
    addNamed(&ownerA, 1, "f");
    event.reset();
    EXPECT_EQ(event.size(), 1u);
    EXPECT_TRUE(fire(1).empty());
}

TEST(MulticastArgs, PassesSeveralArgumentsAndReferences) {
    Multicast<const std::string&, int&> event;
    int owner = 0;
    event.add(&owner, 1, [](const std::string& s, int& out) { out += static_cast<int>(s.size()); });
    event.add(&owner, 2, [](const std::string&, int& out) { out *= 10; });
    int result = 1;
    event.invoke("abc", result);
    // The handlers share one int in subscription order: (1 + 3) * 10 is 40, while the other order
    // would give 1 * 10 + 3, or 13.
    EXPECT_EQ(result, 40);
}

}  // namespace
