/*
 * Runs a SavableAPI over a file and checks what reaches that file, when and how often. Most tests
 * build the store over a RecordingFile and wait on its counters, while those that need a real path
 * use a temporary directory with LocalReadFileInterface. An accepted change raises SavedTimes, a
 * later pass of the worker writes the tables as one image, and the tests parse that image with
 * SaveFormat to compare it. Since the worker runs on its own schedule, a test waits with a
 * deadline for what must happen and sleeps for kQuietPeriod before asserting that nothing did.
 */
#include "framework/persistence/savable_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "framework/persistence/local_read_file_interface.h"
#include "framework/persistence/save_format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/files/background_job.h"
#include "tests/framework/persistence/recording_file.h"
#include "tests/framework/persistence/table_builder.h"
#include "tests/support/temp_dir.h"

namespace haul::framework {
namespace {

using namespace std::chrono_literals;
using test::RecordingFile;
using test::TableBuilder;

// Longer than two passes of the worker.
constexpr auto kQuietPeriod = 250ms;

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    auto bytes = LocalReadFileInterface().ReadBytes(path.string());
    return bytes;
}

// Polls every 5 ms and returns false on timeout, so callers have to assert the result. The
// condition is tested before the clock, so it gets one more look after the last sleep.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Stores keep a pointer to _target, so none may outlive the fixture. The tests hold them in locals
// of the test body, which end first.
class SavableAPITest : public ::testing::Test {
protected:
    SavableAPITest() { _target.SetStderrEnabled(false); }
    // The content is what the store loads while it is constructed; none gives an empty store.
    // Every call replaces _file, so delays and failures must be set after it, on the new file.
    std::unique_ptr<SavableAPI> MakeStore(std::vector<uint8_t> content = {}) {
        _file = std::make_shared<RecordingFile>(std::move(content));
        return std::make_unique<SavableAPI>(SavableContext{"/data/save.bin", &_target}, _file);
    }

    std::shared_ptr<RecordingFile> _file;
    engine::Log _target;  // what the stores report to
};

TEST_F(SavableAPITest, AStoreOverAMissingFileCreatesItOnlyAfterTheFirstChange) {
    haul::test::TempDir dir;
    const auto path = dir / "save.bin";
    SavableAPI store(SavableContext{path.string()}, std::make_shared<LocalReadFileInterface>());
    // A missing file loads as empty tables, whereas one that exists but cannot be read or parsed
    // makes the constructor throw.
    EXPECT_EQ(DataSource{}, store.DataSource());

    std::this_thread::sleep_for(kQuietPeriod);
    // The default is added to the table under id 5, which is why id 5 precedes id 1 in the image
    // expected below.
    EXPECT_EQ(42, store.GetInt(5, 42));  // appended, but a Get writes nothing
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_FALSE(std::filesystem::exists(path));

    store.SaveInt(1, 7);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(path); })) << "the file was never written";
    EXPECT_EQ(TableBuilder().Int(5, 42).Int(1, 7).Data, SaveFormat::Parse(FileBytes(path)));
    // 14 count bytes and two ints of 6 bytes each (value and id) make 26 bytes, padded to 256.
    EXPECT_EQ(256u, std::filesystem::file_size(path));
}

TEST_F(SavableAPITest, ManySavesBetweenTwoPassesLeadToOneWrite) {
    auto store = MakeStore();
    store->SaveInt(0, 0);
    // Waiting for the first write fixes where the worker is in its cycle; without it the saves
    // below could straddle a pass.
    ASSERT_TRUE(_file->WaitForWrites(1));
    // A pass has just run; the next one is about 100 ms away, far longer than these saves take.
    for (int i = 1; i <= 1000; ++i)
        store->SaveInt(static_cast<uint16_t>(i), i);
    ASSERT_TRUE(_file->WaitForWrites(2));
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(2u, _file->Writes());
    const DataSource written = SaveFormat::Parse(_file->LastWrite());
    // Ids 0 to 1000. Id 0 was already in the first write and appears again, since an image holds
    // the full tables and not just the changes.
    ASSERT_EQ(1001u, written.Ints.size());
    EXPECT_EQ(1000, written.Ints.back());
}

