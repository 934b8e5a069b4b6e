/*
 * List helpers are run on small literal lists and compared with the full expected content, so an
 * item that is lost, doubled or misplaced shows up. Random helpers take their draw from outside,
 * which lets a case fix the index or pass a seeded generator. Sorting writes into a buffer the
 * caller supplies and returns a reference, either to that buffer or to the input. The last case
 * empties one list from four threads to check that removal is exclusive.
 */
#include "framework/utils/list_extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/utils/queue_extension_methods.h"

namespace haul::framework {
namespace {

namespace L = ListExtensionMethods;
using Strings = std::vector<std::string>;

TEST(ListExtensionMethodsTest, MoveTakesTheItemOutBeforeInserting) {
    // The target index counts positions in the list as it was before the move. Moving 0 to 2 takes
    // out a, which shifts c from 2 to 1, so a goes in at 1, just before c. Moving 3 to 1 shifts
    // nothing ahead of the target.
    const struct {
        const char* name;
        size_t from, to;
        Strings expected;
    } cases[] = {
        {"forward", 0, 2, {"b", "a", "c", "d"}},    {"backward", 3, 1, {"a", "d", "b", "c"}},
        {"to the end", 0, 4, {"b", "c", "d", "a"}}, {"in place", 2, 2, {"a", "b", "c", "d"}},
        {"one on", 1, 2, {"a", "b", "c", "d"}},     {"to the front", 2, 0, {"c", "a", "b", "d"}},
    };
    for (const auto& c : cases) {
        Strings list{"a", "b", "c", "d"};
        L::Move(list, c.from, c.to);
        EXPECT_EQ(c.expected, list) << c.name;
    }
    Strings byItem{"a", "b", "c", "d"};
    L::Move(byItem, std::string("a"), 2);
    EXPECT_EQ((Strings{"b", "a", "c", "d"}), byItem);
}

TEST(ListExtensionMethodsTest, MoveOutsideTheListThrowsAndChangesNothing) {
    Strings list{"a", "b", "c"};
    EXPECT_THROW(L::Move(list, 3, 0), std::out_of_range);
    // A target equal to the size is allowed and means the end, as in the 0 to 4 row above; 5 is
    // beyond that for three items.
    EXPECT_THROW(L::Move(list, 0, 5), std::out_of_range);
    EXPECT_THROW(L::Move(list, std::string("z"), 0), std::invalid_argument);
    EXPECT_EQ((Strings{"a", "b", "c"}), list);
}

TEST(ListExtensionMethodsTest, SortListReturnsShortListsThemselvesAndSortsOthersStably) {
    // The 9s are a marker: if the buffer still holds them, the short-list path did not write to
    // it.
    std::vector<glm::vec3> sorted{{9, 9, 9}};
    const std::vector<glm::vec3> one{{1, 2, 3}};
    // Comparing addresses proves that the input itself came back, not a copy. The result is then
    // valid just as long as the input is.
    EXPECT_EQ(&one, &L::SortListV3X(one, sorted));
    EXPECT_EQ(std::vector<glm::vec3>{glm::vec3(9)}, sorted);
    const std::vector<glm::vec3> none;
    EXPECT_EQ(&none, &L::SortListV3Y(none, sorted));

    const std::vector<glm::vec3> points{{3, 0, 1}, {1, 5, 0}, {2, 1, 0}, {1, 0, 2}};
    // byX refers to the sorted buffer, so it has to be checked before the next sort overwrites it.
    const std::vector<glm::vec3>& byX = L::SortListV3X(points, sorted);
    EXPECT_EQ(&sorted, &byX);
    EXPECT_EQ((std::vector<glm::vec3>{{1, 5, 0}, {1, 0, 2}, {2, 1, 0}, {3, 0, 1}}),
              byX);  // equal x keep order
    // The first two points both have y 0 and keep their input order.
    EXPECT_EQ((std::vector<glm::vec3>{{3, 0, 1}, {1, 0, 2}, {2, 1, 0}, {1, 5, 0}}),
              L::SortListV3Y(points, sorted));
    EXPECT_EQ((std::vector<glm::vec3>{{1, 5, 0}, {2, 1, 0}, {3, 0, 1}, {1, 0, 2}}),
              L::SortListV3Z(points, sorted));
    EXPECT_EQ(glm::vec3(3, 0, 1), points[0]);  // the input is not touched

    // NaN compares false with everything, so a plain less-than would break the ordering that
    // standard sorts need; here it is placed last.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<glm::vec3> withNaN{{nan, 0, 0}, {2, 0, 0}, {1, 0, 0}};
    const auto& nanSorted = L::SortListV3X(withNaN, sorted);
    EXPECT_EQ(1.0f, nanSorted[0].x);
    EXPECT_EQ(2.0f, nanSorted[1].x);
    EXPECT_TRUE(std::isnan(nanSorted[2].x));
}

TEST(ListExtensionMethodsTest, RandomItemsComeFromTheDraw) {
    Strings list{"a", "b", "c"};
    std::vector<std::pair<int, int>> ranges;
    // Stands in for a random draw over a range that excludes max, so it picks the last item and
    // records the bounds it was given.
    const L::RangeDraw last = [&](int min, int max) {
        ranges.emplace_back(min, max);
        return max - 1;
    };
    EXPECT_EQ("c", L::GetRandomItem(list, last));
    EXPECT_EQ("c", L::RemoveRandomItem(list, last));
    EXPECT_EQ((Strings{"a", "b"}), list);
    // Both calls saw three items, so the removal draws its index before the list shrinks.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}), ranges);

    // This draw returns 2 for a list of two, one past the last index. It must be rejected before
    // anything is erased.
    EXPECT_THROW(L::RemoveRandomItem(list, [](int, int max) { return max; }), std::out_of_range);
    EXPECT_EQ(2u, list.size());
    Strings empty;
    engine::Random random(7);
    EXPECT_THROW(L::GetRandomItem(empty, random), std::out_of_range);

    std::map<std::string, int> seen;  // a generator's uniform draw
    // With two items, missing one in 300 uniform draws is practically impossible, so both must
    // turn up.
    for (int i = 0; i < 300; ++i)
        ++seen[L::GetRandomItem(list, random)];
    EXPECT_EQ(2u, seen.size());
}

TEST(ListExtensionMethodsTest, ShuffleIsAPermutationWithEveryOrderReachable) {
    std::mt19937 rng(5);
    std::map<Strings, int> orders;
    for (int i = 0; i < 6000; ++i) {
        Strings list{"a", "b", "c"};
        L::ShuffleList(list, rng);
        ++orders[list];
    }
    ASSERT_EQ(6u, orders.size());
    // 6000 shuffles over 6 orders average 1000 each, with a standard deviation of about 29. The
    // margin of 150 lets chance through but catches a biased shuffle.
    for (const auto& [order, count] : orders)
        EXPECT_NEAR(1000, count, 150);

    Strings list{"a", "b", "c", "d", "e"};
    // This overload takes no generator, so the order cannot be predicted; sorting afterwards
    // checks that the items are the same.
    L::ShuffleList(list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ((Strings{"a", "b", "c", "d", "e"}), list);
    Strings single{"x"};
    L::ShuffleList(single);
    EXPECT_EQ(Strings{"x"}, single);
}

TEST(ListExtensionMethodsTest, ToQueueAndForEachKeepListOrder) {
    std::queue<int> queue;
    // An item already waiting must stay in front of those that ToQueue appends.
    queue.push(0);
    QueueExtensionMethods::ToQueue(queue, std::vector<int>{1, 2, 3});
    std::vector<int> out;
    while (!queue.empty()) {
        out.push_back(queue.front());
        queue.pop();
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), out);

    std::string joined;
    L::ForEach(Strings{"x", "y"}, [&](const std::string& s) { joined += s; });
    EXPECT_EQ("xy", joined);
}

TEST(ListExtensionMethodsTest, RemoveAndGetExcludesConcurrentCallers) {
    // Four threads taking 5000 items each use up exactly these 20000, so no call should meet an
    // empty list.
    std::vector<int> list(20000);
    for (int i = 0; i < 20000; ++i)
        list[static_cast<size_t>(i)] = i;
    std::vector<int> taken[4];
    std::vector<std::thread> threads;
    for (auto& mine : taken) {
        // mine refers to an element of taken, which outlives the threads, so each thread fills its
        // own vector and needs no lock for it.
        threads.emplace_back([&list, &mine] {
            for (int i = 0; i < 5000; ++i)
                mine.push_back(L::RemoveAndGet(list, 0));
        });
    }
    // The list and the four vectors are read without a lock further down, which is allowed once
    // all threads have ended.
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(list.empty());
    std::vector<int> all;
    for (const auto& mine : taken) {
        // The list ascends and items leave from the front, so whatever one thread gets must ascend
        // too.
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    // After sorting, position i must hold i; an item handed out twice or lost would shift the
    // rest.
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(i, all[static_cast<size_t>(i)]);
    EXPECT_THROW(L::RemoveAndGet(list, 0), std::out_of_range);
}

}  // namespace
}  // namespace haul::framework
