#pragma once
// Gives plain objects a per-frame tick. Updaters are called in registration order; the list is re-read before
// every call, so an updater registered during a pass runs in the same pass, and removing one during a pass
// shifts the later ones down (the one right after the removed entry is skipped in that pass).

#include <cstddef>
#include <vector>

namespace haul::framework {

class IUpdater {
public:
    virtual ~IUpdater() = default;
    virtual void OnUpdate(float deltaTime) = 0;
};

class TimeService {
public:
    // Appends, also when `obj` is already registered. The service does not own it; unregister it before it
    // dies.
    void Register(IUpdater* obj);
    // Removes the first occurrence, if any.
    void UnRegister(IUpdater* obj);
    void UpdateFromMono(float deltaTime);

    size_t Count() const { return _list.size(); }

private:
    std::vector<IUpdater*> _list;
};

}  // namespace haul::framework
