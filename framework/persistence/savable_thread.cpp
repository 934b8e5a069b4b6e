/*
 * Loads a store's file once and then writes the store back from a periodic pass whenever its
 * change counter has moved. ReadFile parses the image for the store's constructor; StartAutoSave
 * lets the worker run AutoSavePass, which compares counters and calls WriteFile. _isAutoSave gates
 * the passes, and Dispose clears it before stopping the worker.
 */
#include "framework/persistence/savable_thread.h"

#include <exception>
#include <utility>

#include "framework/persistence/save_format.h"
#include "platform/engine/core/log.h"

namespace haul::framework {

SavableThread::SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                             ISavableContainer& container, engine::WorkMode mode)
    : _file(std::move(file)),
      _context(std::move(context)),
      _container(container),
      _worker(mode, _context.FrameLoop, kPassInterval, [this] { AutoSavePass(); }) {
    if (!_file) throw std::invalid_argument("SavableThread needs a file interface");
}

SavableThread::~SavableThread() {
    SavableThread::Dispose();
}

void SavableThread::StartAutoSave() {
    // Set before the worker starts, as a first pass that found it false would return without
    // writing.
    if (_isAutoSave.exchange(true)) {
        engine::WriteTo(_context.Log, engine::LogLevel::Warning, "Thread is already started");
        return;
    }
    try {
        _worker.Start();
    } catch (...) {
        // Without this reset, a later call would take the worker for running and return.
        _isAutoSave.store(false);
        throw;
    }
}

framework::DataSource SavableThread::ReadFile(framework::DataSource dataSource) {
    const std::string& path = _context.SourceFilePath;
    std::vector<uint8_t> bytes;
    try {
        bytes = _file->ReadBytes(path);
    } catch (const std::exception& e) {
        throw SaveFileError("Cannot read the save file '" + path + "': " + e.what());
    }
    std::string problem;
    if (!SaveFormat::TryParse(bytes, dataSource, &problem)) {
        throw SaveFileError("The save file '" + path + "' (" + std::to_string(bytes.size()) +
                            " bytes) is not a valid save image: " + problem);
    }
    return dataSource;
}

void SavableThread::Dispose() {
    // Cleared first, so that a pass beginning before Stop takes effect returns at once.
    _isAutoSave.store(false);
    _worker.Stop();
}

void SavableThread::WriteFile() {
    std::vector<uint8_t> image = SaveFormat::Serialize(_container.DataSource());
    _file->WriteBytes(_context.SourceFilePath, image);
}

void SavableThread::AutoSavePass() {
    if (!_isAutoSave.load()) return;
    // Read before the snapshot. If this gives 5 and a sixth change lands before the copy, the file
    // holds six but 5 is recorded, so the next pass writes again; the other order could record a
    // change that was not written.
    const uint64_t saved = _container.SavedTimes();
    if (saved <= _currentSaveTime) return;
    try {
        WriteFile();
        _currentSaveTime = saved;
        // Reports recovery just once, on the first success after a failure.
        if (_failing.exchange(false))
            engine::PostTo(_context.Log, engine::LogLevel::Info,
                           "the save file '" + _context.SourceFilePath + "' is written again");
    } catch (const std::exception& e) {
        // Retried on the next pass; reported once, from the owner's thread (the log is that thread's).
        _currentSaveTime = 0;
        if (!_failing.exchange(true))
            engine::PostTo(_context.Log, engine::LogLevel::Error,
                           "cannot write the save file '" + _context.SourceFilePath + "': " + e.what() +
                               "; retrying every 100 ms");
    } catch (...) {
        // Zero is below the counter after any counted change, so the next pass tries again even if
        // nothing new was saved.
        _currentSaveTime = 0;
        if (!_failing.exchange(true))
            engine::PostTo(
                _context.Log, engine::LogLevel::Error,
                "cannot write the save file '" + _context.SourceFilePath + "'; retrying every 100 ms");
    }
}

}  // namespace haul::framework
