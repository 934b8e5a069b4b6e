/*
 * Exercises the signal bus: delivery order, failing and dead receivers, changes made during a
 * delivery, and the taps that watch it. Each handler appends to one journal shared by the whole
 * test, so comparing that vector checks both who was called and in what order. Handlers run inside
 * Fire, which lets a handler subscribe, unsubscribe, fire again or end another receiver while a
 * delivery is still under way. Receivers that belong to a scene die only after Destroy and a
 * further frame, while those the test owns die at once.
 */
#include <gtest/gtest.h>

#include <utility>

#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using framework::SignalBus;

// Fields hands each field's name and value to a visitor, which is how a tap can show Ping{9} as
// {"Value":9} without knowing the type.
struct Ping : framework::ISignal {
    static constexpr std::string_view Name = "Ping";
    int Value = 0;
    explicit Ping(int v = 0) : Value(v) {}
    template <class F>
    void Fields(F&& field) const {
        field("Value", Value);
    }
};
// Has no Fields member, so a tap sees it with an empty object.
struct Pong : framework::ISignal {
    static constexpr std::string_view Name = "Pong";
};

// A receiver whose side effects are switched on through its fields. `journal` and `bus` are used
// without a null check, so create it with SignalBusTest::Make, which sets both.
class Listener : public engine::Behaviour {
    HAUL_COMPONENT(Listener, engine::Behaviour);

public:
    std::vector<std::string>* journal = nullptr;
    SignalBus* bus = nullptr;
    std::string id;
    bool throws = false;
    bool subscribeOnPing = false;
    void OnPing(Ping p) {
        journal->push_back(id + ":" + std::to_string(p.Value));
        // Thrown after the journal entry, so the entry proves that the failing listener did run.
        if (throws) throw std::logic_error("listener broke");
        // Adds one more registration at each call while the flag is set, so a test must clear it
        // before it counts the next delivery.
        if (subscribeOnPing) bus->Sub<Ping>(this, &Listener::OnPing);
    }
    void OnPingFiresPong(Ping) {
        journal->push_back(id + ":ping-then-pong");
        bus->Fire(Pong{});
        journal->push_back(id + ":pong-done");
    }
    void OnPong() { journal->push_back(id + ":pong"); }
    // Unsubscribes `removes` from Ping, then fires another Ping from inside the delivery.
    Listener* removes = nullptr;
    void OnPingRemoves(Ping p) {
        journal->push_back(id + ":" + std::to_string(p.Value));
        if (!removes) return;
        // `removes` is emptied before the nested Fire. That Fire reaches this same handler again,
        // and the null check above then ends the recursion. Ping 2 is sent on as Ping 12, which
        // tells the nested entries from the outer ones.
        bus->UnSub<Ping>(std::exchange(removes, nullptr), &Listener::OnPing);
        bus->Fire(Ping{p.Value + 10});
    }
};

class SignalBusTest : public EngineTest {
protected:
    // Opens a scene only if there is none, so that the listeners of one test live together in the
    // same scene.
    Listener* Make(const std::string& id) {
        if (!Eng().ActiveScene()) EmptyScene();
        auto* l = ActiveScene().CreateObject(id)->AddComponent<Listener>();
        l->journal = &journal;
        l->bus = &bus;
        l->id = id;
        return l;
    }
    // Built without taps, which the tap test relies on when it fires on this bus and expects
    // silence.
    SignalBus bus{Eng().log()};
    std::vector<std::string> journal;
};

TEST_F(SignalBusTest, ListenersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    bus.Sub<Ping>(a, &Listener::OnPing).Sub<Ping>(b, &Listener::OnPing).Sub<Ping>(a, &Listener::OnPing);
    // Fire returns the bus it was called on, which is what allows the chained calls in the other
    // tests.
    SignalBus& returned = bus.Fire(Ping{7});
    EXPECT_EQ(&returned, &bus);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
}

