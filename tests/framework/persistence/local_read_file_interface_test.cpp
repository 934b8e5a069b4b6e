/*
 * Checks that writing a save file replaces it whole, so that a failure or a power cut leaves the
 * old content or the new, and that reading tells a missing file from something that is no file.
 * One group of tests runs on CrashFileSystem, which numbers its operations: FullWrite records the
 * steps of an undisturbed write, and the tests then break the write at each of those indices. The
 * other group uses real files in a temporary directory for what the model does not cover, such as
 * links, permissions, FIFOs and leftover temporaries.
 */
#include "framework/persistence/local_read_file_interface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "tests/framework/persistence/crash_file_system.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::framework {
namespace {

using test::CrashFileSystem;
using Op = CrashFileSystem::Op;

const std::string kPath = "/saves/save.bin";
const std::string kOld = "old content of the save file";
const std::string kNew = "the new content, longer than the old one, replacing it whole";

std::vector<uint8_t> ToBytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Runs one write to the end; returns the operations it took.
std::vector<Op> FullWrite() {
    // A new file system starts counting at 0 and PutDurable is not counted, so the list holds just
    // the steps of WriteBytes, and an index into it is also the number to pass to FailAt or
    // CutPowerAt.
    auto fs = std::make_shared<CrashFileSystem>();
    fs->PutDurable(kPath, kOld);
    LocalReadFileInterface(fs).WriteBytes(kPath, ToBytes(kNew));
    return fs->Ops();
}

// The order carries the guarantee. Were the rename to come before the sync, a journal that kept
// the new name would point it at content that had not reached the disk, and the file would be
// empty after a reboot. The directory sync comes last because until then the rename itself may be
// lost.
TEST(LocalReadFileInterfaceTest, WriteGoesThroughASyncedTemporaryFileRenamedOverTheTarget) {
    EXPECT_EQ((std::vector<Op>{Op::Create, Op::Write, Op::Flush, Op::Sync, Op::Close, Op::Rename,
                               Op::SyncDirectory}),
              FullWrite());
}

TEST(LocalReadFileInterfaceTest, APowerCutAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    const size_t steps = FullWrite().size();
    for (bool journalKeptNames : {false, true}) {
        for (bool fileExisted : {true, false}) {
            // The range includes steps itself: with seven operations, cuts 0 to 6 interrupt the
            // write, while 7 is not reached and shows that a finished write survives the loss of
            // power.
            for (size_t cut = 0; cut <= steps; ++cut) {
                SCOPED_TRACE((cut < steps ? std::string("power cut before ") +
                                                CrashFileSystem::OpName(FullWrite()[cut])
                                          : std::string("power cut after the write")) +
                             (journalKeptNames ? ", names journaled" : ", nothing unsynced kept") +
                             (fileExisted ? "" : ", no old file"));
                auto fs = std::make_shared<CrashFileSystem>();
                if (fileExisted) fs->PutDurable(kPath, kOld);
                fs->CutPowerAt(static_cast<int>(cut));
                try {
                    LocalReadFileInterface(fs).WriteBytes(kPath, ToBytes(kNew));
                    // Getting here with a smaller cut would mean that the write swallowed the
                    // power cut and reported success.
                    EXPECT_EQ(steps, cut);
                } catch (const CrashFileSystem::PowerCut&) {
                    EXPECT_LT(cut, steps);
                }
                // The flag decides the outcome of a cut between the rename and the directory sync
                // (cut 6): without journaled names the rename is undone and the old content is
                // back, with them the new content is there.
                fs->Reboot(journalKeptNames);
                const std::optional<std::string> content = fs->Visible(kPath);
                if (cut == steps) {
                    EXPECT_EQ(kNew, content);
                } else if (fileExisted) {
                    ASSERT_TRUE(content.has_value());
                    EXPECT_TRUE(*content == kOld || *content == kNew) << "torn file: '" << *content << "'";
                } else {
                    // Without an old file, having none is a valid result too. The message may
                    // dereference content, as it is built only when the check fails, and then
                    // there is content.
                    EXPECT_TRUE(!content || *content == kNew) << "torn file: '" << *content << "'";
                }
            }
        }
    }
}

TEST(LocalReadFileInterfaceTest, AFailingStepThrowsAndLeavesTheOldFileAndNoTemporary) {
    const std::vector<Op> steps = FullWrite();
    for (size_t fail = 0; fail < steps.size(); ++fail) {
        for (bool diskFull : {false, true}) {
            // Write is the one operation that acts on a full disk. At any other step FillDiskAt
            // would change nothing, and the write would succeed.
            if (diskFull && steps[fail] != Op::Write) continue;
            SCOPED_TRACE(std::string(diskFull ? "disk full at " : "failure at ") +
                         CrashFileSystem::OpName(steps[fail]));
            auto fs = std::make_shared<CrashFileSystem>();
            fs->PutDurable(kPath, kOld);
            // Just the operation with this number fails. Those that follow it work again, so
            // cleaning up after the error is possible and is expected below.
            diskFull ? fs->FillDiskAt(static_cast<int>(fail)) : fs->FailAt(static_cast<int>(fail));
            try {
                LocalReadFileInterface(fs).WriteBytes(kPath, ToBytes(kNew));
                ADD_FAILURE() << "the write reported success";
            } catch (const SaveFileError& e) {
                // A failed directory sync names the directory and not the file, so the check looks
                // for the part that all the messages share.
                EXPECT_NE(std::string::npos, std::string(e.what()).find("/saves")) << e.what();
            }
            // Only the directory sync comes after the rename: then the new content is already in place.
            EXPECT_EQ(steps[fail] == Op::SyncDirectory ? kNew : kOld, fs->Visible(kPath));
            EXPECT_EQ(std::vector<std::string>{kPath}, fs->Names());
        }
    }
}

TEST(LocalReadFileInterfaceTest, TheCrashModelCatchesAnInPlaceRewrite) {
    // The fault-injecting file system is only worth something if it tells a torn write apart: rewriting the
    // file in place, without a temporary, loses the old content when the power goes before the sync.
    auto fs = std::make_shared<CrashFileSystem>();
    fs->PutDurable(kPath, kOld);
    // Opening is operation 0, the write 1, the flush 2 and the sync 3, so the power goes when the
    // new bytes are in the page cache but not yet on the disk.
    fs->CutPowerAt(3);
    try {
        auto file = fs->OpenExisting(kPath);
        file->Write(ToBytes(kNew));
        file->Flush();
        file->Sync();
    } catch (const CrashFileSystem::PowerCut&) {
    }
    // Names must be kept here: opening the file emptied it through a new inode, and dropping the
    // journal would bring the old inode and its content back.
    fs->Reboot(true);
    EXPECT_EQ(std::string(), fs->Visible(kPath));
}

// A missing file is no error for the reader. An empty file gives the same empty result, so a
// caller that must tell the two apart has to ask whether the file exists.
TEST(LocalReadFileInterfaceTest, ReadingAMissingFileGivesNoBytes) {
    auto fs = std::make_shared<CrashFileSystem>();
    EXPECT_TRUE(LocalReadFileInterface(fs).ReadBytes(kPath).empty());
    haul::test::TempDir dir;
    EXPECT_TRUE(LocalReadFileInterface().ReadBytes((dir / "none.bin").string()).empty());
}

TEST(LocalReadFileInterfaceTest, RealFilesAreReplacedWholeAndLeaveNoTemporary) {
    haul::test::TempDir dir;
    const std::string path = (dir / "save.bin").string();
    LocalReadFileInterface file;
    file.WriteBytes(path, ToBytes(kNew));
    EXPECT_EQ(ToBytes(kNew), file.ReadBytes(path));
    // Shorter content shows that nothing of the longer file stays behind its end.
    file.WriteBytes(path, ToBytes("short"));
    EXPECT_EQ(ToBytes("short"), file.ReadBytes(path));
    // Writing no bytes leaves an empty file in place and does not remove it.
    file.WriteBytes(path, {});
    EXPECT_TRUE(file.ReadBytes(path).empty());
    EXPECT_TRUE(std::filesystem::exists(path));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<std::string>{"save.bin"}, names);
}

