#include "platform/engine/components/event_list.h"

namespace haul::engine {

void EventList::Invoke() const {
    // Copy: a callback may change the list's owner.
    std::vector<Action> actions = _actions;
    for (const Action& a : actions)
        if (a.HasReceiver()) a();
}

}  // namespace haul::engine
