/*
 * Runs a callback repeatedly, on a thread of its own or from a frame loop. Wake only sets a flag;
 * ThreadLoop or FrameLoopJobs::RunDue sees it and calls RunPass, while Flush calls RunPass
 * directly. _stateLock guards the flags and is not held while the callback runs; _passLock is,
 * which keeps passes from overlapping.
 */
#include "platform/engine/files/background_job.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace haul::engine {

WorkMode DefaultWorkMode() {
    if (!kBuildHasThreads) return WorkMode::FrameLoop;
    const char* env = std::getenv("HAUL_WORK_MODE");
    if (env && std::strcmp(env, "frame-loop") == 0) return WorkMode::FrameLoop;
    return WorkMode::Thread;
}

void FrameLoopJobs::Add(BackgroundJob* job) {
    std::lock_guard lock(_lock);
    _jobs.push_back(job);
}

void FrameLoopJobs::Remove(BackgroundJob* job) {
    std::lock_guard lock(_lock);
    std::erase(_jobs, job);
}

size_t FrameLoopJobs::Count() const {
    std::lock_guard lock(_lock);
    return _jobs.size();
}

void FrameLoopJobs::RunDue() {
    std::lock_guard lock(_lock);
    // A pass may start or stop jobs: walk a copy and skip the ones that left.
    const std::vector<BackgroundJob*> jobs = _jobs;
    const auto now = std::chrono::steady_clock::now();
    for (BackgroundJob* job : jobs) {
        // The pointer is looked up before it is used, because an earlier pass may have destroyed
        // this job, whose destructor removes it from the list.
        if (std::find(_jobs.begin(), _jobs.end(), job) == _jobs.end()) continue;
        if (job->DueInFrameLoop(now)) job->RunPass();
    }
}

BackgroundJob::BackgroundJob(WorkMode mode, FrameLoopJobs* loop, std::chrono::milliseconds interval,
                             Pass pass)
    : _mode(kBuildHasThreads ? mode : WorkMode::FrameLoop),
      _loop(loop),
      _interval(interval),
      _pass(std::move(pass)) {
    if (_mode == WorkMode::FrameLoop && !_loop)
        throw std::invalid_argument("a job that runs in the frame loop needs the frame loop that runs it");
}

BackgroundJob::~BackgroundJob() {
    Stop();
}

void BackgroundJob::Start() {
    {
        std::lock_guard lock(_stateLock);
        if (_running) return;
        _running = true;
        _woken = true;  // the first pass runs at once
    }
    if (_mode == WorkMode::FrameLoop) {
        _loop->Add(this);
        return;
    }
#if HAUL_THREADS
    std::lock_guard stop(_stopLock);
    // Stop does not join when a pass calls it on the job's own thread, and assigning over a
    // joinable std::thread would end the program.
    if (_thread.joinable()) _thread.join();  // a thread that was stopped before
    try {
        _thread = std::thread(&BackgroundJob::ThreadLoop, this);
    } catch (...) {
        std::lock_guard lock(_stateLock);
        _running = false;
        throw;
    }
#endif
}

bool BackgroundJob::IsRunning() const {
    std::lock_guard lock(_stateLock);
    return _running;
}

void BackgroundJob::Wake() {
    {
        // Setting the flag under the lock keeps a wake from slipping between the thread's check of
        // it and its sleep.
        std::lock_guard lock(_stateLock);
        _woken = true;
    }
    _changed.notify_all();
}

void BackgroundJob::Flush() {
    RunPass();
}

void BackgroundJob::Stop() {
    std::lock_guard stop(_stopLock);
    {
        std::lock_guard lock(_stateLock);
        _running = false;
    }
    _changed.notify_all();
    if (_mode == WorkMode::FrameLoop) {
        _loop->Remove(this);
        return;
    }
#if HAUL_THREADS
    // A thread cannot join itself; when a pass stops its own job, ThreadLoop ends after that pass
    // returns.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
#endif
}

void BackgroundJob::RunPass() {
    std::lock_guard pass(_passLock);
    {
        std::lock_guard lock(_stateLock);
        // Cleared before the callback, so a Wake that arrives during the pass leads to another
        // one. The callback must not Flush its own job: _passLock is not recursive.
        _woken = false;
        _lastPass = std::chrono::steady_clock::now();
    }
    _pass();
}

bool BackgroundJob::DueInFrameLoop(std::chrono::steady_clock::time_point now) const {
    std::lock_guard lock(_stateLock);
    if (!_running) return false;
    // With an interval of 500 ms and a last pass begun at 1000 ms, the job is due from 1500 ms on,
    // or earlier if woken.
    return _woken || (_interval.count() > 0 && now - _lastPass >= _interval);
}

void BackgroundJob::ThreadLoop() {
    std::unique_lock lock(_stateLock);
    while (_running) {
        if (_woken) {
            // RunPass takes _stateLock itself, so it must be free here; _running is checked again
            // once the pass is over.
            lock.unlock();
            RunPass();
            lock.lock();
            continue;
        }
        auto ready = [this] { return !_running || _woken; };
        if (_interval.count() > 0) {
            if (!_changed.wait_for(lock, _interval, ready)) _woken = true;  // the interval has passed
        } else {
            _changed.wait(lock, ready);
        }
    }
}

}  // namespace haul::engine
