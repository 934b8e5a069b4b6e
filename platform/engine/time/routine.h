#pragma once
// Routines: C++20 coroutines that run in steps, one step per frame or after a wait. A routine is started on a
// behaviour (Behaviour::StartRoutine); its first step runs inside the start call, later steps in the engine's
// routine phase of a frame, after every OnFrame. Deactivating or destroying the owner's object stops it.
//
//   Routine Blink::BlinkCor() {
//       for (;;) {
//           _light->SetEnabled(!_light->Enabled());
//           co_await WaitSeconds(0.5f);
//       }
//   }
//   _routine = StartRoutine(BlinkCor());

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/time/coroutine_compat.h"

namespace haul::engine {

class RoutineScheduler;

enum class RoutineWait : uint8_t { None, Frame, Seconds, SecondsUnscaled };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        uint64_t resumeFrame = 0;
        double resumeTime = 0;
        RoutineScheduler* scheduler = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended until the scheduler adopts it and runs its first step inside StartRoutine, so the routine
        // already has its owner during that step (it may deactivate its own object there).
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, nullptr);
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, nullptr); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = nullptr;
    }
    Handle _handle;
};

// Handle of a started routine; stays valid as an id after the routine has ended (IsRunning then says false).
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Awaitables. Each suspends the routine at least until the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Game time (follows the time scale). WaitSeconds(0) resumes on the next frame, never inside the current one.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Unscaled (real) time.
struct WaitSecondsUnscaled {
    float seconds;
    explicit WaitSecondsUnscaled(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct Time;
class Behaviour;
class Log;

class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Log& log) : _time(time), _log(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Adopts the routine, runs its first step at once and returns its handle. An empty routine gives an empty
    // handle.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopAllOwnedBy(HandleId behaviour);
    void StopAllOnObject(HandleId sceneObject);
    void StopAll();

    // The frame's routine phase: resumes every routine whose wait is over, in start order.
    void ResumeDue();

    size_t RunningCount() const { return _running; }
    const Time& GetTime() const { return _time; }
    Log& GetLog() const { return _log; }

private:
    struct Entry {
        Routine::Handle handle;
        HandleId owner;
        HandleId object;
        uint32_t generation = 1;
        bool active = false;
        bool executing = false;
        bool stopRequested = false;
    };

    bool IsDue(const Routine::promise_type& p) const;
    void Step(uint32_t index);
    void Finish(uint32_t index);

    const Time& _time;
    Log& _log;
    std::vector<Entry> _entries;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _order;  // active entries in start order
    size_t _running = 0;
    bool _orderDirty = false;
};

}  // namespace haul::engine
