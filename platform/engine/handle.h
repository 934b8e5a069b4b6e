#pragma once
// Weak identities for engine objects: a slot index plus a generation, checked on every lookup, so a handle to a
// destroyed object reads as empty instead of dangling.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace haul::engine {

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    bool IsNull() const { return generation == 0; }
    friend bool operator==(HandleId, HandleId) = default;
};

class EngineObject;

// Process-wide: engine objects live on the main thread only.
class HandleTable {
public:
    static HandleId Acquire(EngineObject* object);
    static void Release(HandleId id);

    static EngineObject* Resolve(HandleId id) {
        if (id.index >= s_slots.size()) return nullptr;
        const Slot& slot = s_slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // For an id that Acquire once returned (slots are never removed, so no bounds check): the object, or
    // nullptr when it has been released since.
    static EngineObject* ResolveIssued(HandleId id) {
        const Slot& slot = s_slots.data()[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // Whether an id that Acquire once returned still names its object.
    static bool IsIssuedAlive(HandleId id) { return s_slots.data()[id.index].generation == id.generation; }

    static size_t LiveCount();

private:
    struct Slot {
        EngineObject* object = nullptr;
        uint32_t generation = 1;
    };
    // Constant-initialized (an empty vector), so lookups need no initialization guard.
    static inline std::vector<Slot> s_slots;
    static inline std::vector<uint32_t> s_free;
    static inline size_t s_live = 0;
};

// Base of everything a Ref can point at (scene objects and components).
class EngineObject {
public:
    EngineObject() : _handle(HandleTable::Acquire(this)) {}
    virtual ~EngineObject() { HandleTable::Release(_handle); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    HandleId Handle() const { return _handle; }

private:
    HandleId _handle;
};

}  // namespace haul::engine