TEST(LocalReadFileInterfaceTest, RealFileErrorsNameTheFile) {
    haul::test::TempDir dir;
    LocalReadFileInterface file;

    const std::string missingDir = (dir / "no-such-dir" / "save.bin").string();
    try {
        file.WriteBytes(missingDir, ToBytes("x"));
        ADD_FAILURE() << "wrote into a missing directory";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("no-such-dir")) << e.what();
    }

    const std::string directory = (dir / "a-directory").string();
    std::filesystem::create_directory(directory);
    // Unlike a missing file, a directory at the path must throw and not pass for an empty save.
    try {
        file.ReadBytes(directory);
        ADD_FAILURE() << "read a directory as a file";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("a-directory")) << e.what();
    }
}

TEST(LocalReadFileInterfaceTest, WhatIsNoFileInPlaceOfTheSaveFileIsRefusedAndLeftAsItIs) {
    using haul::test::SpecialFile;
    for (SpecialFile kind :
         {SpecialFile::Fifo, SpecialFile::DeviceLink, SpecialFile::LinkLoop, SpecialFile::Directory}) {
        SCOPED_TRACE(haul::test::SpecialFileName(kind));
        haul::test::TempDir dir;
        const auto path = dir / "save.bin";
        haul::test::PlantSpecialFile(path, kind);
        try {
            LocalReadFileInterface().ReadBytes(path.string());  // a FIFO opened to read would block here
            ADD_FAILURE() << "read";
        } catch (const SaveFileError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(path.string())) << e.what();
        }
        // Never written through a link to a device: replacing the device itself is what that would do.
        if (kind == SpecialFile::DeviceLink || kind == SpecialFile::LinkLoop) continue;
        // A rename would replace a FIFO without complaint, so the refusal has to come from a look
        // at what is there. The in-place route is tried on its own, because it does not go through
        // a rename.
        EXPECT_THROW(LocalReadFileInterface().WriteBytes(path.string(), ToBytes(kNew)), SaveFileError);
        EXPECT_THROW(PosixFileSystemOps().OpenExisting(path.string()), SaveFileError) << "rewritten in place";
        EXPECT_EQ(std::filesystem::status(path).type(), kind == SpecialFile::Fifo
                                                            ? std::filesystem::file_type::fifo
                                                            : std::filesystem::file_type::directory);
    }
}

