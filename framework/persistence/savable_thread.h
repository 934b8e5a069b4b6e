#pragma once
// The store's background writer. Every 100 ms it compares the store's change counter with the value its last
// successful write covered; when the store has changed it snapshots the tables, serializes them and writes
// the file, so any number of changes between two passes cost one write. A failed write is retried on the next
// pass; the first failure of a run of them is reported once (and the first success after them). The file is
// touched only after the whole image is built, and only by the writer.
//
// The writer runs on a thread of its own, or, in a build without threads, in the engine's frame loop (see
// engine::BackgroundJob): the same passes, every 100 ms, between frames.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "framework/persistence/data_source.h"
#include "framework/persistence/file_interface.h"
#include "framework/persistence/savable_container.h"
#include "framework/persistence/savable_context.h"
#include "platform/engine/files/background_job.h"

namespace haul::framework {

class SavableThread {
public:
    static constexpr std::chrono::milliseconds kPassInterval{100};

    // `container` must outlive this object (or its Dispose).
    SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file, ISavableContainer& container,
                  engine::WorkMode mode = engine::DefaultWorkMode());
    virtual ~SavableThread();  // disposes
    SavableThread(const SavableThread&) = delete;
    SavableThread& operator=(const SavableThread&) = delete;

    // Starts the worker; while it runs a second call only logs the warning "Thread is already started".
    void StartAutoSave();
    bool IsAutoSaving() const { return _isAutoSave.load(); }
    // The last write failed and none has succeeded since.
    bool IsWriteFailing() const { return _failing.load(); }
    engine::WorkMode Mode() const { return _worker.Mode(); }

    // Reads the file and parses it into `dataSource` (all seven tables replaced). Throws SaveFileError naming
    // the file and the problem when the file cannot be read or is not a save image.
    framework::DataSource ReadFile(framework::DataSource dataSource);

    // Stops the worker and waits for it: a write in progress finishes, none starts afterwards. No final write
    // is made. Safe to call more than once, and from several threads at once.
    virtual void Dispose();

private:
    void WriteFile();
    void AutoSavePass();

    std::shared_ptr<IFileInterface> _file;
    SavableContext _context;
    ISavableContainer& _container;
    uint64_t _currentSaveTime = 0;  // the worker's own
    std::atomic<bool> _isAutoSave{false};
    std::atomic<bool> _failing{false};
    engine::BackgroundJob _worker;  // last: its passes use everything above
};

}  // namespace haul::framework