TEST_F(SignalBusTest, AFailingListenerIsLoggedAndTheNextOneStillRuns) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    a->throws = true;
    bus.Sub<Ping>(a, &Listener::OnPing).Sub<Ping>(b, &Listener::OnPing);
    bus.Fire(Ping{1});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1"}));
    // The entry names the exception's type as well as its message, and the next check wants the
    // signal's name too.
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "std::logic_error: listener broke"));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "Ping"));
}

// An engine object that never joined a scene, so it has no handle.
class Loose : public engine::EngineObject {
public:
    std::vector<std::string>* journal = nullptr;
    void OnPing(Ping) { journal->push_back("loose"); }
};

// Five registrations are made and two are delivered: the destroyed listener, the empty delegate
// and the object without a handle are passed over, and the order of the rest is kept.
TEST_F(SignalBusTest, DestroyedReceiversAndEmptyCallbacksAreSkipped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Loose loose;
    loose.journal = &journal;
    std::vector<std::string>* free = &journal;
    bus.Sub<Ping>(a, &Listener::OnPing)
        .Sub<Ping>(engine::Delegate<void(Ping)>{})
        .Sub<Ping>(engine::Delegate<void(Ping)>::Bind<&Loose::OnPing>(&loose))
        .Sub<Ping>(engine::Delegate<void(Ping)>::Free(
            [free](Ping p) { free->push_back("free:" + std::to_string(p.Value)); }))
        .Sub<Ping>(b, &Listener::OnPing);
    ActiveScene().Destroy(&a->object());
    // Destroy is deferred, so a frame must run before the receiver is really gone.
    RunFrames(1);
    bus.Fire(Ping{2});
    EXPECT_EQ(journal, (std::vector<std::string>{"free:2", "b:2"}))
        << "a free callback always has a receiver";
}

// A receiver of the scene's table that the test owns, so that a listener can end it in the middle of a
// delivery.
class Owned : public engine::EngineObject {
public:
    // Taking a handle is what sets this class apart from Loose: the bus can find the object until
    // the test or an Ender destroys it.
    explicit Owned(engine::HandleTable& table, std::vector<std::string>& journal) : _journal(journal) {
        AcquireHandle(table);
    }
    void OnPing(Ping) { _journal.push_back("owned"); }

private:
    std::vector<std::string>& _journal;
};

// Destroys another receiver from inside a delivery. `victim` must be set before the first Ping, as
// it is dereferenced unchecked; resetting a pointer that is already empty does nothing, so later
// Pings are harmless.
class Ender : public engine::EngineObject {
public:
    explicit Ender(engine::HandleTable& table) { AcquireHandle(table); }
    std::unique_ptr<Owned>* victim = nullptr;
    void OnPing(Ping) { victim->reset(); }
};

// After a delivery that found every receiver the bus stops looking each one up, for as long as no handle is
// released: a receiver that dies between two deliveries, or during one, must still be skipped.
TEST_F(SignalBusTest, AReceiverThatDiesAfterADeliveryOrDuringOneIsSkipped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    bus.Sub<Ping>(a, &Listener::OnPing).Sub<Ping>(b, &Listener::OnPing);
    bus.Fire(Ping{1}).Fire(Ping{2});
    ActiveScene().Destroy(&a->object());
    RunFrames(1);
    bus.Fire(Ping{3});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "b:3"}));

    journal.clear();
    auto owned = std::make_unique<Owned>(*b->Handles(), journal);
    Ender ender(*b->Handles());
    framework::SignalBus other{Eng().log()};
    other.Sub<Ping>(engine::Delegate<void(Ping)>::Bind<&Ender::OnPing>(&ender));
    other.Sub<Ping>(b, &Listener::OnPing)
        .Sub<Ping>(engine::Delegate<void(Ping)>::Bind<&Owned::OnPing>(owned.get()));
    // Shares the handle table but is not subscribed. Ping 4 therefore releases a handle while all
    // the bus's own receivers live on, and they must still be called.
    std::unique_ptr<Owned> spare = std::make_unique<Owned>(*b->Handles(), journal);
    ender.victim = &spare;  // the first deliveries end someone else
    other.Fire(Ping{4}).Fire(Ping{5});
    // Ping 6 reaches the ender first, which destroys `owned` before its turn: only b:6 is written,
    // and Ping 7 likewise gives only b:7.
    ender.victim = &owned;
    other.Fire(Ping{6}).Fire(Ping{7});
    EXPECT_EQ(journal, (std::vector<std::string>{"b:4", "owned", "b:5", "owned", "b:6", "b:7"}));
}

