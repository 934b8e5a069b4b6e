/*
 * Reads a file whole, and replaces one by writing a temporary file beside it and renaming that
 * over the target. The order matters: write, sync, close, rename, then sync the directory. Once
 * the temporary file exists, a failure up to the rename removes it and is reported through Fail.
 */
#include "platform/engine/file_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace haul::engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file gives an empty string, not nullopt: inserting no characters marks `out` as
    // failed, and only `in` is checked.
    if (in.bad()) return std::nullopt;
    return out.str();
}

namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
}

}  // namespace

bool AtomicWriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                     const AtomicWriteHook& hook) {
    auto step = [&](AtomicWriteStep s) { return !hook || hook(s); };
    std::filesystem::path dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::filesystem::path temp = path;
    temp += ".tmp";
    // Fail appends the text of a nonzero errno, so an older, unrelated error must not show up when
    // a hook refuses a step.
    errno = 0;

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp.string());
    const char* data = bytes.data();
    size_t left = bytes.size();
    bool ok = step(AtomicWriteStep::WriteTemp);
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked: if the first call takes 4 of 10, the next one
        // starts at offset 4 with 6 left.
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (!ok) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot write " + temp.string());
    }
    // The data must reach the disk before the rename, or a power cut could leave `path` naming
    // incomplete contents.
    if (!step(AtomicWriteStep::SyncTemp) || ::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, "cannot sync " + temp.string());
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return Fail(error, "cannot close " + temp.string());
    }
    if (!step(AtomicWriteStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace " + path.string());
    }
    // The new name is in place; a failing directory sync only weakens durability across a power cut.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        bool synced = step(AtomicWriteStep::SyncDirectory) && ::fsync(dfd) == 0;
        ::close(dfd);
        if (!synced) return Fail(error, "cannot sync directory " + dir.string());
    }
    return true;
}

}  // namespace haul::engine