TEST(LocalReadFileInterfaceTest, AFailedRenameOnARealDiskLeavesNoTemporary) {
    haul::test::TempDir dir;
    const auto target = dir / "save.bin";
    std::filesystem::create_directory(target);  // a directory where the file should go: rename must fail
    // The file inside shows later that the directory was left with its content.
    haul::test::WriteFile(target / "keep", "x");
    EXPECT_THROW(LocalReadFileInterface().WriteBytes(target.string(), ToBytes(kNew)), SaveFileError);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<std::string>{"save.bin"}, names);
    EXPECT_EQ("x", haul::test::ReadFile(target / "keep"));
}

// When the temporary cannot be created for lack of permission, the write falls back to emptying
// and rewriting the existing file. That gives up the protection against a power cut, hence the
// warning. With no file to rewrite, the caller gets the error of the refused creation and not the
// one about the missing file.
TEST(LocalReadFileInterfaceTest, ADirectoryThatRefusesNewFilesGetsTheFileRewrittenInPlaceAndSaysSo) {
    engine::Log engineLog;
    engineLog.SetStderrEnabled(false);
    engine::LogCapture log(engineLog);
    struct Case {
        const char* name;
        bool fileExisted;
    };
    for (const Case c : {Case{"the file is there", true}, Case{"no file to rewrite", false}}) {
        SCOPED_TRACE(c.name);
        auto fs = std::make_shared<CrashFileSystem>();
        if (c.fileExisted) fs->PutDurable(kPath, kOld);
        fs->RefuseNewFiles(true);
        LocalReadFileInterface file(fs, &engineLog);
        try {
            file.WriteBytes(kPath, ToBytes(kNew));
            // A second write through the same object takes the fallback again but must not add a
            // second warning.
            file.WriteBytes(kPath, ToBytes(kNew + "!"));
            EXPECT_TRUE(c.fileExisted) << "wrote a file that the directory refused";
            EXPECT_EQ(kNew + "!", fs->Visible(kPath));
            EXPECT_EQ(std::vector<std::string>{kPath}, fs->Names()) << "no temporary";
        } catch (const SaveFileError& e) {
            EXPECT_FALSE(c.fileExisted) << e.what();
            EXPECT_NE(std::string(e.what()).find("Permission denied"), std::string::npos) << e.what();
        }
        // Clearing first means that the count covers what DeliverPosted hands over: the warning is
        // queued by the write and reaches the capture only here.
        log.Clear();
        engineLog.DeliverPosted();
        EXPECT_EQ(c.fileExisted ? 1u : 0u, log.Count(engine::LogLevel::Warning)) << "reported once";
        if (c.fileExisted) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not atomic"));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, kPath));
        }
    }
}

