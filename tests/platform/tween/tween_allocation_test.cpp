// Counts every allocation of this test binary, to show that a warmed-up runner starts and runs tweens without
// allocating. The counting operator new is process-wide but only counts while a test asks it to.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/platform/tween/tween_fixture.h"

namespace {
// Atomic because operator new may be called from any thread. Both are constant-initialised, so
// allocations made before main already find them valid.
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocations{0};
// Out of line, so the compiler does not pair an inlined free() with the new-expressions of the callers.
[[gnu::noinline]] void ReleaseMemory(void* p) {
    std::free(p);
}
}  // namespace

namespace {
// Relaxed order is enough, as the counter guards no other data. malloc may return null for a size
// of 0, which operator new must not do on success, so one byte is asked for instead.
void* Allocate(std::size_t size) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain form is replaced, so each allocation and its release go through the same pair of functions.
void* operator new(std::size_t size) {
    // The throwing forms never return null; callers rely on std::bad_alloc instead.
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms report failure as null, which Allocate already passes on from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    ReleaseMemory(p);
}
void operator delete[](void* p) noexcept {
    ReleaseMemory(p);
}
// The size goes unused, since free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept {
    ReleaseMemory(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ReleaseMemory(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    ReleaseMemory(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    ReleaseMemory(p);
}

namespace haul::test {
namespace {

using engine::Transform;
using engine::Vec3;
using tween::Setter;

// Counts while it is in scope. The counters are shared by the process, so a second one inside the
// first would restart the count.
class AllocationCount {
public:
    AllocationCount() {
        // Cleared before counting is switched on, so nothing from an earlier scope is included.
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCount() { g_counting = false; }
    size_t Count() const { return g_allocations.load(); }
};

// A plain float behind a getter and a setter, for the value tweens. Six of the sixty tweens drive
// the same dial.
class Dial : public engine::Behaviour {
    HAUL_COMPONENT(Dial, engine::Behaviour);

public:
    float value = 0;
    float Value() const { return value; }
    void SetValue(float v) { value = v; }
};

TEST_F(TweenTest, AWarmedUpRunnerStartsAndRunsTweensWithoutAllocating) {
    // Objects, names, path points and the runner are made up front, since creating them allocates
    // and must stay out of the counted part.
    std::vector<Transform*> objects;
    for (int i = 0; i < 60; ++i)
        objects.push_back(&Object("o" + std::to_string(i), Vec3(static_cast<float>(i))));
    Dial* dial = objects[0]->object().AddComponent<Dial>();
    const std::vector<Vec3> points = {{1, 0, 0}, {2, 1, 0}, {3, 0, 2}, {1, 1, 1}, {0, 2, 0}};
    tween::TweenRunner& runner = Runner();
    int completions = 0;
    int* done = &completions;

    auto startAll = [&] {
        for (size_t i = 0; i < objects.size(); ++i) {
            Transform& t = *objects[i];
            // From 0.2 to 0.79 s. The longest is the two-loop rotation at i = 52, 2 * 0.72 = 1.44
            // s, so the 100 frames of a round (1.67 s) see each tween to its end.
            const float seconds = 0.2f + 0.01f * static_cast<float>(i);
            tween::TweenHandle h;
            switch (i % 10) {
                case 0:
                    h = tween::Move(t, {1, 2, 3}, seconds);
                    break;
                case 1:
                    h = tween::MoveY(t, -5, seconds).SetSnapping();
                    break;
                case 2:
                    h = tween::Rotate(t, Vec3(0, 90, 0), seconds).SetLoops(2, tween::LoopType::Yoyo);
                    break;
                case 3:
                    h = tween::LookAt(t, {5, 0, 5}, seconds, tween::AxisConstraint::Y);
                    break;
                case 4:
                    h = tween::Path(t, points, seconds, tween::PathType::CatmullRom, 10);
                    break;
                case 5:
                    h = tween::Path(t, points, seconds, tween::PathType::Linear, 10).SetDelay(0.1f);
                    break;
                case 6:
                    h = tween::Scale(t, Vec3(2), seconds);
                    break;
                case 7:
                    h = tween::ShakeScale(t, seconds, {0, 0.5f, 0}, 6, 100, true);
                    break;
                case 8:
                    h = tween::To(Eng(), tween::Getter<float>::Bind<&Dial::Value>(dial),
                                  Setter<float>::Bind<&Dial::SetValue>(dial), 1.0f, seconds);
                    break;
                default:
                    h = tween::LocalMove(t, {0, 1, 0}, seconds).SetEase(tween::Ease::OutBounce);
                    break;
            }
            // The callback captures one pointer, which keeps it small; a larger capture might not
            // fit without the heap.
            h.OnComplete([done] { ++*done; });
        }
        // A chain started from a callback, and a tween that is killed.
        tween::Move(*objects[1], Vec3(0), 0.1f).OnComplete([t = objects[2]] {
            // Started during an update, so the warm-up rounds must take this path too before it
            // can be expected not to allocate.
            tween::Move(*t, Vec3(1), 0.1f);
        });
        tween::Scale(*objects[3], Vec3(3), 5.0f).Kill();
    };
    auto play = [&] {
        startAll();
        for (int frame = 0; frame < 100; ++frame)
            runner.Update(kFrame, kFrame);
    };

    // The warm-up rounds carry the same load as the counted ones, so storage reaches the size it
    // needs before counting starts.
    play();
    play();
    ASSERT_EQ(runner.ActiveCount(), 0u);
    const uint64_t growths = runner.Stats().storageGrowths;
    completions = 0;
    {
        AllocationCount count;
        play();
        play();
        EXPECT_EQ(count.Count(), 0u);
    }
    EXPECT_EQ(runner.Stats().storageGrowths, growths);
    // 60 callbacks in each of the two counted rounds. The chained tween and the killed one do not
    // add to this number.
    EXPECT_EQ(completions, 2 * 60);
}

TEST_F(TweenTest, ReservedPoolsDoNotGrow) {
    tween::TweenRunner& runner = Runner();
    // Reserving comes before the snapshot and the counter, so its own allocations are not held
    // against the 500 starts.
    runner.Reserve(500);
    const uint64_t growths = runner.Stats().storageGrowths;
    Transform& t = Object("t");
    AllocationCount count;
    for (int i = 0; i < 500; ++i)
        tween::Move(t, Vec3(static_cast<float>(i)), 1.0f);
    EXPECT_EQ(count.Count(), 0u);
    EXPECT_EQ(runner.Stats().storageGrowths, growths);
    // No update runs in this test, so the started tweens are still active.
    EXPECT_EQ(runner.ActiveCount(), 500u);
}

}  // namespace
}  // namespace haul::test
