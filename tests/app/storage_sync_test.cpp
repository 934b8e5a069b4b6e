/*
 * Drives StorageSync by hand, with no page and no real storage: the tests hand it a signature of
 * the files after each frame, tell it how each copy ended, and check what it answers. Signature 1
 * is what the storage holds at the start, and any other number is a change. The first test plays
 * scripts of steps from a table; the second asks AllStored between the calls.
 */
#include "app/storage_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace haul::test {
namespace {

// One step of a run: a frame ends with the files' signature, a copy ends (well or not), or the page hides.
struct Step {
    enum Kind { Frame, CopyOk, CopyFailed, Flush } kind;
    uint64_t signature = 0;  // Frame
    bool expected = false;   // Frame and Flush: a copy starts; Copy*: everything is stored
};

// A copy starts when a changed signature is seen on two frames in a row and no copy is running: in
// 2, 3, 4, 4 only the last frame starts one. Flush skips the wait, but neither starts a second
// copy beside a running one nor retries a failed one.
TEST(StorageSyncTest, CopiesSettledChangesOneAtATime) {
    // Fields left out of a step keep their defaults, so {Step::Frame, 2} expects that no copy
    // starts.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing written: nothing copied", {{Step::Frame, 1}, {Step::Frame, 1}, {Step::Flush, 0, false}}},
        {"a change waits one frame, then is copied once",
         {{Step::Frame, 2},
          {Step::Frame, 2, true},
          {Step::Frame, 2},
          {Step::CopyOk, 0, true},
          {Step::Frame, 2}}},
        {"a burst of writes is one copy",
         {{Step::Frame, 2},
          {Step::Frame, 3},
          {Step::Frame, 4},
          {Step::Frame, 4, true},
          {Step::CopyOk, 0, true}}},
        {"a change during a copy is copied after it, and only then is all stored",
         {{Step::Frame, 2},
          {Step::Frame, 2, true},
          {Step::Frame, 3},
          {Step::Frame, 3},  // settled, but the first copy still runs
          {Step::CopyOk, 0, false},
          {Step::Frame, 3, true},
          {Step::CopyOk, 0, true}}},
        {"a failed copy waits for the next change",
         {{Step::Frame, 2},
          {Step::Frame, 2, true},
          {Step::CopyFailed, 0, false},
          {Step::Frame, 2},
          {Step::Flush, 0, false},
          {Step::Frame, 5},
          {Step::Frame, 5, true},
          {Step::CopyOk, 0, true}}},
        {"a hiding page copies what has not settled yet",
         {{Step::Frame, 2}, {Step::Flush, 0, true}, {Step::Flush, 0, false}, {Step::CopyOk, 0, true}}},
        {"going back to what is stored needs no copy",
         {{Step::Frame, 2}, {Step::Frame, 1}, {Step::Frame, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for every case, so no copy or failure carries over.
        app::StorageSync sync(1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            bool got = false;
            switch (s.kind) {
                case Step::Frame:
                    got = sync.AfterFrame(s.signature);
                    break;
                case Step::CopyOk:
                    got = sync.CopyEnded(true);
                    break;
                case Step::CopyFailed:
                    got = sync.CopyEnded(false);
                    break;
                case Step::Flush:
                    got = sync.Flush();
                    break;
            }
            EXPECT_EQ(got, s.expected) << "step " << i;
        }
    }
}

TEST(StorageSyncTest, AllIsStoredOnlyWhenTheStorageHoldsTheFilesAsTheyAre) {
    app::StorageSync sync(1);
    EXPECT_TRUE(sync.AllStored()) << "as read at the start";
    sync.AfterFrame(2);
    EXPECT_FALSE(sync.AllStored()) << "changed";
    // An ASSERT, because the CopyEnded below makes sense only if a copy has started.
    ASSERT_TRUE(sync.AfterFrame(2));
    EXPECT_FALSE(sync.AllStored()) << "copying";
    sync.CopyEnded(false);
    EXPECT_FALSE(sync.AllStored()) << "the copy failed";
    // A new signature, since the failed 2 would not be copied again until something changes.
    sync.AfterFrame(3);
    ASSERT_TRUE(sync.AfterFrame(3));
    sync.CopyEnded(true);
    EXPECT_TRUE(sync.AllStored());
    sync.AfterFrame(3);
    EXPECT_TRUE(sync.AllStored()) << "and stays so while nothing changes";
}

}  // namespace
}  // namespace haul::test
