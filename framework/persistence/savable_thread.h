#pragma once
// The store's background writer. Every 100 ms it compares the store's change counter with the value its last
// successful write covered; when the store has changed it snapshots the tables, serializes them and writes
// the file, so any number of changes between two passes cost one write. A failed write is retried on the next
// pass. The file is touched only after the whole image is built, and only from this thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/persistence/data_source.h"
#include "framework/persistence/file_interface.h"
#include "framework/persistence/savable_container.h"
#include "framework/persistence/savable_context.h"

namespace haul::framework {

class SavableThread {
public:
    static constexpr std::chrono::milliseconds kPassInterval{100};

    // `container` must outlive this object (or its Dispose).
    SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file, ISavableContainer& container);
    virtual ~SavableThread();  // disposes
    SavableThread(const SavableThread&) = delete;
    SavableThread& operator=(const SavableThread&) = delete;

    // Starts the worker; while it runs a second call only logs the warning "Thread is already started".
    void StartAutoSave();
    bool IsAutoSaving() const { return _isAutoSave.load(); }

    // Reads the file and parses it into `dataSource` (all seven tables replaced). Throws SaveFileError naming
    // the file and the problem when the file cannot be read or is not a save image.
    framework::DataSource ReadFile(framework::DataSource dataSource);

    // Stops the worker and waits for it: a write in progress finishes, none starts afterwards. No final write
    // is made. Safe to call more than once.
    virtual void Dispose();

private:
    void WriteFile();
    void AutoSave();

    std::shared_ptr<IFileInterface> _file;
    SavableContext _context;
    ISavableContainer& _container;
    uint64_t _currentSaveTime = 0;  // the worker's own
    std::atomic<bool> _isAutoSave{false};
    std::mutex _wakeLock;
    std::condition_variable _wake;  // cuts the worker's sleep short on Dispose
    std::thread _worker;
};

}  // namespace haul::framework
