#pragma once
// Writes the player prefs file off the frame: on a thread of its own or, in a build without threads, in the
// frame loop (see BackgroundJob). The game hands over whole images of the file and the latest one wins, so any
// number of changes between two writes cost one. Each write replaces the file atomically, so the file on disk
// always holds one whole image that the game held at some moment. A write that fails is reported once and not
// tried again until a new image comes (the data changed again); the first success after failures says so.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/files/background_job.h"
#include "platform/engine/files/file_util.h"
#include "platform/engine/files/held_directory.h"

namespace haul::engine {

class Log;

class PrefsWriter {
public:
    // Writes the file `name` of the held directory. Failures are posted to `log` (written to stderr without
    // one). `loop` runs the writes in FrameLoop mode.
    PrefsWriter(std::shared_ptr<HeldDirectory> directory, std::string name, Log* log, WorkMode mode,
                FrameLoopJobs* loop = nullptr);
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    void Submit(std::string image);
    // Writes the pending image now, on this thread, after a write in progress; true when the file holds the
    // last image handed over.
    bool Flush();
    // The last write failed (and no later one succeeded).
    bool IsFailing() const { return _failing.load(); }
    // The file there now could not be read: before the first write, move it aside to the first free name of
    // CorruptCopyPath, so that nothing it held is overwritten.
    void KeepAsideBeforeFirstWrite();
    void SetHook(AtomicWriteHook hook);
    WorkMode Mode() const { return _job.Mode(); }

    // "<file>.corrupt" for the first copy, "<file>.corrupt.<n>" for the n-th.
    static std::string CorruptCopyName(const std::string& name, int n);
    // The first of them that is free in the directory.
    std::string FirstFreeCorruptCopyName() const;

private:
    void WritePending();
    bool MoveAside(std::string& error);

    const std::shared_ptr<HeldDirectory> _directory;
    const std::string _name;
    Log* const _log;           // posted to from the writing thread
    mutable std::mutex _lock;  // the fields below, shared with the writer's thread
    std::optional<std::string> _pending;
    bool _keepAside = false;
    bool _lastWritten = true;  // the last image handed over is on disk
    AtomicWriteHook _hook;
    std::atomic<bool> _failing{false};
    BackgroundJob _job;  // last: its thread uses everything above
};

}  // namespace haul::engine
