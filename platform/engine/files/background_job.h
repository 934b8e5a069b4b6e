#pragma once
// Work kept off the frame: file writes that may wait for the disk. Where the build has threads, a job runs its
// passes on a thread of its own; in a build without them (HAUL_THREADS=OFF, as the web build sets) the same
// passes run in the frame loop, between frames. Both modes keep one contract: passes run one at a time; a pass
// runs soon after Start, soon after Wake and, with an interval, at least that often; Flush runs a pass on the
// calling thread once any pass in progress has ended; after Stop none starts.
//
//   BackgroundJob job(DefaultWorkMode(), &engine.frameLoopJobs(), std::chrono::milliseconds(0),
//                     [this] { WritePending(); });
//   job.Start();
//   job.Wake();   // something changed
//   job.Flush();  // at exit: all of it written before this returns
//
// A frame-loop job runs in the frame loop of its owner: each engine has its FrameLoopJobs and runs their due
// passes at the end of every frame; a test or a tool without an engine keeps one and calls RunDue itself.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#ifndef HAUL_THREADS
#define HAUL_THREADS 1
#endif
#if HAUL_THREADS
#include <thread>
#endif

namespace haul::engine {

enum class WorkMode { Thread, FrameLoop };

constexpr bool kBuildHasThreads = HAUL_THREADS != 0;

// The mode of new jobs where their owner names none: $HAUL_WORK_MODE ("thread" or "frame-loop"), else Thread.
// A build without threads always answers FrameLoop.
WorkMode DefaultWorkMode();

class BackgroundJob;

// The frame-loop jobs of one frame loop (an engine's): the passes it runs between its frames.
class FrameLoopJobs {
public:
    FrameLoopJobs() = default;
    FrameLoopJobs(const FrameLoopJobs&) = delete;
    FrameLoopJobs& operator=(const FrameLoopJobs&) = delete;

    // Runs the due passes of its started jobs, on the calling thread (the loop's).
    void RunDue();
    size_t Count() const;

private:
    friend class BackgroundJob;
    void Add(BackgroundJob* job);
    void Remove(BackgroundJob* job);

    // The walk that runs the passes holds the lock, so a Stop on another thread waits for it to end, and a
    // pass may start or stop jobs on its own thread.
    mutable std::recursive_mutex _lock;
    std::vector<BackgroundJob*> _jobs;
};

class BackgroundJob {
public:
    using Pass = std::function<void()>;

    // `interval` zero: passes only when woken (and at the start). `loop`: the frame loop that runs the passes
    // in FrameLoop mode; it outlives the job. Thread mode falls back to FrameLoop in a build without threads.
    // Throws std::invalid_argument for a frame-loop job without a loop.
    BackgroundJob(WorkMode mode, FrameLoopJobs* loop, std::chrono::milliseconds interval, Pass pass);
    ~BackgroundJob();  // Stop
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    WorkMode Mode() const { return _mode; }
    void Start();
    bool IsRunning() const;
    // Asks for a pass soon; any number of wakes before it starts lead to one pass.
    void Wake();
    // Runs a pass on the calling thread, after the one in progress, if any; also when stopped.
    void Flush();
    // Waits for the pass in progress; none starts afterwards. Safe from several threads at once and more than
    // once.
    void Stop();

private:
    friend class FrameLoopJobs;
    void RunPass();
    bool DueInFrameLoop(std::chrono::steady_clock::time_point now) const;
    void ThreadLoop();

    const WorkMode _mode;
    FrameLoopJobs* const _loop;
    const std::chrono::milliseconds _interval;
    const Pass _pass;
    std::mutex _passLock;  // one pass at a time
    mutable std::mutex _stateLock;
    std::condition_variable _changed;
    bool _running = false;
    bool _woken = false;
    std::chrono::steady_clock::time_point _lastPass{};
    std::mutex _stopLock;  // one Stop joins the thread, a second one waits for it
#if HAUL_THREADS
    std::thread _thread;
#endif
};

}  // namespace haul::engine
