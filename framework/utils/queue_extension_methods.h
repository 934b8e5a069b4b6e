#pragma once

#include <queue>
#include <vector>

namespace haul::framework::QueueExtensionMethods {

// Enqueues every item of `list`, in list order, behind what the queue already holds.
template <class T, class Container>
void ToQueue(std::queue<T, Container>& queue, const std::vector<T>& list) {
    for (const T& item : list)
        queue.push(item);
}

}  // namespace haul::framework::QueueExtensionMethods