// Once a delivery has found every receiver the next ones call them without looking: a listener removed
// during one of those is called neither by it nor by a delivery of the same type fired from inside it.
TEST_F(SignalBusTest, AListenerRemovedDuringADeliveryIsCalledNeitherByItNorByANestedOne) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    bus.Sub<Ping>(a, &Listener::OnPingRemoves)
        .Sub<Ping>(b, &Listener::OnPing)
        .Sub<Ping>(c, &Listener::OnPing);
    // `removes` is still null, so this delivery finds all three receivers and changes nothing. It
    // sets up the state in which the next ones run.
    bus.Fire(Ping{1});
    a->removes = b;
    // Ping 2 writes a:2 and removes b, then the nested Ping writes a:12 and c:12. Back in the
    // outer delivery b is skipped and c:2 follows. Ping 3 finds only a and c.
    bus.Fire(Ping{2}).Fire(Ping{3});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "a:12", "c:12", "c:2", "a:3", "c:3"}));
    EXPECT_EQ(bus.ListenerCount<Ping>(), 2u);
}

TEST_F(SignalBusTest, NestedFiresOfOtherTypesCompleteBeforeTheOuterDeliveryGoesOn) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    bus.Sub<Ping>(a, &Listener::OnPingFiresPong)
        .Sub<Ping>(b, &Listener::OnPing)
        .Sub<Pong>(b, &Listener::OnPong);
    // The nested Pong is delivered in full between the two entries of a's handler, and only then
    // does b get the Ping.
    bus.Fire(Ping{3});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:ping-then-pong", "b:pong", "a:pong-done", "b:3"}));
}

TEST_F(SignalBusTest, SubscribingDuringADeliveryTakesEffectForTheNextOne) {
    Listener* a = Make("a");
    a->subscribeOnPing = true;
    bus.Sub<Ping>(a, &Listener::OnPing);
    bus.Fire(Ping{1});
    EXPECT_EQ(journal.size(), 1u);
    a->subscribeOnPing = false;
    // Now both registrations are called, the original one and the one added during Ping 1, hence
    // a:2 twice.
    bus.Fire(Ping{2});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:2", "a:2"}));
}

TEST_F(SignalBusTest, UnSubClearAndUnusedTypes) {
    Listener* a = Make("a");
    bus.Fire(Pong{});  // nobody listens: nothing happens
    bus.Sub<Ping>(a, &Listener::OnPing).Sub<Ping>(a, &Listener::OnPing);
    // The same pair was subscribed twice, and one UnSub takes away one registration, not both.
    bus.UnSub<Ping>(a, &Listener::OnPing);
    EXPECT_EQ(bus.ListenerCount<Ping>(), 1u);
    bus.Clear();
    EXPECT_EQ(bus.ListenerCount<Ping>(), 0u);
    bus.Fire(Ping{4});
    EXPECT_TRUE(journal.empty());
    // Clear empties the bus but leaves it usable for new subscriptions.
    bus.Sub<Ping>(a, &Listener::OnPing).Fire(Ping{5});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5"}));
}