TEST_F(SavableAPITest, SavesAndDeletesCountAsChangesAndGetsDoNot) {
    auto store = MakeStore();
    EXPECT_EQ(0u, store->SavedTimes());
    EXPECT_EQ(42, store->GetInt(5, 42));
    EXPECT_EQ(0u, store->SavedTimes());
    std::this_thread::sleep_for(kQuietPeriod);
    // Attempts also counts writes that fail, so zero means that the worker did not even try.
    EXPECT_EQ(0, _file->Attempts());

    store->DeleteInt(9);  // absent, still a change
    EXPECT_EQ(1u, store->SavedTimes());
    ASSERT_TRUE(_file->WaitForWrites(1));
    // The delete changed no entry, but the write it caused carries the 42 that GetInt had added
    // without a write of its own.
    EXPECT_EQ(TableBuilder().Int(5, 42).Data, SaveFormat::Parse(_file->LastWrite()));

    store->SaveDouble(1, 2.0);
    store->SaveDouble(1, 3.0);
    store->DeleteDouble(1);
    // One delete of an absent id, two saves and one delete of a present id.
    EXPECT_EQ(4u, store->SavedTimes());
    EXPECT_EQ(-1.0, store->GetDouble(1, -1.0));
    EXPECT_EQ(4u, store->SavedTimes());
}

TEST_F(SavableAPITest, ValuesOfEveryTableSurviveAReload) {
    haul::test::TempDir dir;
    const SavableContext context{(dir / "save.bin").string()};
    auto file = std::make_shared<LocalReadFileInterface>();
    DataSource expected;
    {
        // This scope ends the first store and its worker before the second store opens the same
        // file.
        SavableAPI store(context, file);
        store.SaveInt(1, -5);
        store.SaveUInt(1, 4000000000u);
        store.SaveLong(1, INT64_MIN);
        store.SaveULong(1, UINT64_MAX);
        store.SaveFloat(1, 0.1f);
        store.SaveDouble(1, 0.1);
        store.SaveString(9, "h\xC3\xA9llo");
        // 20000 bytes is above 16383, so this length needs a three-byte prefix in the file.
        store.SaveString(3, std::string(20000, 'q'));
        // Saving an id again replaces its text in place, so the order of ids stays 9, 3.
        store.SaveString(9, "b\xC3\xA9");
        store.SaveInt(1, -6);
        expected = store.DataSource();
        // A pass may run in the middle of the saves and write an intermediate state, so the wait
        // is for the exact final image and not for any write.
        ASSERT_TRUE(
            WaitFor([&] { return FileBytes(context.SourceFilePath) == SaveFormat::Serialize(expected); }));
    }
    SavableAPI reloaded(context, file);
    EXPECT_EQ(expected, reloaded.DataSource());
    EXPECT_EQ(-6, reloaded.GetInt(1, 0));
    EXPECT_EQ(4000000000u, reloaded.GetUInt(1, 0));
    EXPECT_EQ(INT64_MIN, reloaded.GetLong(1, 0));
    EXPECT_EQ(UINT64_MAX, reloaded.GetULong(1, 0));
    EXPECT_EQ(static_cast<double>(0.1f), reloaded.GetFloat(1, 0));  // the 32-bit value widened
    // A value kept with double precision would be 0.1, about 1.5e-9 away, and would fail here.
    EXPECT_NEAR(0.100000001490116, reloaded.GetFloat(1, 0), 1e-15);
    EXPECT_EQ(0.1, reloaded.GetDouble(1, 0));
    EXPECT_EQ("b\xC3\xA9", reloaded.GetString(9, ""));
    EXPECT_EQ((std::vector<uint16_t>{9, 3}), reloaded.GetAllIdsOfString());
    // Loading is not a change; counting it would make every start rewrite the file.
    EXPECT_EQ(0u, reloaded.SavedTimes());
}

TEST_F(SavableAPITest, AFailingWriteIsRetriedEveryPassAndReportedOnce) {
    engine::LogCapture log(_target);
    auto store = MakeStore();
    _file->FailWrites(3);
    store->SaveInt(1, 1);
    ASSERT_TRUE(_file->WaitForAttempts(2));
    // By the second attempt the first failure has been dealt with, so the flag is up. After a
    // single attempt it might not be yet.
    EXPECT_TRUE(store->IsWriteFailing());
    ASSERT_TRUE(_file->WaitForWrites(1));
    // Three failures and the success that follows. The change stays pending until a write works,
    // without another Save.
    EXPECT_EQ(4, _file->Attempts());
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(4, _file->Attempts());  // written once it succeeded, not again
    EXPECT_FALSE(store->IsWriteFailing());
    // Must come before the log checks, because what the worker reports is held back until it is
    // delivered here.
    _target.DeliverPosted();  // the engine's frame loop does this
    EXPECT_EQ(1u, log.Count(engine::LogLevel::Error)) << "three failures, one report";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/data/save.bin"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "written again"));
    EXPECT_EQ(TableBuilder().Int(1, 1).Data, SaveFormat::Parse(_file->LastWrite()));
}

