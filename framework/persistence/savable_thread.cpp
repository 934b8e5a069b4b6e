#include "framework/persistence/savable_thread.h"

#include <exception>
#include <utility>

#include "framework/persistence/save_format.h"
#include "platform/engine/log.h"

namespace haul::framework {

SavableThread::SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                             ISavableContainer& container)
    : _file(std::move(file)), _context(std::move(context)), _container(container) {
    if (!_file) throw std::invalid_argument("SavableThread needs a file interface");
}

SavableThread::~SavableThread() {
    SavableThread::Dispose();
}

void SavableThread::StartAutoSave() {
    if (_isAutoSave.load()) {
        engine::WriteTo(_context.Log, engine::LogLevel::Warning, "Thread is already started");
        return;
    }
    if (_worker.joinable()) _worker.join();
    _isAutoSave.store(true);
    try {
        _worker = std::thread(&SavableThread::AutoSave, this);
    } catch (...) {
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
    {
        std::lock_guard lock(_wakeLock);
        _isAutoSave.store(false);
    }
    _wake.notify_all();
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
}

void SavableThread::WriteFile() {
    std::vector<uint8_t> image = SaveFormat::Serialize(_container.DataSource());
    _file->WriteBytes(_context.SourceFilePath, image);
}

void SavableThread::AutoSave() {
    while (_isAutoSave.load()) {
        const uint64_t saved = _container.SavedTimes();
        if (saved > _currentSaveTime) {
            try {
                WriteFile();
                _currentSaveTime = saved;
            } catch (...) {
                // Retried on the next pass. Nothing is logged: the log belongs to the owner's thread.
                _currentSaveTime = 0;
            }
        }
        std::unique_lock lock(_wakeLock);
        _wake.wait_for(lock, kPassInterval, [this] { return !_isAutoSave.load(); });
    }
}

}  // namespace haul::framework
