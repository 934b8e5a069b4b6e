#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as empty (false, Get() == nullptr) once the
// target has been destroyed, including every target of a scene that has been unloaded. It resolves in the
// handle table of its target's engine, so it must not be asked after that engine is gone.

#include <cstddef>
#include <type_traits>

#include "platform/engine/core/handle.h"

namespace haul::engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (!target) return;
        const EngineObject* object = static_cast<const EngineObject*>(target);
        _table = object->Handles();
        _id = object->Handle();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        EngineObject* object = _table ? _table->Resolve(_id) : nullptr;
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return _table && _table->Resolve(_id) != nullptr; }

    HandleId Id() const { return _id; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a._table == b._table && a._id == b._id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    const HandleTable* _table = nullptr;
    HandleId _id;
};

}  // namespace haul::engine
