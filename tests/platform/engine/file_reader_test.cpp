/*
 * Plants files that a reader has to refuse, such as FIFOs, device links, link loops and oversized
 * files, and checks that the refusal carries the right problem and text. Reads that might block go
 * through Guarded, which runs them on another thread and hands their result or exception back.
 * LinkChain builds chains on both sides of the limit of eight links. ReadFileOfKind follows links
 * up to that limit, while ReadFileInDirectory, which works from an open directory, refuses a link
 * outright.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "platform/engine/files/file_reader.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::FileError;
using engine::FileKind;
using engine::FileProblem;

// Runs `read`, failing the test when it has not returned within ten seconds: a reader blocked on a FIFO is
// then let go by opening the FIFO's other end, so that the test ends either way.
template <class Read>
auto Guarded(const std::filesystem::path& fifo, Read read) {
    // The async policy forces a thread of its own. A deferred call would run inside get() instead,
    // and wait_for could not report a timeout for it.
    auto outcome = std::async(std::launch::async, read);
    if (outcome.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on " << fifo;
        // With O_NONBLOCK this open fails instead of blocking when nobody is reading the FIFO.
        // Opening the write end and closing it again gives a blocked reader its end of file.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // get() rethrows what `read` threw, so the callers' catch blocks see the FileError as if there
    // were no thread in between.
    return outcome.get();
}

// Makes a chain of `links` links ending at `target`; returns its first link.
std::filesystem::path LinkChain(const TempDir& dir, int links, const std::filesystem::path& target) {
    // Built from the far end: for 3 links, link3 points at the target, link2 at link3 and link1 at
    // link2, and link1 is returned. The links hold bare file names, which resolve in the link's
    // own folder, so the target has to lie directly in `dir`. With 0 links the target itself comes
    // back.
    std::filesystem::path next = target;
    for (int i = links; i >= 1; --i) {
        const std::filesystem::path link = dir / ("link" + std::to_string(i));
        std::filesystem::create_symlink(next.filename(), link);
        next = link;
    }
    return next;
}

TEST(FileReaderTest, OnlyARegularFileWithinItsKindsLimitIsReadAndEveryRefusalIsNamed) {
    const uint64_t limit = engine::FileSizeLimit(FileKind::Prefs);
    // A row plants its file in a fresh directory and returns the path to read. `limit` is the
    // number the refusal must report: 0 where no limit was passed, 8 for links, and the byte limit
    // for size.
    const struct Case {
        const char* name;
        std::function<std::filesystem::path(const TempDir&)> plant;
        FileProblem problem;
        const char* reason;
        uint64_t limit;
    } cases[] = {
        {"a FIFO",
         [](const TempDir& d) {
             PlantSpecialFile(d / "f.json", SpecialFile::Fifo);
             return d / "f.json";
         },
         FileProblem::NotRegular, "is a FIFO, not a regular file", 0},
        {"a link to /dev/zero",
         [](const TempDir& d) {
             PlantSpecialFile(d / "f.json", SpecialFile::DeviceLink);
             return d / "f.json";
         },
         FileProblem::NotRegular, "is a character device, not a regular file", 0},
        {"a link to itself",
         [](const TempDir& d) {
             PlantSpecialFile(d / "f.json", SpecialFile::LinkLoop);
             return d / "f.json";
         },
         FileProblem::TooManyLinks, "more than 8 symbolic links", 8},
        {"a directory",
         [](const TempDir& d) {
             PlantSpecialFile(d / "f.json", SpecialFile::Directory);
             return d / "f.json";
         },
         FileProblem::NotRegular, "is a directory, not a regular file", 0},
        {"a name of 300 characters", [](const TempDir& d) { return d / OverlongName(); },
         FileProblem::NameTooLong, "name too long", 0},
        {"a folder of 300 characters on the way",
         [](const TempDir& d) { return d / OverlongName() / "f.json"; }, FileProblem::NameTooLong,
         "name too long", 0},
        {"nothing", [](const TempDir& d) { return d / "none.json"; }, FileProblem::Missing, "does not exist",
         0},
        {"a link to nothing",
         [](const TempDir& d) {
             std::filesystem::create_symlink("none.json", d / "f.json");
             return d / "f.json";
         },
         FileProblem::BrokenLink, "symbolic link to nothing", 0},
        {"nine links to a file",
         [](const TempDir& d) {
             WriteFile(d / "f.json", "{}");
             return LinkChain(d, 9, d / "f.json");
         },
         FileProblem::TooManyLinks, "more than 8 symbolic links", 8},
        {"one byte over the limit",
         [&](const TempDir& d) {
             WriteFile(d / "f.json", "");
             // Growing the file sets its size without the test writing a megabyte. One byte past
             // the limit is the smallest size that has to be refused.
             std::filesystem::resize_file(d / "f.json", limit + 1);
             return d / "f.json";
         },
         FileProblem::TooLarge, "more than the 1 MiB a player prefs file may have", limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path file = c.plant(dir);
        try {
            // Getting past this call means the file was accepted, which the next line records as a
            // failure; the loop still goes on to the other rows.
            Guarded(file, [&] { return engine::ReadFileOfKind(file, FileKind::Prefs); });
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Problem(), c.problem);
            EXPECT_EQ(e.Limit(), c.limit);
            EXPECT_EQ(e.File(), file.string());
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
    }
}

TEST(FileReaderTest, ReadsAFileUpToItsLimitThroughAtMostEightLinks) {
    TempDir dir;
    // Both boundaries are met at once: a file of exactly the limit in bytes, reached through
    // exactly eight links.
    WriteFile(dir / "f.json", std::string(engine::FileSizeLimit(FileKind::Prefs), 'x'));
    EXPECT_EQ(engine::ReadFileOfKind(LinkChain(dir, 8, dir / "f.json"), FileKind::Prefs).size(),
              engine::FileSizeLimit(FileKind::Prefs));
    // A missing file is an empty optional here, where ReadFileOfKind throws FileProblem::Missing.
    EXPECT_EQ(engine::ReadFileIfPresent(dir / "none.json", FileKind::Scene), std::nullopt);
}

TEST(FileReaderTest, AFileOfAHeldDirectoryIsNeverReadThroughALink) {
    TempDir dir;
    WriteFile(dir / "real.json", "{}");
    // The link leads to a readable file in the same directory, so its refusal below can come from
    // the link alone and not from its target.
    std::filesystem::create_symlink("real.json", dir / "link.json");
    PlantSpecialFile(dir / "fifo.json", SpecialFile::Fifo);
    const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto read = [&](const char* name) {
        return Guarded(dir / name,
                       [&] { return engine::ReadFileInDirectory(fd, name, FileKind::Prefs, dir / name); });
    };
    EXPECT_EQ(read("real.json"), "{}");
    EXPECT_EQ(read("none.json"), std::nullopt);
    const struct {
        const char* name;
        FileProblem problem;
    } refused[] = {{"link.json", FileProblem::Link}, {"fifo.json", FileProblem::NotRegular}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        try {
            read(r.name);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Problem(), r.problem);
            EXPECT_NE(std::string(e.what()).find(r.name), std::string::npos) << e.what();
        }
    }
    ::close(fd);
}

}  // namespace
}  // namespace haul::test
