#pragma once
// A list of callbacks set in content: [{"target": "@Canvas/Button#StartMenu", "method": "OnClick"}] (the
// registry reads it; components that hold one need only this).

#include <cstddef>
#include <vector>

#include "platform/engine/core/delegate.h"

namespace haul::engine {

// A list of callbacks set in content (a button's press, a panel's control).
class EventList {
public:
    void Add(Action action) { _actions.push_back(action); }
    // Invokes every callback that still has its receiver, in order.
    void Invoke() const;
    size_t Size() const { return _actions.size(); }
    void Clear() { _actions.clear(); }

private:
    std::vector<Action> _actions;
};

}  // namespace haul::engine
