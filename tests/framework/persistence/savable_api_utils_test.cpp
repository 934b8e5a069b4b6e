/*
 * Exercises the table operations on a count, an id array and a value array, where the entry at one
 * index of ids belongs to the same index of values. Update overwrites the first match or appends,
 * GetValue appends its default when the id is absent, and Delete moves later entries down so that
 * order is kept. The id scans are also checked directly. A last test replays random operations
 * with and without an IdIndex and expects equal tables after each step.
 */
#include "framework/persistence/savable_api_utils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/framework/persistence/table_builder.h"

namespace haul::framework {
namespace {

// Holds one string table and forwards to the functions under test without an index. Delete takes
// the arrays before the count, unlike Update and GetValue, so the argument order matters when
// calls are copied.
struct Table {
    uint16_t count = 0;
    std::vector<uint16_t> ids;
    std::vector<std::string> values;

    bool Update(uint16_t id, std::string v) {
        return SavableAPIUtils::Update(count, ids, values, id, std::move(v));
    }
    bool Delete(uint16_t id) { return SavableAPIUtils::Delete(ids, values, count, id); }
    std::string Get(uint16_t id, std::string v) {
        return SavableAPIUtils::GetValue(count, ids, values, id, std::move(v));
    }
};

TEST(SavableAPIUtilsTest, UpdateOverwritesInPlaceOrAppends) {
    Table t;
    EXPECT_TRUE(t.Update(5, "a"));
    EXPECT_TRUE(t.Update(9, "b"));
    EXPECT_TRUE(t.Update(5, "c"));
    EXPECT_EQ(2, t.count);
    EXPECT_EQ((std::vector<uint16_t>{5, 9}), t.ids);
    EXPECT_EQ((std::vector<std::string>{"c", "b"}), t.values);
}

TEST(SavableAPIUtilsTest, DeleteClosesTheGapAndIgnoresAbsentIds) {
    Table t;
    for (uint16_t id : {1, 2, 3, 4})
        t.Update(id, std::to_string(id));
    EXPECT_FALSE(t.Delete(7));
    EXPECT_EQ(4, t.count);
    EXPECT_TRUE(t.Delete(2));
    EXPECT_EQ(3, t.count);
    EXPECT_EQ((std::vector<uint16_t>{1, 3, 4}), t.ids);
    EXPECT_EQ((std::vector<std::string>{"1", "3", "4"}), t.values);
}

TEST(SavableAPIUtilsTest, DeleteRemovesTheLastOfDuplicateIdsAndLookupsFindTheFirst) {
    // Only a file can hold duplicates; the operations still behave predictably on them.
    Table t{3, {4, 8, 4}, {"first", "x", "last"}};
    // Id 4 sits at places 0 and 2. Get and Update work on place 0, while Delete takes out place 2,
    // so the entry that lookups see survives the deletion.
    EXPECT_EQ("first", t.Get(4, "?"));
    EXPECT_TRUE(t.Update(4, "new"));
    EXPECT_EQ((std::vector<std::string>{"new", "x", "last"}), t.values);
    EXPECT_TRUE(t.Delete(4));
    EXPECT_EQ((std::vector<uint16_t>{4, 8}), t.ids);
    EXPECT_EQ((std::vector<std::string>{"new", "x"}), t.values);
    EXPECT_EQ(2, t.count);
}

TEST(SavableAPIUtilsTest, GetValueAppendsTheDefaultForAnAbsentId) {
    Table t;
    t.Update(1, "one");
    EXPECT_EQ("one", t.Get(1, "dflt"));
    EXPECT_EQ(1, t.count);
    // The lookup itself stores the default, so the count goes from 1 to 2. That is why the last
    // lookup below gets "dflt" and not its own default "other".
    EXPECT_EQ("dflt", t.Get(2, "dflt"));
    EXPECT_EQ(2, t.count);
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), t.ids);
    EXPECT_EQ("dflt", t.Get(2, "other"));
}