TEST(LocalReadFileInterfaceTest, ALinkedSavePathKeepsItsLinkAndTheTargetItsPermissions) {
    haul::test::TempDir dir;
    std::filesystem::create_directory(dir / "real");
    const auto target = dir / "real" / "target.bin";
    haul::test::WriteFile(target, kOld);
    // Access for the owner alone is usually narrower than what a new file gets, so a replacement
    // that did not take over the permissions would show.
    std::filesystem::permissions(target,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto link = dir / "save.bin";
    // The link is relative to its own directory. Renaming over the link's path would put a plain
    // file in its place, so the write has to find the target and replace that.
    std::filesystem::create_symlink("real/target.bin", link);

    LocalReadFileInterface file;
    file.WriteBytes(link.string(), ToBytes(kNew));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(kNew, haul::test::ReadFile(target));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ToBytes(kNew), file.ReadBytes(link.string()));

    // A link whose target is not there yet: the target is created, the link stays.
    const auto dangling = dir / "later.bin";
    std::filesystem::create_symlink("real/later-target.bin", dangling);
    file.WriteBytes(dangling.string(), ToBytes(kNew));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(kNew, haul::test::ReadFile(dir / "real" / "later-target.bin"));
}

TEST(LocalReadFileInterfaceTest, TemporariesAreAlwaysNewAndStaleOnesGoWhenTheFileIsOpened) {
    haul::test::TempDir dir;
    const std::string path = (dir / "save.bin").string();
    const auto elsewhere = dir / "elsewhere.txt";
    haul::test::WriteFile(elsewhere, "keep me");
    // A link planted at the name the next write's temporary gets: the write fails, nothing is redirected.
    const std::string used = LocalReadFileInterface::TemporaryPathFor(path);
    // The search starts just before ".tmp" and finds the dot in front of the counter. From
    // "save.bin.4242.7.tmp" it cuts "7.tmp"; the line below drops the ending, adds one and gets
    // "save.bin.4242.8.tmp".
    const std::string counter = used.substr(used.rfind('.', used.size() - 5) + 1);
    const std::string next = path + "." + std::to_string(::getpid()) + "." +
                             std::to_string(std::stoull(counter.substr(0, counter.size() - 4)) + 1) + ".tmp";
    std::filesystem::create_symlink(elsewhere, next);
    LocalReadFileInterface file;
    // Creating the temporary must fail on a name that exists, even if it is a link. Following the
    // link would write the save into elsewhere.txt.
    EXPECT_THROW(file.WriteBytes(path, ToBytes(kNew)), SaveFileError);
    EXPECT_EQ("keep me", haul::test::ReadFile(elsewhere));
    std::filesystem::remove(next);

    // What a crash left: a temporary of a process that is gone (no process has this id) goes when the file is
    // read; one of this process, which may be writing, and files that only look alike stay.
    const std::string stale = path + ".2147483646.3.tmp";
    // The high number keeps this name apart from those that the writes of this test get.
    const std::string live = path + "." + std::to_string(::getpid()) + ".999999.tmp";
    const std::string alike = path + ".backup.tmp";
    for (const std::string& name : {stale, live, alike})
        haul::test::WriteFile(name, "x");
    // The earlier write failed, so this one creates the file that the read then opens.
    file.WriteBytes(path, ToBytes(kNew));
    EXPECT_EQ(ToBytes(kNew), file.ReadBytes(path));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(alike));
}

}  // namespace
}  // namespace haul::framework