TEST_F(SignalBusTest, EverySubFormIsRemovedByItsUnSubAndAMemberByAnyForm) {
    Listener* a = Make("a");
    Listener* other = Make("other");
    using Form = void (*)(SignalBus&, Listener*);
    // The lambdas capture nothing, so they convert to plain function pointers and can stand in a
    // table. With three entries here and three below, the loops try nine pairs.
    const Form pingSubs[] = {
        [](SignalBus& b, Listener* l) { b.Sub<Ping>(l, &Listener::OnPing); },
        [](SignalBus& b, Listener* l) { b.Sub<&Listener::OnPing>(l); },
        [](SignalBus& b, Listener* l) {
            b.Sub<Ping>(engine::Delegate<void(Ping)>::Bind(l, &Listener::OnPing));
        },
    };
    const Form pingUnSubs[] = {
        [](SignalBus& b, Listener* l) { b.UnSub<Ping>(l, &Listener::OnPing); },
        [](SignalBus& b, Listener* l) { b.UnSub<&Listener::OnPing>(l); },
        [](SignalBus& b, Listener* l) {
            // Names the member as a template argument, while the Bind in the table above takes it
            // as a run-time value. The crossed pairs pass only if both give delegates that count
            // as the same registration.
            b.UnSub<Ping>(engine::Delegate<void(Ping)>::Bind<&Listener::OnPing>(l));
        },
    };
    for (size_t sub = 0; sub < std::size(pingSubs); ++sub) {
        for (size_t unsub = 0; unsub < std::size(pingUnSubs); ++unsub) {
            SCOPED_TRACE("Sub form " + std::to_string(sub) + ", UnSub form " + std::to_string(unsub));
            bus.Clear();
            journal.clear();
            pingSubs[sub](bus, a);
            // Subscribes the same method on a second object, so an UnSub that looked only at the
            // method and not the receiver would be caught.
            pingSubs[sub](bus, other);
            pingUnSubs[unsub](bus, a);
            bus.Fire(Ping{1});
            EXPECT_EQ(journal, std::vector<std::string>{"other:1"}) << "only a's registration goes";
        }
    }
    // The form for listeners that take no fields.
    bus.Clear();
    journal.clear();
    bus.Sub<Pong>(a, &Listener::OnPong).Sub<Pong>(other, &Listener::OnPong);
    bus.UnSub<Pong>(a, &Listener::OnPong).Fire(Pong{});
    EXPECT_EQ(journal, std::vector<std::string>{"other:pong"});
}

TEST_F(SignalBusTest, TapsSeeEverySignalWithItsFieldsBeforeTheListeners) {
    framework::SignalTaps taps;
    SignalBus tapped{Eng().log(), &taps};
    Listener* a = Make("a");
    tapped.Sub<Ping>(a, &Listener::OnPing);
    std::vector<std::string> seen;
    // Add returns the id that Remove takes.
    const int first = taps.Add([&](std::string_view type, const framework::SignalFields& fields) {
        seen.push_back(std::string(type) + framework::FieldsJson(fields).dump());
        journal.push_back("tap");
    });
    tapped.Fire(Ping{9}).Fire(Pong{});
    EXPECT_EQ(seen, (std::vector<std::string>{"Ping{\"Value\":9}", "Pong{}"}));
    // Ping gives "tap" before a:9; Pong has no listener, yet the tap still hears it.
    EXPECT_EQ(journal, (std::vector<std::string>{"tap", "a:9", "tap"}));

    // A bus of no engine's taps (this fixture's own) shows nothing to them.
    journal.clear();
    bus.Fire(Pong{});
    EXPECT_TRUE(journal.empty());

    // A tap that removes itself and adds another while it runs: it hears no further signal, the new one hears
    // the next; a tap removed by another during the same delivery is skipped at once.
    journal.clear();
    int second = 0, third = 0;
    // The first tap has to go, or its "tap" entries would mix with those expected below.
    taps.Remove(first);
    // The ids are captured by reference because they are known only once Add has returned. Both
    // must be set before the first Fire.
    second = taps.Add([&](std::string_view, const framework::SignalFields&) {
        journal.push_back("second");
        taps.Remove(second);
        taps.Remove(third);
        taps.Add([&](std::string_view, const framework::SignalFields&) { journal.push_back("added"); });
    });
    third = taps.Add([&](std::string_view, const framework::SignalFields&) { journal.push_back("third"); });
    // In the first Pong "second" runs alone: it removes itself and "third", and the tap it adds
    // waits. The second Pong reaches only "added", which is still registered when Any is asked.
    tapped.Fire(Pong{}).Fire(Pong{});
    EXPECT_EQ(journal, (std::vector<std::string>{"second", "added"}));
    EXPECT_TRUE(taps.Any());
}

}  // namespace
}  // namespace haul::test
