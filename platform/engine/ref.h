#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as empty (false, Get() == nullptr) once the
// target has been destroyed, including every target of a scene that has been unloaded.

#include <cstddef>
#include <type_traits>

#include "platform/engine/handle.h"

namespace haul::engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _id(target ? static_cast<const EngineObject*>(target)->Handle() : HandleId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        EngineObject* object = HandleTable::Resolve(_id);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return HandleTable::Resolve(_id) != nullptr; }

    HandleId Id() const { return _id; }
    void Reset() { _id = HandleId{}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    HandleId _id;
};

}  // namespace haul::engine
