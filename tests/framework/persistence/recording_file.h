/*
 * Takes the place of a real file in tests: one thread writes through it while the test thread sets
 * up failures or delays, waits for events and reads back what was stored. One mutex guards the
 * whole state, and WriteBytes notifies a condition variable as it starts, fails or finishes, which
 * is what the Wait methods sleep on. The file path appears in error messages and selects nothing,
 * so one object holds one file's content.
 */
#pragma once
// An IFileInterface that keeps every image written through it, can fail a number of writes, and can be slow.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/persistence/file_interface.h"

namespace haul::framework::test {

class RecordingFile final : public IFileInterface {
public:
    explicit RecordingFile(std::vector<uint8_t> content = {}) : _content(std::move(content)) {}

    // A failing call counts as an attempt but not as a write: after FailWrites(3), calls one to
    // three throw and the fourth succeeds, giving Attempts() 4 and Writes() 1. Failures skip the
    // delay.
    void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override {
        std::chrono::milliseconds delay;
        {
            std::lock_guard lock(_lock);
            ++_attempts;
            _inProgress = true;
            _changed.notify_all();
            delay = _delay;
            if (_failuresLeft > 0) {
                --_failuresLeft;
                // _inProgress was set under this same lock, so waiters never see it true for a
                // failing call.
                _inProgress = false;
                _changed.notify_all();
                throw SaveFileError("cannot write '" + filePath + "': Read-only file system");
            }
        }
        // Sleeping without the lock lets other threads query and wait while a slow write is under
        // way; the copied delay keeps SetDelay from racing with it.
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        std::lock_guard lock(_lock);
        _writes.push_back(bytes);
        _content = bytes;
        _inProgress = false;
        _changed.notify_all();
    }

    std::vector<uint8_t> ReadBytes(const std::string& filePath) override {
        std::lock_guard lock(_lock);
        if (_failReads) throw SaveFileError("cannot open '" + filePath + "': Permission denied");
        return _content;
    }

    void FailWrites(int n) {
        std::lock_guard lock(_lock);
        _failuresLeft = n;
    }
    void FailReads() {
        std::lock_guard lock(_lock);
        _failReads = true;
    }
    void SetDelay(std::chrono::milliseconds delay) {
        std::lock_guard lock(_lock);
        _delay = delay;
    }

    // Waits up to `timeout` until at least `n` writes have completed.
    bool WaitForWrites(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(_lock);
        // n is a total since construction, so a count reached earlier returns at once; false means
        // the timeout passed first.
        return _changed.wait_for(lock, timeout, [&] { return _writes.size() >= n; });
    }
    bool WaitForAttempts(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(_lock);
        return _changed.wait_for(lock, timeout, [&] { return _attempts >= n; });
    }
    bool WaitUntilWriting(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(_lock);
        return _changed.wait_for(lock, timeout, [&] { return _inProgress; });
    }

    size_t Writes() const {
        std::lock_guard lock(_lock);
        return _writes.size();
    }
    int Attempts() const {
        std::lock_guard lock(_lock);
        return _attempts;
    }
    bool InProgress() const {
        std::lock_guard lock(_lock);
        return _inProgress;
    }
    std::vector<uint8_t> LastWrite() const {
        std::lock_guard lock(_lock);
        return _writes.empty() ? std::vector<uint8_t>{} : _writes.back();
    }
    std::vector<std::vector<uint8_t>> AllWrites() const {
        std::lock_guard lock(_lock);
        return _writes;
    }

private:
    mutable std::mutex _lock;
    std::condition_variable _changed;
    std::vector<uint8_t> _content;
    std::vector<std::vector<uint8_t>> _writes;
    std::chrono::milliseconds _delay{0};
    int _failuresLeft = 0;
    int _attempts = 0;
    bool _inProgress = false;
    bool _failReads = false;
};

}  // namespace haul::framework::test
