/*
 * Exercises a plain pool and a keyed pool with objects that write every notification into a shared
 * journal, so one comparison checks both order and identity. Objects go in through SetInPool and
 * come back through GetFromPool, which turns to a callback when nothing is stored: the plain
 * pool's callback returns the object, while the keyed pool's callback returns nothing and has to
 * store one itself. The pools work on raw pointers, and the tests own the objects. The last test
 * fetches pools from an engine and compares them with those of a second engine.
 */
#include "framework/utils/pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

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
    // The journal is optional: tests that only compare pointers or counts build their objects
    // without one, and a notification then changes nothing but Active.
    void Note(const char* what) {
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
    // GoogleTest builds a new fixture for each test, so the journal and both pools start out
    // empty.
    std::vector<std::string> _journal;
    Pool<Pooled> pool;
    PoolWithSO<Config, Pooled> keyed;
};

TEST_F(PoolTest, EmptyPoolReturnsTheFactoryObjectUnnotified) {
    Pooled fresh("fresh", &_journal);
    EXPECT_EQ(&fresh, pool.GetFromPool([&] { return &fresh; }));
    EXPECT_TRUE(_journal.empty());
}

TEST_F(PoolTest, OldestPooledObjectComesBackFirst) {
    Pooled a("a", &_journal), b("b", &_journal);
    pool.SetInPool(&a);
    pool.SetInPool(&b);
    EXPECT_FALSE(a.Active);
    // The cast gives the lambda the return type Pooled*. An empty pool passes this null through,
    // so the third fetch below shows that both objects have left the pool.
    const auto none = [] { return static_cast<Pooled*>(nullptr); };
    EXPECT_EQ(&a, pool.GetFromPool(none));
    EXPECT_EQ(&b, pool.GetFromPool(none));
    EXPECT_EQ(nullptr, pool.GetFromPool(none));
    EXPECT_EQ((std::vector<std::string>{"a:enter", "b:enter", "a:exit", "b:exit"}), _journal);
    EXPECT_TRUE(a.Active);
}

TEST_F(PoolTest, PoolingTwiceNotifiesTwiceButKeepsOneEntry) {
    Pooled a("a", &_journal);
    pool.SetInPool(&a);
    pool.SetInPool(&a);
    EXPECT_EQ(1u, pool.Count());
    EXPECT_EQ((std::vector<std::string>{"a:enter", "a:enter"}), _journal);
    pool.ForceClearAll();
    EXPECT_EQ(0u, pool.Count());
    EXPECT_EQ(2u, _journal.size());  // clearing notifies nobody
}

TEST_F(PoolTest, KeyedPoolAsksOnMissingOnceForANewKeyAndForAnEmptyList) {
    Config bullets{"bullet"};
    std::vector<std::unique_ptr<Pooled>> made;
    int calls = 0;
    // Stores the new object under the key instead of returning it, after which the pool looks in
    // its list again. That is why even a brand-new object is journalled as entering and then
    // leaving.
    const auto onMissing = [&] {
        ++calls;
        made.push_back(std::make_unique<Pooled>("new" + std::to_string(calls), &_journal));
        keyed.SetInPool(&bullets, made.back().get());
    };

    Pooled* first = keyed.GetFromPool(&bullets, onMissing);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(made[0].get(), first);
    EXPECT_EQ((std::vector<std::string>{"new1:enter", "new1:exit"}), _journal);

    Pooled* second = keyed.GetFromPool(&bullets, onMissing);  // known key, empty list
    EXPECT_EQ(2, calls);
    EXPECT_EQ(made[1].get(), second);

    keyed.SetInPool(&bullets, first);
    EXPECT_EQ(first, keyed.GetFromPool(&bullets, onMissing));
    EXPECT_EQ(2, calls);
}

TEST_F(PoolTest, KeysAreComparedByIdentity) {
    // Both keys hold equal text, so a pool that compared contents would merge their lists and the
    // counts below would differ.
    Config one{"same"}, other{"same"};
    Pooled a("a"), b("b");
    keyed.SetInPool(&one, &a);
    keyed.SetInPool(&other, &b);
    keyed.SetInPool(&one, &a);
    EXPECT_EQ(1u, keyed.Count(&one));
    EXPECT_EQ(1u, keyed.Count(&other));
    EXPECT_EQ(&b, keyed.GetFromPool(&other, {}));
    EXPECT_EQ(&a, keyed.GetFromPool(&one, {}));
}

TEST_F(PoolTest, KeyedPoolFailsClearlyWhenNoObjectCanBeHad) {
    Config key{"k"};
    int calls = 0;
    // The callback stores nothing, so the pool asks it once and then throws rather than asking
    // again.
    EXPECT_THROW(keyed.GetFromPool(&key, [&] { ++calls; }), PoolMissingObjectError);
    EXPECT_EQ(1, calls);
    EXPECT_THROW(keyed.GetFromPool(&key, {}), PoolMissingObjectError);

    Pooled a("a");
    keyed.SetInPool(&key, &a);
    EXPECT_EQ(&a, keyed.GetFromPool(&key, {}));
    EXPECT_THROW(keyed.GetFromPool(&key, [&] { ++calls; }),
                 PoolMissingObjectError);  // empty list, nothing added
    EXPECT_EQ(2, calls);
}

// The pools of an engine are its own: they outlive its scenes, and another engine's pools are others.
class EnginePoolTest : public haul::test::EngineTest {};

TEST_F(EnginePoolTest, AnEngineKeepsItsPoolsOverSceneLoadsAndSharesThemWithNoOtherEngine) {
    Pooled a("a"), b("b");
    Config key{"k"};
    EmptyScene();
    Pool<Pooled>::Of(Eng()).SetInPool(&a);
    PoolWithSO<Config, Pooled>::Of(Eng()).SetInPool(&key, &b);
    EmptyScene();
    EXPECT_EQ(Pool<Pooled>::Of(Eng()).Count(), 1u) << "a scene load keeps the engine's pools";
    EXPECT_EQ((PoolWithSO<Config, Pooled>::Of(Eng()).Count(&key)), 1u);

    engine::EngineOptions options;
    options.dataDir = _dir / "other-data";
    options.logToStderr = false;
    engine::Engine other(options);
    EXPECT_EQ(Pool<Pooled>::Of(other).Count(), 0u);
    EXPECT_EQ((PoolWithSO<Config, Pooled>::Of(other).Count(&key)), 0u);
    // Draining the other engine's pool first shows that the fetch there does not take the object
    // waiting in this engine's pool.
    EXPECT_EQ(Pool<Pooled>::Of(other).GetFromPool([] { return static_cast<Pooled*>(nullptr); }), nullptr);
    EXPECT_EQ(Pool<Pooled>::Of(Eng()).GetFromPool([] { return static_cast<Pooled*>(nullptr); }), &a);
}

}  // namespace
}  // namespace haul::framework
