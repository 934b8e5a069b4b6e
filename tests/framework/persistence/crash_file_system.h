#pragma once
// An in-memory file system that fails or loses power at a chosen operation. It keeps what a real one keeps
// apart: bytes handed to Write sit in the file's user-space buffer until Flush, flushed bytes sit in the page
// cache until Sync, and directory entries (creations, renames) are durable only after SyncDirectory. Reboot()
// then throws away whatever was not durable, as a power cut would.

#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/persistence/file_interface.h"
#include "framework/persistence/file_system_ops.h"

namespace haul::framework::test {

class CrashFileSystem final : public IFileSystemOps {
public:
    enum class Op { Create, Write, Flush, Sync, Close, Rename, SyncDirectory, Open };
    struct PowerCut {};  // thrown at the crash point: nothing after it runs

    static const char* OpName(Op op) {
        static const char* const names[] = {"create", "write",  "flush",          "sync",
                                            "close",  "rename", "sync directory", "open"};
        return names[static_cast<int>(op)];
    }

    // At the n-th counted operation (0-based): fail it with SaveFileError, fail a write after half of its
    // bytes (a full disk), or cut the power before it runs.
    void FailAt(int n) { _failAt = n; }
    void FillDiskAt(int n) { _diskFullAt = n; }
    void CutPowerAt(int n) { _cutAt = n; }
    // A directory that refuses new files (as a read-only directory does) while existing files stay writable.
    void RefuseNewFiles(bool refuse) { _refuseNewFiles = refuse; }
    const std::vector<Op>& Ops() const { return _ops; }

    // After a power cut. With `journalKeptNames`, directory changes made before the cut reached the disk
    // (file systems may commit metadata ahead of data) while unsynced file content is still lost.
    void Reboot(bool journalKeptNames) {
        _powerCut = false;
        _cutAt = _failAt = _diskFullAt = -1;
        _ops.clear();
        if (!journalKeptNames) _names = _durableNames;
        _durableNames = _names;
        for (auto* table : {&_names, &_durableNames})
            for (auto& [name, inode] : *table)
                inode->cached = inode->durable;
    }

    // A file that is already on the disk.
    void PutDurable(const std::string& path, const std::string& content) {
        auto inode = std::make_shared<Inode>(Inode{content, content});
        _names[path] = inode;
        _durableNames[path] = inode;
    }

    std::optional<std::string> Visible(const std::string& path) const {
        auto found = _names.find(path);
        if (found == _names.end()) return std::nullopt;
        return found->second->cached;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, inode] : _names)
            names.push_back(name);
        return names;
    }

    std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) override {
        auto content = Visible(path);
        if (!content) return std::nullopt;
        return std::vector<uint8_t>(content->begin(), content->end());
    }

    std::unique_ptr<IWritableFile> Create(const std::string& path, const std::string&) override {
        Step(Op::Create, path);
        if (_refuseNewFiles) throw SaveFileError("cannot create '" + path + "': Permission denied", EACCES);
        if (_names.count(path)) throw SaveFileError("cannot create '" + path + "': File exists", EEXIST);
        auto inode = std::make_shared<Inode>();
        _names[path] = inode;
        return std::make_unique<File>(*this, inode, path);
    }

    std::unique_ptr<IWritableFile> OpenExisting(const std::string& path) override {
        Step(Op::Open, path);
        auto found = _names.find(path);
        if (found == _names.end()) throw SaveFileError("cannot open '" + path + "': No such file", ENOENT);
        // Emptying is a change of the file's metadata: like a new name, it reaches the disk with the journal.
        auto inode = std::make_shared<Inode>();
        found->second = inode;
        return std::make_unique<File>(*this, inode, path);
    }

    void Rename(const std::string& from, const std::string& to) override {
        Step(Op::Rename, from);
        auto found = _names.find(from);
        if (found == _names.end()) throw SaveFileError("no file '" + from + "'");
        _names[to] = found->second;
        _names.erase(from);
    }

    void SyncDirectory(const std::string& directory) override {
        Step(Op::SyncDirectory, directory);
        _durableNames = _names;
    }

    void Remove(const std::string& path) noexcept override {
        if (!_powerCut) _names.erase(path);
    }

private:
    struct Inode {
        std::string cached;   // what readers see
        std::string durable;  // what survives a power cut
    };

    class File final : public IWritableFile {
    public:
        File(CrashFileSystem& fs, std::shared_ptr<Inode> inode, std::string path)
            : _fs(fs), _inode(std::move(inode)), _path(std::move(path)) {}

        void Write(std::span<const uint8_t> bytes) override {
            const bool diskFull = _fs.Step(Op::Write, _path);
            const size_t accepted = diskFull ? bytes.size() / 2 : bytes.size();
            _buffer.append(reinterpret_cast<const char*>(bytes.data()), accepted);
            if (diskFull) throw SaveFileError("cannot write '" + _path + "': No space left on device");
        }
        void Flush() override {
            _fs.Step(Op::Flush, _path);
            _inode->cached += _buffer;
            _buffer.clear();
        }
        void Sync() override {
            _fs.Step(Op::Sync, _path);
            _inode->durable = _inode->cached;  // the unflushed buffer is not the kernel's to sync
        }
        void Close() override {
            _fs.Step(Op::Close, _path);
            _inode->cached += _buffer;
            _buffer.clear();
        }

    private:
        CrashFileSystem& _fs;
        std::shared_ptr<Inode> _inode;
        std::string _path;
        std::string _buffer;
    };

    // Returns true when this operation should run out of disk space.
    bool Step(Op op, const std::string& path) {
        if (_powerCut) throw PowerCut{};
        const int n = static_cast<int>(_ops.size());
        _ops.push_back(op);
        if (n == _cutAt) {
            _powerCut = true;
            throw PowerCut{};
        }
        if (n == _failAt)
            throw SaveFileError(std::string("cannot ") + OpName(op) + " '" + path + "': I/O error");
        return n == _diskFullAt;
    }

    std::map<std::string, std::shared_ptr<Inode>> _names;
    std::map<std::string, std::shared_ptr<Inode>> _durableNames;
    std::vector<Op> _ops;
    int _failAt = -1, _diskFullAt = -1, _cutAt = -1;
    bool _powerCut = false;
    bool _refuseNewFiles = false;
};

}  // namespace haul::framework::test
