/*
 * Reads a whole file into a string in two stages: the name is looked at first, then the file is
 * opened and looked at again through its descriptor. ReadFileIfPresent follows links itself and
 * ReadFileInDirectory refuses them; both then go through CheckType, open with kOpenFlags and hand
 * the descriptor to ReadOpened, which owns it from there. ReadFileOfKind adds only the rule that a
 * missing file is an error. Limits and wording come from the table in Info, and refusals leave
 * through Refuse as a FileError.
 */
#include "platform/engine/files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace haul::engine {
namespace {

constexpr uint64_t kKiB = 1024, kMiB = 1024 * kKiB;

struct KindInfo {
    const char* name;
    const char* article;  // "a", "an"
    uint64_t limit;
};

const KindInfo& Info(FileKind kind) {
    // Far above anything the game's own files need (its largest scene is 40 KiB, its largest sound 90 KiB,
    // a font under 1 MiB), far below what would hurt to hold in memory.
    static const KindInfo kinds[] = {
        {"player prefs file", "a", 1 * kMiB},
        {"save file", "a", 64 * kMiB},
        {"build settings file", "a", 1 * kMiB},
        {"scene", "a", 16 * kMiB},
        {"prefab", "a", 16 * kMiB},
        {"asset", "an", 4 * kMiB},
        {"input script", "an", 32 * kMiB},
        {"sound", "a", 32 * kMiB},
        {"image", "an", 32 * kMiB},
        {"font", "a", 32 * kMiB},
    };
    // The enum value is the row number, so the rows must stay in the order FileKind declares them,
    // and a new kind needs its row at the same position.
    return kinds[static_cast<size_t>(kind)];
}

[[noreturn]] void Refuse(const std::filesystem::path& file, FileProblem problem, const std::string& reason,
                         uint64_t limit = 0) {
    throw FileError(file, problem, reason, limit);
}

// A refusal for what a failed lstat/open said; nullopt for "not there".
[[noreturn]] void RefuseErrno(const std::filesystem::path& file, int error) {
    // No case needs a break because Refuse always throws. ENOTDIR counts as missing too: for a/b/c
    // where a/b is a plain file, nothing can exist at that name.
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            Refuse(file, FileProblem::Missing, "does not exist");
        case ENAMETOOLONG:
            Refuse(file, FileProblem::NameTooLong, "has a name too long for the file system");
        case ELOOP:
            Refuse(
                file, FileProblem::TooManyLinks,
                "leads through more than " + std::to_string(kMaxLinksFollowed) + " symbolic links (a loop?)",
                kMaxLinksFollowed);
        default:
            Refuse(file, FileProblem::Unreadable, std::string("cannot be read: ") + std::strerror(error));
    }
}

void CheckType(const std::filesystem::path& file, const struct stat& info, FileKind kind) {
    if (!S_ISREG(info.st_mode)) Refuse(file, FileProblem::NotRegular, NotRegularReason(info.st_mode));
    const uint64_t limit = FileSizeLimit(kind);
    // A file of exactly the limit passes. A scene of 17 MiB is refused with "is 17 MiB, more than
    // the 16 MiB a scene may have".
    if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > limit)
        Refuse(file, FileProblem::TooLarge,
               "is " + SizeText(static_cast<uint64_t>(info.st_size)) + ", more than the " + SizeText(limit) +
                   " " + Info(kind).article + " " + Info(kind).name + " may have",
               limit);
}

// Reads an open regular file to its end, never past the kind's limit (a file may grow after it was looked at).
std::string ReadOpened(int fd, const std::filesystem::path& file, FileKind kind) {
    // Closes the descriptor on every way out, including the throws below, so callers must not
    // close it after handing it over.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) RefuseErrno(file, errno);
    // The name may have passed to another file between the first look and the open, so type and
    // size are checked again on the descriptor, which stays with one file.
    CheckType(file, info, kind);
    const uint64_t limit = FileSizeLimit(kind);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            RefuseErrno(file, errno);
        }
        if (n == 0) break;
        // Checked before the append, so the string never holds more than the limit.
        if (bytes.size() + static_cast<size_t>(n) > limit)
            Refuse(file, FileProblem::TooLarge,
                   "grew past the " + SizeText(limit) + " " + Info(kind).article + " " + Info(kind).name +
                       " may have while it was read",
                   limit);
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}

