/*
 * Keeps a list of raw updater pointers and passes each tick through it.
 */
#include "framework/utils/time_service.h"

#include <algorithm>

namespace haul::framework {

void TimeService::Register(IUpdater* obj) {
    if (obj) _list.push_back(obj);
}

void TimeService::UnRegister(IUpdater* obj) {
    auto found = std::find(_list.begin(), _list.end(), obj);
    if (found != _list.end()) _list.erase(found);
}

void TimeService::UpdateFromMono(float deltaTime) {
    // Indexed because a registration during OnUpdate may reallocate the vector and invalidate
    // iterators.
    for (size_t i = 0; i < _list.size(); ++i)
        _list[i]->OnUpdate(deltaTime);
}

}  // namespace haul::framework
