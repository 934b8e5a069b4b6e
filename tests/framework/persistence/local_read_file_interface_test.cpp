#include "framework/persistence/local_read_file_interface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/framework/persistence/crash_file_system.h"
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
    auto fs = std::make_shared<CrashFileSystem>();
    fs->PutDurable(kPath, kOld);
    LocalReadFileInterface(fs).WriteBytes(kPath, ToBytes(kNew));
    return fs->Ops();
}

TEST(LocalReadFileInterfaceTest, WriteGoesThroughASyncedTemporaryFileRenamedOverTheTarget) {
    EXPECT_EQ((std::vector<Op>{Op::Create, Op::Write, Op::Flush, Op::Sync, Op::Close, Op::Rename,
                               Op::SyncDirectory}),
              FullWrite());
}

TEST(LocalReadFileInterfaceTest, APowerCutAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    const size_t steps = FullWrite().size();
    for (bool journalKeptNames : {false, true}) {
        for (bool fileExisted : {true, false}) {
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
                    EXPECT_EQ(steps, cut);
                } catch (const CrashFileSystem::PowerCut&) {
                    EXPECT_LT(cut, steps);
                }
                fs->Reboot(journalKeptNames);
                const std::optional<std::string> content = fs->Visible(kPath);
                if (cut == steps) {
                    EXPECT_EQ(kNew, content);
                } else if (fileExisted) {
                    ASSERT_TRUE(content.has_value());
                    EXPECT_TRUE(*content == kOld || *content == kNew) << "torn file: '" << *content << "'";
                } else {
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
            if (diskFull && steps[fail] != Op::Write) continue;
            SCOPED_TRACE(std::string(diskFull ? "disk full at " : "failure at ") +
                         CrashFileSystem::OpName(steps[fail]));
            auto fs = std::make_shared<CrashFileSystem>();
            fs->PutDurable(kPath, kOld);
            diskFull ? fs->FillDiskAt(static_cast<int>(fail)) : fs->FailAt(static_cast<int>(fail));
            try {
                LocalReadFileInterface(fs).WriteBytes(kPath, ToBytes(kNew));
                ADD_FAILURE() << "the write reported success";
            } catch (const SaveFileError& e) {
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
    fs->CutPowerAt(3);
    try {
        auto file = fs->Create(kPath);
        file->Write(ToBytes(kNew));
        file->Flush();
        file->Sync();
    } catch (const CrashFileSystem::PowerCut&) {
    }
    fs->Reboot(true);
    EXPECT_EQ(std::string(), fs->Visible(kPath));
}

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
    file.WriteBytes(path, ToBytes("short"));
    EXPECT_EQ(ToBytes("short"), file.ReadBytes(path));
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
    try {
        file.ReadBytes(directory);
        ADD_FAILURE() << "read a directory as a file";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("a-directory")) << e.what();
    }
}

TEST(LocalReadFileInterfaceTest, AFailedRenameOnARealDiskLeavesNoTemporary) {
    haul::test::TempDir dir;
    const auto target = dir / "save.bin";
    std::filesystem::create_directory(target);  // a directory where the file should go: rename must fail
    haul::test::WriteFile(target / "keep", "x");
    EXPECT_THROW(LocalReadFileInterface().WriteBytes(target.string(), ToBytes(kNew)), SaveFileError);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<std::string>{"save.bin"}, names);
    EXPECT_EQ("x", haul::test::ReadFile(target / "keep"));
}

TEST(LocalReadFileInterfaceTest, AWriteRefusedByTheDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    haul::test::TempDir dir;
    const std::string locked = (dir / "locked").string();
    std::filesystem::create_directory(locked);
    const std::string path = locked + "/save.bin";
    LocalReadFileInterface file;
    file.WriteBytes(path, ToBytes(kOld));
    ::chmod(locked.c_str(), 0500);
    EXPECT_THROW(file.WriteBytes(path, ToBytes(kNew)), SaveFileError);
    EXPECT_EQ(ToBytes(kOld), file.ReadBytes(path));
    ::chmod(locked.c_str(), 0700);
}

}  // namespace
}  // namespace haul::framework