TEST(SavableAPIUtilsTest, AFullTableRefusesANewIdAndKeepsItsEntries) {
    uint16_t count = 0;
    std::vector<uint16_t> ids;
    std::vector<int32_t> values;
    // The arrays are filled directly with ids 0 to 65534, each value equal to its id. The table is
    // then full while one 16-bit id is still unused, which lets the test ask for a new id.
    for (uint32_t id = 0; id < kMaxTableEntries; ++id) {
        ids.push_back(static_cast<uint16_t>(id));
        values.push_back(static_cast<int32_t>(id));
    }
    count = kMaxTableEntries;
    const uint16_t missing = kMaxTableEntries;  // 65535 is the only id left

    EXPECT_FALSE(SavableAPIUtils::Update(count, ids, values, missing, 1));
    EXPECT_EQ(kMaxTableEntries, count);
    EXPECT_EQ(size_t{kMaxTableEntries}, ids.size());
    EXPECT_EQ(size_t{kMaxTableEntries}, values.size());

    // With no room left the caller still gets its default back, but nothing is stored and the
    // count stays the same.
    EXPECT_EQ(42, SavableAPIUtils::GetValue(count, ids, values, missing, 42));
    EXPECT_EQ(kMaxTableEntries, count);

    EXPECT_TRUE(SavableAPIUtils::Update(count, ids, values, 65534, -1));  // an existing id still updates
    EXPECT_EQ(-1, values.back());

    // Removing id 0 frees one place, so the id refused above is now accepted and lands at the end.
    EXPECT_TRUE(SavableAPIUtils::Delete(ids, values, count, 0));
    EXPECT_TRUE(SavableAPIUtils::Update(count, ids, values, missing, 7));
    EXPECT_EQ(kMaxTableEntries, count);
    EXPECT_EQ(missing, ids.back());
}

TEST(SavableAPIUtilsTest, IdScansFindEveryPlace) {
    // The scans compare sixteen ids per step; check every place of tables around those block sizes.
    for (size_t size : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 32u, 33u, 100u}) {
        std::vector<uint16_t> ids(size);
        for (size_t i = 0; i < size; ++i)
            ids[i] = static_cast<uint16_t>(1000 + i);
        // The ids are distinct, 1000 + i, so the first and the last match are the same place and
        // both scans must return i.
        for (size_t i = 0; i < size; ++i) {
            EXPECT_EQ(i, FindFirstId(ids.data(), size, ids[i])) << size << " " << i;
            EXPECT_EQ(i, FindLastId(ids.data(), size, ids[i])) << size << " " << i;
        }
        // Id 7 lies below 1000 and is absent. A scan reports that by returning the size, which for
        // the empty table is 0.
        EXPECT_EQ(size, FindFirstId(ids.data(), size, 7));
        EXPECT_EQ(size, FindLastId(ids.data(), size, 7));
        if (size >= 2) {
            // Equal ids at both ends force the scans apart: with 33 entries the first match is 0
            // and the last is 32. An empty vector has no front to write to, and with one entry
            // both answers would be 0.
            ids.front() = ids.back() = 0xFFFF;
            EXPECT_EQ(0u, FindFirstId(ids.data(), size, 0xFFFF));
            EXPECT_EQ(size - 1, FindLastId(ids.data(), size, 0xFFFF));
        }
    }
}

}  // namespace
}  // namespace haul::framework

namespace haul::framework {
namespace {

// Every random choice is drawn once per step and applied to both tables, so a difference in
// result, count, order or values can come only from the index.
TEST(SavableAPIUtilsTest, AnIndexedTableBehavesExactlyLikeAScannedOne) {
    std::mt19937 rng(3);
    // A file may hold duplicate ids; start from such a table so the index must keep the first of each.
    Table scanned{4, {7, 3, 7, 9}, {"a", "b", "c", "d"}};
    Table indexed = scanned;
    IdIndex index;
    // The index is built once, from the table that already holds id 7 twice. From here on each
    // operation gets it and has to keep it matching the arrays, as it is not rebuilt.
    index.Rebuild(indexed.ids.data(), indexed.count);
    for (int step = 0; step < 20000; ++step) {
        // With 64 ids the first half hits existing entries often. The 3000 ids of the second half
        // let the table grow large.
        const uint16_t id = static_cast<uint16_t>(rng() % (step < 10000 ? 64 : 3000));
        const std::string value = std::to_string(step);
        switch (rng() % 4) {
            case 0:
            case 1:
                ASSERT_EQ(
                    scanned.Update(id, value),
                    SavableAPIUtils::Update(indexed.count, indexed.ids, indexed.values, id, value, &index));
                break;
            case 2:
                ASSERT_EQ(
                    scanned.Get(id, value),
                    SavableAPIUtils::GetValue(indexed.count, indexed.ids, indexed.values, id, value, &index));
                break;
            default:
                // A delete happens in about one step of sixteen, a quarter of a quarter, while
                // updates and lookups both can append. The table therefore grows despite the
                // deletes.
                if (rng() % 4 == 0) {
                    ASSERT_EQ(scanned.Delete(id), SavableAPIUtils::Delete(indexed.ids, indexed.values,
                                                                          indexed.count, id, &index));
                }
        }
        ASSERT_EQ(scanned.count, indexed.count) << step;
        ASSERT_EQ(scanned.ids, indexed.ids) << step;
        ASSERT_EQ(scanned.values, indexed.values) << step;
    }
    // Confirms that the run did reach a large table, so that the comparison was not limited to
    // small ones.
    EXPECT_GT(scanned.count, 1000);
}

}  // namespace
}  // namespace haul::framework