// For a name that changes after it was looked at: O_NONBLOCK keeps the open of a FIFO without a
// writer from waiting, O_NOFOLLOW fails with ELOOP when the last part of the path is now a link,
// and O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

}  // namespace

const char* FileKindName(FileKind kind) {
    return Info(kind).name;
}

uint64_t FileSizeLimit(FileKind kind) {
    return Info(kind).limit;
}

std::string SizeText(uint64_t bytes) {
    // A unit is used only when it divides evenly, so no size is rounded: 2048 is "2 KiB", 1536 is
    // "1536 bytes" and 1.5 MiB is "1536 KiB".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string NotRegularReason(unsigned mode) {
    const char* what = S_ISDIR(mode)    ? "a directory"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISLNK(mode)  ? "a symbolic link"
                                        : "not a file";
    return std::string("is ") + what + ", not a regular file";
}

std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& file, FileKind kind) {
    // The links are followed here, one lstat at a time, so that what the name leads to is looked at before
    // anything is opened: opening a FIFO or a device can block or act.
    std::filesystem::path at = file;
    struct stat info {};
    // hops counts the links already followed: eight are, and a ninth is refused. Links among the
    // directories of the path are resolved by lstat itself and are not counted.
    for (int hops = 0;; ++hops) {
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT && hops == 0) return std::nullopt;
            if (errno == ENOENT)
                Refuse(file, FileProblem::BrokenLink, "is a symbolic link to nothing (" + at.string() + ")");
            RefuseErrno(file, errno);
        }
        if (!S_ISLNK(info.st_mode)) break;
        if (hops == kMaxLinksFollowed) RefuseErrno(file, ELOOP);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
        if (n < 0) RefuseErrno(file, errno);
        // readlink cuts a long target off without an error, so a full buffer is taken as a name
        // that did not fit.
        if (static_cast<size_t>(n) >= sizeof target) RefuseErrno(file, ENAMETOOLONG);
        const std::filesystem::path next(std::string(target, static_cast<size_t>(n)));
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    CheckType(file, info, kind);
    const int fd = ::open(at.c_str(), kOpenFlags);
    if (fd < 0) {
        // Something else took the name since it was looked at.
        if (errno == ENOENT) Refuse(file, FileProblem::Missing, "vanished while it was opened");
        RefuseErrno(file, errno);
    }
    return ReadOpened(fd, file, kind);
}

std::string ReadFileOfKind(const std::filesystem::path& file, FileKind kind) {
    std::optional<std::string> bytes = ReadFileIfPresent(file, kind);
    if (!bytes) Refuse(file, FileProblem::Missing, "does not exist");
    return std::move(*bytes);
}

std::optional<std::string> ReadFileInDirectory(int directory, const std::string& name, FileKind kind,
                                               const std::filesystem::path& shownAs) {
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        RefuseErrno(shownAs, errno);
    }
    if (S_ISLNK(info.st_mode))
        Refuse(shownAs, FileProblem::Link, "is a symbolic link, which is not followed");
    CheckType(shownAs, info, kind);
    const int fd = ::openat(directory, name.c_str(), kOpenFlags);
    if (fd < 0) {
        // A file that vanished after the first look counts as absent here, while ReadFileIfPresent
        // refuses it as Missing.
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) Refuse(shownAs, FileProblem::Link, "is a symbolic link, which is not followed");
        RefuseErrno(shownAs, errno);
    }
    return ReadOpened(fd, shownAs, kind);
}

}  // namespace haul::engine