TEST_F(SavableAPITest, WithoutThreadsTheSamePassesRunInTheFrameLoop) {
    _file = std::make_shared<RecordingFile>();
    engine::FrameLoopJobs loop;
    // The loop is declared before the store, so it is still there when the store is destroyed.
    SavableAPI store(SavableContext{"/data/save.bin", &_target, &loop}, _file, engine::WorkMode::FrameLoop);
    store.SaveInt(1, 1);
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(0, _file->Attempts()) << "nothing runs between frames by itself";
    // The pass runs inside this call on the test's own thread, so the result can be checked at
    // once without waiting.
    loop.RunDue();
    ASSERT_EQ(1u, _file->Writes());
    store.SaveInt(1, 2);
    store.SaveInt(2, 3);
    // Follows the previous pass almost immediately, so the next one is not due and both saves stay
    // pending.
    loop.RunDue();
    EXPECT_EQ(1u, _file->Writes()) << "a pass at most every 100 ms";
    std::this_thread::sleep_for(SavableThread::kPassInterval + 20ms);
    loop.RunDue();
    ASSERT_EQ(2u, _file->Writes()) << "any number of changes between two passes: one write";
    EXPECT_EQ(TableBuilder().Int(1, 2).Int(2, 3).Data, SaveFormat::Parse(_file->LastWrite()));
    store.Dispose();
    store.SaveInt(1, 4);
    std::this_thread::sleep_for(SavableThread::kPassInterval + 20ms);
    loop.RunDue();
    EXPECT_EQ(2u, _file->Writes()) << "after Dispose nothing is written";
}

TEST_F(SavableAPITest, DisposingFromTwoThreadsAtOnceReturnsInBoth) {
    for (int round = 0; round < 20; ++round) {
        auto store = MakeStore();
        // A slower write gives the two Dispose calls a chance to meet one in progress, and the
        // repeated rounds vary the timing.
        _file->SetDelay(5ms);
        store->SaveInt(1, round);
        std::atomic<int> returned{0};
        std::thread a([&] {
            store->Dispose();
            ++returned;
        });
        std::thread b([&] {
            store->Dispose();
            ++returned;
        });
        // Waits on a counter because joining a stuck thread would hang the test as well. On
        // failure the threads are detached first, since destroying a joinable std::thread
        // terminates the process.
        if (!WaitFor([&] { return returned.load() == 2; })) {
            a.detach();
            b.detach();
            FAIL() << "a Dispose hangs";
        }
        a.join();
        b.join();
    }
}

TEST_F(SavableAPITest, ChangesAfterDisposeAreNeverWritten) {
    auto store = MakeStore();
    store->SaveInt(1, 1);
    // With the first change already written, exactly one attempt is known to precede Dispose, and
    // the count below can be exact.
    ASSERT_TRUE(_file->WaitForWrites(1));
    store->Dispose();
    store->SaveInt(1, 2);
    store->Dispose();  // twice is harmless
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(1, _file->Attempts());
    EXPECT_EQ(2, store->GetInt(1, 0));  // the store itself still answers
}

TEST_F(SavableAPITest, DestroyingTheStoreWaitsForTheWriteInProgress) {
    auto store = MakeStore();
    _file->SetDelay(300ms);
    store->SaveInt(1, 1);
    // Makes sure the reset falls inside the 300 ms write. Destroyed earlier, the store might have
    // had no write to wait for.
    ASSERT_TRUE(_file->WaitUntilWriting());
    store.reset();
    // Checked right after the reset: a destructor that returned early would leave the slow write
    // still running here.
    EXPECT_FALSE(_file->InProgress());
    EXPECT_EQ(1u, _file->Writes());
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(1, _file->Attempts());
}

TEST_F(SavableAPITest, AFileThatIsNotASaveImageFailsConstructionAndIsLeftAlone) {
    haul::test::TempDir dir;
    const auto path = dir / "save.bin";
    // Six empty tables, then one text announcing 5 bytes of which 2 are there.
    const std::vector<uint8_t> corrupt = test::Concat({test::Zeros(12), test::Bytes({1, 0, 5, 'a', 'b'})});
    LocalReadFileInterface().WriteBytes(path.string(), corrupt);
    try {
        SavableAPI store(SavableContext{path.string()}, std::make_shared<LocalReadFileInterface>());
        ADD_FAILURE() << "a corrupt file loaded";
    } catch (const SaveFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(std::string::npos, message.find(path.string())) << message;
        EXPECT_NE(std::string::npos, message.find("needs 5 bytes")) << message;
    }
    // A worker started in spite of the failure would get time here to replace the corrupt file
    // with an image of its own.
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(corrupt, FileBytes(path));
}

