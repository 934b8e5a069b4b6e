#pragma once
// Weak identities for engine objects: a slot index plus a generation, checked on every lookup, so a handle to a
// destroyed object reads as empty instead of dangling. Each engine owns one table for the objects of its
// scenes; a handle is resolved in the table it came from.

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

// Main thread only, like the objects it names.
class HandleTable {
    struct Slot {
        EngineObject* object = nullptr;
        uint32_t generation = 1;
    };

public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    HandleId Acquire(EngineObject* object);
    void Release(HandleId id);

    EngineObject* Resolve(HandleId id) const {
        if (id.index >= _slots.size()) return nullptr;
        const Slot& slot = _slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // For an id that Acquire once returned (slots are never removed, so no bounds check): the object, or
    // nullptr when it has been released since.
    EngineObject* ResolveIssued(HandleId id) const {
        const Slot& slot = _slots.data()[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // Whether an id that Acquire once returned still names its object.
    bool IsIssuedAlive(HandleId id) const { return _slots.data()[id.index].generation == id.generation; }

    // ResolveIssued for a loop that resolves many ids: the view reads the slots where they are now, so it is
    // good until the table next acquires a handle. A default view resolves nothing (it must not be asked).
    class IssuedView {
    public:
        IssuedView() = default;
        EngineObject* Resolve(HandleId id) const {
            const Slot& slot = _slots[id.index];
            return slot.generation == id.generation ? slot.object : nullptr;
        }

    private:
        friend class HandleTable;
        explicit IssuedView(const Slot* slots) : _slots(slots) {}
        const Slot* _slots = nullptr;
    };
    IssuedView Issued() const { return IssuedView(_slots.data()); }

    size_t LiveCount() const { return _live; }
    // How many handles have been released: while it stays the same, every id that named its object still
    // does.
    uint64_t Releases() const { return _releases; }

private:
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    size_t _live = 0;
    uint64_t _releases = 0;
};

// Base of everything a Ref can point at (scene objects and components). An object gets its handle when it
// joins a scene: a scene object at construction, a component when it is attached to its object.
class EngineObject {
public:
    virtual ~EngineObject() {
        if (_table) _table->Release(_handle);
    }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    HandleId Handle() const { return _handle; }
    // The table that resolves this object's handle (none before it joined a scene).
    HandleTable* Handles() const { return _table; }

protected:
    EngineObject() = default;
    void AcquireHandle(HandleTable& table) {
        _table = &table;
        _handle = table.Acquire(this);
    }

private:
    HandleTable* _table = nullptr;
    HandleId _handle;
};

}  // namespace haul::engine
