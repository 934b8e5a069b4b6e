#pragma once
// Helpers over std::vector used as the framework's list type.

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/random.h"

namespace haul::framework::ListExtensionMethods {

// A uniform draw from [minInclusive, maxExclusive), the form of the engine's Random::Range.
using RangeDraw = std::function<int(int minInclusive, int maxExclusive)>;

namespace detail {

// Ascending by one component, NaN last, so the order stays a strict weak ordering.
template <int Axis>
bool LessOnAxis(const glm::vec3& a, const glm::vec3& b) {
    const float x = a[Axis], y = b[Axis];
    if (std::isnan(x)) return false;
    if (std::isnan(y)) return true;
    return x < y;
}

template <int Axis>
const std::vector<glm::vec3>& SortOnAxis(const std::vector<glm::vec3>& data, std::vector<glm::vec3>& sorted) {
    if (data.size() < 2) return data;
    if (&sorted != &data) sorted.assign(data.begin(), data.end());
    std::stable_sort(sorted.begin(), sorted.end(), LessOnAxis<Axis>);
    return sorted;
}

template <class T>
size_t DrawIndex(const std::vector<T>& list, const RangeDraw& draw) {
    if (list.empty()) throw std::out_of_range("cannot draw an item from an empty list");
    if (list.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("list too long for an int draw");
    const int count = static_cast<int>(list.size());
    const int index = draw(0, count);
    if (index < 0 || index >= count) {
        throw std::out_of_range("the random draw gave " + std::to_string(index) + " for a list of " +
                                std::to_string(count));
    }
    return static_cast<size_t>(index);
}

}  // namespace detail

// A list with fewer than 2 points is returned itself (`sorted` is left alone); otherwise `sorted` receives a
// copy ordered by increasing x / y / z (stable; NaN components last) and is returned.
// Identity is observable: `&SortListV3X(data, out) == &data` for short lists.
inline const std::vector<glm::vec3>& SortListV3X(const std::vector<glm::vec3>& data,
                                                 std::vector<glm::vec3>& sorted) {
    return detail::SortOnAxis<0>(data, sorted);
}
inline const std::vector<glm::vec3>& SortListV3Y(const std::vector<glm::vec3>& data,
                                                 std::vector<glm::vec3>& sorted) {
    return detail::SortOnAxis<1>(data, sorted);
}
inline const std::vector<glm::vec3>& SortListV3Z(const std::vector<glm::vec3>& data,
                                                 std::vector<glm::vec3>& sorted) {
    return detail::SortOnAxis<2>(data, sorted);
}

// The item at the index in [0, count) that `draw` gives (or a uniform draw of `random`, typically the
// engine's generator). Throws std::out_of_range for an empty list (or a draw outside the range), leaving the
// list as it was.
template <class T>
const T& GetRandomItem(const std::vector<T>& list, const RangeDraw& draw) {
    return list[detail::DrawIndex(list, draw)];
}
template <class T>
const T& GetRandomItem(const std::vector<T>& list, engine::Random& random) {
    return GetRandomItem(list, RangeDraw([&random](int min, int max) { return random.Range(min, max); }));
}

// The same draw; the item is removed and returned.
template <class T>
T RemoveRandomItem(std::vector<T>& list, const RangeDraw& draw) {
    const size_t index = detail::DrawIndex(list, draw);
    T item = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
}
template <class T>
T RemoveRandomItem(std::vector<T>& list, engine::Random& random) {
    return RemoveRandomItem(list, RangeDraw([&random](int min, int max) { return random.Range(min, max); }));
}

// Removes the item at `oldIndex` and inserts it at `newIndex`, or at newIndex - 1 when newIndex > oldIndex.
// Throws std::out_of_range, changing nothing, when oldIndex is not a place of the list or the insertion place
// is past its end.
template <class T>
void Move(std::vector<T>& list, size_t oldIndex, size_t newIndex) {
    if (oldIndex >= list.size()) {
        throw std::out_of_range("Move: old index " + std::to_string(oldIndex) + " of a list of " +
                                std::to_string(list.size()));
    }
    const size_t target = newIndex > oldIndex ? newIndex - 1 : newIndex;
    if (target > list.size() - 1) {
        throw std::out_of_range("Move: new index " + std::to_string(newIndex) + " of a list of " +
                                std::to_string(list.size()));
    }
    T item = std::move(list[oldIndex]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(oldIndex));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(target), std::move(item));
}

// The same with oldIndex = the place of the item's first occurrence. Throws std::invalid_argument, changing
// nothing, when the item is not in the list. (Not offered for lists of numbers, where an item and an index
// could not be told apart.)
template <class T>
requires(!std::is_arithmetic_v<T>) void Move(std::vector<T>& list, const T& item, size_t newIndex) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) throw std::invalid_argument("Move: the item is not in the list");
    Move(list, static_cast<size_t>(found - list.begin()), newIndex);
}

// Fisher-Yates: n = count; while n > 1, draw k in [0, n), n -= 1, swap items k and n.
template <class T, class Generator>
void ShuffleList(std::vector<T>& list, Generator& generator) {
    for (size_t n = list.size(); n > 1;) {
        std::uniform_int_distribution<size_t> draw(0, n - 1);
        const size_t k = draw(generator);
        --n;
        using std::swap;
        swap(list[k], list[n]);
    }
}

// With a generator made for the call, seeded from the system's entropy.
template <class T>
void ShuffleList(std::vector<T>& list) {
    std::mt19937_64 generator{std::random_device{}()};
    ShuffleList(list, generator);
}

template <class Range, class Action>
void ForEach(Range&& source, Action&& action) {
    for (auto&& element : source)
        action(element);
}

// The lock that RemoveAndGet holds for `list`: one of a fixed set of mutexes, picked by the list's address,
// so every RemoveAndGet on the same list excludes the others. Hold it around your own access to the list to
// exclude RemoveAndGet as well.
std::mutex& ListLock(const void* list);

// Under ListLock(&list): reads the item at `index`, removes it and returns it. Throws std::out_of_range,
// changing nothing, for an index past the end.
template <class T>
T RemoveAndGet(std::vector<T>& list, size_t index) {
    std::lock_guard lock(ListLock(&list));
    if (index >= list.size()) {
        throw std::out_of_range("RemoveAndGet: index " + std::to_string(index) + " of a list of " +
                                std::to_string(list.size()));
    }
    T item = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
}

}  // namespace haul::framework::ListExtensionMethods
