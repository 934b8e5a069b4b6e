/*
 * Exercises two static object pools: one list per pooled type, and one that keeps a separate list
 * for each config pointer. Pooled objects write their notifications to a journal, so tests can
 * compare exact order as well as the pointers returned. When nothing is stored, the first pool
 * falls back on a factory, while the keyed one calls a callback that has to put an object in and
 * throws if there is still none.
 */
#include "framework/utils/pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace haul::framework {
namespace {

// Records every notification so order and identity can be checked.
struct Pooled : IPoolObject {
    explicit Pooled(std::string name, std::vector<std::string>* journal = nullptr)
        : Name(std::move(name)), Journal(journal) {}
    void OnEnterPool() override {
        Note("enter");
        Active = false;
    }
    void OnExitPool() override {
        Note("exit");
        Active = true;
    }
    void Note(const char* what) {
        // The journal is optional: tests that check just identity or counts leave it null.
        if (Journal) Journal->push_back(Name + ":" + what);
    }
    std::string Name;
    std::vector<std::string>* Journal;
    bool Active = true;
};

struct Config {
    std::string Kind;
};

class PoolTest : public ::testing::Test {
protected:
    // Pool contents are static and outlast a test, so a leftover entry would change the counts and
    // order seen by the next one.
    void SetUp() override {
        Pool<Pooled>::ForceClearAll();
        PoolWithSO<Config, Pooled>::ForceClearAll();
    }
    // Clearing again afterwards keeps the pools from holding pointers to locals of a test that has
    // ended.
    void TearDown() override { SetUp(); }
    std::vector<std::string> _journal;
};

TEST_F(PoolTest, EmptyPoolReturnsTheFactoryObjectUnnotified) {
    Pooled fresh("fresh", &_journal);
    // The factory's object is handed out directly. It never entered the pool, so it gets no exit
    // notification.
    EXPECT_EQ(&fresh, Pool<Pooled>::GetFromPool([&] { return &fresh; }));
    EXPECT_TRUE(_journal.empty());
}

TEST_F(PoolTest, OldestPooledObjectComesBackFirst) {
    Pooled a("a", &_journal), b("b", &_journal);
    Pool<Pooled>::SetInPool(&a);
    Pool<Pooled>::SetInPool(&b);
    EXPECT_FALSE(a.Active);
    // A factory that returns null makes a fallback visible: the first two calls must come from the
    // pool, and the third yields null.
    const auto none = [] { return static_cast<Pooled*>(nullptr); };
    EXPECT_EQ(&a, Pool<Pooled>::GetFromPool(none));
    EXPECT_EQ(&b, Pool<Pooled>::GetFromPool(none));
    EXPECT_EQ(nullptr, Pool<Pooled>::GetFromPool(none));
    EXPECT_EQ((std::vector<std::string>{"a:enter", "b:enter", "a:exit", "b:exit"}), _journal);
    EXPECT_TRUE(a.Active);
}

TEST_F(PoolTest, PoolingTwiceNotifiesTwiceButKeepsOneEntry) {
    Pooled a("a", &_journal);
    Pool<Pooled>::SetInPool(&a);
    // A second entry for the same object would let two callers take it at once, so the count stays
    // at 1 although the object is notified again.
    Pool<Pooled>::SetInPool(&a);
    EXPECT_EQ(1u, Pool<Pooled>::Count());
    EXPECT_EQ((std::vector<std::string>{"a:enter", "a:enter"}), _journal);
    Pool<Pooled>::ForceClearAll();
    EXPECT_EQ(0u, Pool<Pooled>::Count());
    EXPECT_EQ(2u, _journal.size());  // clearing notifies nobody
}

TEST_F(PoolTest, KeyedPoolAsksOnMissingOnceForANewKeyAndForAnEmptyList) {
    using P = PoolWithSO<Config, Pooled>;
    Config bullets{"bullet"};
    // The test owns the objects and the pool sees raw pointers. Growth of the vector moves the
    // unique_ptrs, not the objects, so those pointers stay valid.
    std::vector<std::unique_ptr<Pooled>> made;
    int calls = 0;
    const auto onMissing = [&] {
        ++calls;
        made.push_back(std::make_unique<Pooled>("new" + std::to_string(calls), &_journal));
        // The callback returns nothing. It stores the object and the pool then takes it out again,
        // which is why a brand new object logs enter followed by exit.
        P::SetInPool(&bullets, made.back().get());
    };

    Pooled* first = P::GetFromPool(&bullets, onMissing);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(made[0].get(), first);
    EXPECT_EQ((std::vector<std::string>{"new1:enter", "new1:exit"}), _journal);

    Pooled* second = P::GetFromPool(&bullets, onMissing);  // known key, empty list
    EXPECT_EQ(2, calls);
    EXPECT_EQ(made[1].get(), second);

    // With an object back in the list the callback is not needed, so calls stays at 2.
    P::SetInPool(&bullets, first);
    EXPECT_EQ(first, P::GetFromPool(&bullets, onMissing));
    EXPECT_EQ(2, calls);
}

TEST_F(PoolTest, KeysAreComparedByIdentity) {
    using P = PoolWithSO<Config, Pooled>;
    // Equal contents at two addresses: comparing by value would merge both lists and give a count
    // of 2.
    Config one{"same"}, other{"same"};
    Pooled a("a"), b("b");
    P::SetInPool(&one, &a);
    P::SetInPool(&other, &b);
    P::SetInPool(&one, &a);
    EXPECT_EQ(1u, P::Count(&one));
    EXPECT_EQ(1u, P::Count(&other));
    // An empty callback does no harm while the list has an object to give.
    EXPECT_EQ(&b, P::GetFromPool(&other, {}));
    EXPECT_EQ(&a, P::GetFromPool(&one, {}));
}

TEST_F(PoolTest, KeyedPoolFailsClearlyWhenNoObjectCanBeHad) {
    using P = PoolWithSO<Config, Pooled>;
    Config key{"k"};
    int calls = 0;
    // The callback adds nothing, so it is asked once and the call throws instead of asking again.
    EXPECT_THROW(P::GetFromPool(&key, [&] { ++calls; }), PoolMissingObjectError);
    EXPECT_EQ(1, calls);
    EXPECT_THROW(P::GetFromPool(&key, {}), PoolMissingObjectError);

    Pooled a("a");
    P::SetInPool(&key, &a);
    EXPECT_EQ(&a, P::GetFromPool(&key, {}));
    EXPECT_THROW(P::GetFromPool(&key, [&] { ++calls; }),
                 PoolMissingObjectError);  // empty list, nothing added
    EXPECT_EQ(2, calls);
}

}  // namespace
}  // namespace haul::framework
