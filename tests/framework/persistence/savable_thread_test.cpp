/*
 * Drives a SavableThread directly, with a FakeContainer in place of the store so that the change
 * counter and the tables can be set separately. A test raises Saved to ask for a write; the worker
 * then fetches the tables through DataSource() and passes their image to the RecordingFile. The
 * worker reads the container from its own thread, so Saved is atomic and changes to Data take Lock
 * once the thread runs.
 */
#include "framework/persistence/savable_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "framework/persistence/save_format.h"
#include "platform/engine/core/log.h"
#include "tests/framework/persistence/recording_file.h"
#include "tests/framework/persistence/table_builder.h"

namespace haul::framework {
namespace {

using namespace std::chrono_literals;

class FakeContainer final : public ISavableContainer {
public:
    uint64_t SavedTimes() const override { return Saved.load(); }
    framework::DataSource DataSource() const override {
        // The copy is made under the lock, so the worker never sees tables that a test is halfway
        // through replacing.
        std::lock_guard lock(Lock);
        return Data;
    }

    std::atomic<uint64_t> Saved{0};
    mutable std::mutex Lock;
    framework::DataSource Data;
};

TEST(SavableThreadTest, ASecondStartOnlyLogsTheWarning) {
    auto file = std::make_shared<test::RecordingFile>();
    FakeContainer container;
    engine::Log target;
    target.SetStderrEnabled(false);
    engine::LogCapture log(target);
    SavableThread thread(SavableContext{"/data/save.bin", &target}, file, container);
    EXPECT_FALSE(thread.IsAutoSaving());
    thread.StartAutoSave();
    EXPECT_TRUE(thread.IsAutoSaving());
    EXPECT_TRUE(log.Entries().empty());

    thread.StartAutoSave();
    EXPECT_EQ((std::vector<std::string>{"Thread is already started"}), log.Texts(engine::LogLevel::Warning));
    EXPECT_EQ(1u, log.Entries().size());

    container.Saved = 1;
    ASSERT_TRUE(file->WaitForWrites(1));
    // A second worker started by mistake would get time here to write the same change again.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(1, file->Attempts());
    thread.Dispose();
    EXPECT_FALSE(thread.IsAutoSaving());
}

TEST(SavableThreadTest, WritesTheSnapshotTakenAfterReadingTheCounter) {
    auto file = std::make_shared<test::RecordingFile>();
    FakeContainer container;
    container.Data = test::TableBuilder().Int(1, 10).String(2, "x").Data;
    container.Saved = 3;
    SavableThread thread(SavableContext{"/data/save.bin"}, file, container);
    thread.StartAutoSave();
    ASSERT_TRUE(file->WaitForWrites(1));
    EXPECT_EQ(SaveFormat::Serialize(container.Data), file->LastWrite());

    {
        std::lock_guard lock(container.Lock);
        container.Data = test::TableBuilder().Int(1, 11).Data;
    }
    // Raised only after Data is in place. In the opposite order a pass in between could write the
    // old tables and take change 4 as done.
    container.Saved = 4;
    ASSERT_TRUE(file->WaitForWrites(2));
    EXPECT_EQ(test::TableBuilder().Int(1, 11).Data, SaveFormat::Parse(file->LastWrite()));
}

TEST(SavableThreadTest, ReadFileReplacesAllTablesWithTheFilesContent) {
    const DataSource onDisk = test::TableBuilder().Long(4, -9).String(1, "disk").Data;
    auto file = std::make_shared<test::RecordingFile>(SaveFormat::Serialize(onDisk));
    FakeContainer container;
    SavableThread thread(SavableContext{"/data/save.bin"}, file, container);
    // The file has no ints or doubles, so the ones passed in must come back as empty tables and
    // not be merged.
    EXPECT_EQ(onDisk, thread.ReadFile(test::TableBuilder().Int(1, 1).Double(2, 2).Data));
    EXPECT_FALSE(thread.IsAutoSaving());
}

}  // namespace
}  // namespace haul::framework