TEST_F(SavableAPITest, AFileThatCannotBeReadFailsConstructionAndNothingIsWritten) {
    auto file = std::make_shared<RecordingFile>();
    file->FailReads();
    try {
        SavableAPI store(SavableContext{"/data/save.bin"}, file);
        ADD_FAILURE() << "an unreadable file loaded";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("/data/save.bin")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Permission denied")) << e.what();
    }
    std::this_thread::sleep_for(kQuietPeriod);
    EXPECT_EQ(0, file->Attempts());

    haul::test::TempDir dir;
    // A directory exists but has no bytes to read, so it must count as unreadable and not as a
    // missing file.
    EXPECT_THROW(SavableAPI(SavableContext{dir.Path().string()}, std::make_shared<LocalReadFileInterface>()),
                 SaveFileError);
}

TEST_F(SavableAPITest, AFullTableRefusesANewIdAndSaysSo) {
    TableBuilder full;
    // Takes ids from 0 up to kMaxTableEntries - 1, which leaves 65535 as an id the table does not
    // hold yet.
    for (uint32_t id = 0; id < kMaxTableEntries; ++id) {
        full.Data.IntIds.push_back(static_cast<uint16_t>(id));
        full.Data.Ints.push_back(0);
    }
    // The arrays are filled directly, so the count has to be set by hand; Serialize writes as many
    // entries as the count says.
    full.Data.CountInts = kMaxTableEntries;
    auto store = MakeStore(SaveFormat::Serialize(full.Data));

    engine::LogCapture log(_target);
    EXPECT_FALSE(store->SaveInt(65535, 1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'/data/save.bin': the int table is full"))
        << log.Entries().size();
    EXPECT_EQ(0u, store->SavedTimes());
    EXPECT_EQ(kMaxTableEntries, store->DataSource().CountInts);
    EXPECT_EQ(7, store->GetInt(65535, 7));  // not appended
    EXPECT_EQ(kMaxTableEntries, store->DataSource().CountInts);

    EXPECT_TRUE(store->SaveInt(100, 5));     // existing ids still update
    EXPECT_TRUE(store->SaveUInt(65535, 1));  // other tables are not affected
    EXPECT_EQ(2u, store->SavedTimes());
}

TEST_F(SavableAPITest, TextThatIsNotUtf8IsStoredRepaired) {
    auto store = MakeStore();
    store->SaveString(1, "a\xFF");
    // 0xFF cannot occur in UTF-8 and becomes U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ("a\xEF\xBF\xBD", store->GetString(1, ""));
    // A default passed to a Get is repaired too, both in the result and in the entry it adds. 0xC3
    // opens a two-byte character that never ends.
    EXPECT_EQ("\xEF\xBF\xBD", store->GetString(2, "\xC3"));
    EXPECT_EQ((std::vector<std::string>{"a\xEF\xBF\xBD", "\xEF\xBF\xBD"}), store->DataSource().Strings);
}

TEST_F(SavableAPITest, EveryWrittenImageHoldsWholeConsistentTablesWhileTheOwnerKeepsSaving) {
    auto store = MakeStore();
    int32_t last = 0;
    const auto end = std::chrono::steady_clock::now() + 350ms;
    // 350 ms spans several passes, so snapshots are taken while the saves go on.
    for (int32_t i = 1; std::chrono::steady_clock::now() < end; ++i) {
        store->SaveInt(1, i);
        store->SaveString(1, std::to_string(i));
        // The ids wrap at 300 and every seventh step deletes one, so this table grows and shrinks
        // under the snapshots.
        store->SaveLong(static_cast<uint16_t>(i % 300), i);
        if (i % 7 == 0) store->DeleteLong(static_cast<uint16_t>((i / 7) % 300));
        last = i;
    }
    ASSERT_TRUE(WaitFor([&] {
        return !_file->LastWrite().empty() && SaveFormat::Parse(_file->LastWrite()).Ints.at(0) == last;
    })) << "the last save never reached the file";
    // Stops the worker, so the list of writes fetched next is final.
    store.reset();

    const auto writes = _file->AllWrites();
    EXPECT_GE(writes.size(), 2u);
    int32_t previous = 0;
    for (const auto& image : writes) {
        const DataSource d = SaveFormat::Parse(image);
        ForEachTable(d, [](const auto& t) { EXPECT_EQ(t.Count, t.Values.size()) << t.Name; });
        ASSERT_EQ(1u, d.Ints.size());
        const int32_t value = d.Ints[0];
        if (d.Strings.empty()) {  // a pass right after the very first Save
            EXPECT_EQ(1, value);
            continue;
        }
        EXPECT_GE(value, previous);
        // The text follows the int by one Save: a snapshot sees it as of the same step or the one before.
        const std::string text = d.Strings[0];
        // Between SaveInt(1, 8) and SaveString(1, "8") a snapshot holds 8 and "7", and after both
        // 8 and "8". Any other pair would mix tables from different moments.
        EXPECT_TRUE(text == std::to_string(value) || text == std::to_string(value - 1))
            << value << " " << text;
        previous = value;
    }
}

}  // namespace
}  // namespace haul::framework
