/*
 * Runs coroutines in steps and owns them from Start until Finish. Each wait records in the promise
 * when the routine may go on; ResumeDue compares that with the clock and resumes the due ones
 * through Step. Entries live in reusable slots, and a generation number tells a handle to an ended
 * routine from one to the slot's present user. A stop that hits a routine during its own step is
 * only noted, and Step carries it out.
 */
#include "platform/engine/time/routine.h"

#include "platform/engine/core/log.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/time/time.h"

namespace haul::engine {

// The exception ends only this routine: once it is logged, the coroutine goes to its final suspend
// point, where Step sees it done and frees it.
void Routine::promise_type::unhandled_exception() {
    WriteTo(scheduler ? &scheduler->GetLog() : nullptr, LogLevel::Error,
            "routine: " + DescribeCurrentException());
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::Frame;
    p.resumeFrame = p.scheduler->GetTime().frameCount + 1;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time& t = p.scheduler->GetTime();
    p.wait = RoutineWait::Seconds;
    // The frame bound applies besides the time, so a wait of 0 begun in frame 10 is due in frame
    // 11 at the earliest.
    p.resumeFrame = t.frameCount + 1;
    p.resumeTime = t.time + static_cast<double>(seconds);
}

void WaitSecondsUnscaled::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const Time& t = p.scheduler->GetTime();
    p.wait = RoutineWait::SecondsUnscaled;
    p.resumeFrame = t.frameCount + 1;
    p.resumeTime = t.unscaledTime + static_cast<double>(seconds);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine) return {};
    if (!owner.object().ActiveInHierarchy()) {
        _log.Warning("a routine cannot be started on " + owner.Describe() + ": its object is inactive");
        return {};
    }
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_entries.size());
        _entries.push_back(Entry{});
    }
    Entry& e = _entries[index];
    // Ownership of the coroutine moves from the Routine object to the entry; on the early returns
    // above, the Routine's destructor frees it instead.
    e.handle = routine.Release();
    // Must be set before Step, since the awaitables read the clock through it.
    e.handle.promise().scheduler = this;
    e.owner = owner.Handle();
    e.object = owner.object().Handle();
    e.active = true;
    e.executing = false;
    e.stopRequested = false;
    // Taken before Step, which may grow _entries and leave e dangling, or finish the routine and
    // raise the generation; the caller then gets a handle that already reads as ended.
    RoutineHandle handle{index, e.generation};
    _order.push_back(index);
    ++_running;
    Step(index);
    return handle;
}

bool RoutineScheduler::IsDue(const Routine::promise_type& p) const {
    if (_time.frameCount < p.resumeFrame) return false;
    constexpr double kEpsilon = 1e-6;
    switch (p.wait) {
        case RoutineWait::Seconds:
            // The tolerance keeps rounding from costing an extra frame: a resumeTime of 2.5 is
            // already met at 2.4999995.
            return _time.time + kEpsilon >= p.resumeTime;
        case RoutineWait::SecondsUnscaled:
            return _time.unscaledTime + kEpsilon >= p.resumeTime;
        default:
            return true;
    }
}

void RoutineScheduler::Step(uint32_t index) {
    // The entry vector may grow while the routine runs (it starts others); re-read by index afterwards.
    Routine::Handle h = _entries[index].handle;
    _entries[index].executing = true;
    h.resume();
    Entry& e = _entries[index];
    e.executing = false;
    if (h.done() || e.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
    Entry& e = _entries[index];
    if (!e.active) return;
    Routine::Handle h = e.handle;
    // The slot is cleared and its generation raised before destroy, because destructors of the
    // coroutine's locals run there and may call back into the scheduler.
    e.handle = nullptr;
    e.active = false;
    e.stopRequested = false;
    // Generation 0 marks an empty handle, so the count wraps to 1.
    if (++e.generation == 0) e.generation = 1;
    _free.push_back(index);
    --_running;
    _orderDirty = true;
    if (h) h.destroy();  // may destroy nested routine objects; they are not scheduled entries
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.index >= _entries.size()) return;
    Entry& e = _entries[handle.index];
    if (!e.active || e.generation != handle.generation) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a routine that stops
    // itself is freed by Step after resume returns.
    if (e.executing)
        e.stopRequested = true;  // freed once it suspends
    else
        Finish(handle.index);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.index >= _entries.size()) return false;
    const Entry& e = _entries[handle.index];
    return e.active && !e.stopRequested && e.generation == handle.generation;
}

void RoutineScheduler::StopAllOwnedBy(HandleId behaviour) {
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.active || e.owner != behaviour) continue;
        if (e.executing)
            e.stopRequested = true;
        else
            Finish(i);
    }
}

void RoutineScheduler::StopAllOnObject(HandleId sceneObject) {
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.active || e.object != sceneObject) continue;
        if (e.executing)
            e.stopRequested = true;
        else
            Finish(i);
    }
}

void RoutineScheduler::StopAll() {
    for (uint32_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.active) continue;
        if (e.executing)
            e.stopRequested = true;
        else
            Finish(i);
    }
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this phase are not resumed in it; their first step already ran.
    const size_t count = _order.size();
    for (size_t k = 0; k < count; ++k) {
        uint32_t index = _order[k];
        Entry& e = _entries[index];
        if (!e.active || e.stopRequested || e.executing) continue;
        if (!IsDue(e.handle.promise())) continue;
        Step(index);
    }
    if (!_orderDirty) return;
    _orderDirty = false;
    // Drop ended entries, keeping start order. A reused slot index appears again only at the back.
    std::vector<uint32_t> kept;
    kept.reserve(_order.size());
    std::vector<char> seen(_entries.size(), 0);
    for (uint32_t index : _order) {
        if (!_entries[index].active || seen[index]) continue;
        seen[index] = 1;
        kept.push_back(index);
    }
    _order.swap(kept);
}

}  // namespace haul::engine
