#pragma once
// Injection slots: members of an InjectedMono that the container fills when the component wakes.
//
//   class RopeHandler : public InjectedMono {
//       In<Configs> Configs;           // the first entry of the injection list of exactly this type
//       GetChild<rope::Rope> Rope;     // first component of the type on this object or below (inactive too)
//       Get<engine::RigidBody> _body;  // the component of the type on this object
//       Find<PositionsSystem> _pos;    // first component of the type on any active object of the scene
//   };
//
// A slot registers itself with the component being constructed, so declaring it is all the wiring there is.
// `In` matches the exact run-time type only (no base or interface match) and keeps its value when nothing
// matches; `Get`, `GetChild` and `Find` match derived types too and always overwrite, also with empty.

#include <type_traits>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/scene.h"

namespace haul::framework {

class InjectedMono;

// One entry of the container's injection list: a scene component or a plain service object (the bus).
struct InjectionEntry {
    engine::TypeId type;  // the exact run-time class
    engine::Ref<engine::Component> component;
    void* service = nullptr;

    bool IsEmpty() const { return service == nullptr && !component; }
};

// Where a scene must offer the service behind an In slot; the content validator holds scenes to it. The
// container itself never insists: a slot without its service stays empty.
enum class SlotNeed {
    Always,
    InLevels,  // only in level scenes (build index 1 and up): the component uses it there alone
};

class SlotBase {
public:
    enum class Kind { In, Get, GetChild, Find };
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;

    Kind SlotKind() const { return _kind; }
    SlotNeed Need() const { return _need; }
    // The registered component type name of a slot that knows its type only by name; nullptr otherwise.
    const char* TypeName() const { return _typeName; }
    void Fill(engine::SceneObject& owner, const std::vector<InjectionEntry>& injection) {
        _fill(*this, owner, injection);
    }
    bool IsSet() const { return _isSet(*this); }
    engine::TypeId Type() const { return _type(); }

protected:
    // The slot's type-dependent operations, bound where the slot is constructed: a slot member may be declared
    // for a class that is not complete yet, and nothing here needs it complete until then.
    using FillFn = void (*)(SlotBase&, engine::SceneObject&, const std::vector<InjectionEntry>&);
    using IsSetFn = bool (*)(const SlotBase&);
    using TypeFn = engine::TypeId (*)();
    SlotBase(Kind kind, FillFn fill, IsSetFn isSet, TypeFn type, SlotNeed need,
             const char* typeName = nullptr);
    // The fill of a slot that knows its type by name only (NamedIn).
    static void FillByName(SlotBase& self, engine::SceneObject& owner,
                           const std::vector<InjectionEntry>& injection);

    // Components are held weakly (empty once destroyed); plain services by pointer, as long as their scene.
    engine::Ref<engine::Component> _component;
    void* _service = nullptr;

private:
    Kind _kind;
    SlotNeed _need;
    FillFn _fill;
    IsSetFn _isSet;
    TypeFn _type;
    const char* _typeName;
};

namespace detail {
// The slot list of the InjectedMono whose construction is in progress.
std::vector<SlotBase*>* ConstructingSlots();
void SetConstructingSlots(std::vector<SlotBase*>* slots);
}  // namespace detail

template <class T, SlotBase::Kind K>
class Slot : public SlotBase {
public:
    explicit Slot(SlotNeed need = SlotNeed::Always) : SlotBase(K, &FillImpl, &IsSetImpl, &TypeImpl, need) {}

    T* Get() const {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            return static_cast<T*>(_component.Get());
        } else {
            return static_cast<T*>(_service);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    // For tests and hand wiring.
    void Set(T* value) {
        if constexpr (std::is_base_of_v<engine::Component, T>)
            _component = value;
        else
            _service = value;
    }

private:
    static bool IsSetImpl(const SlotBase& self) { return static_cast<const Slot&>(self).Get() != nullptr; }
    static engine::TypeId TypeImpl() { return engine::TypeIdOf<T>(); }
    static void FillImpl(SlotBase& base, engine::SceneObject& owner,
                         const std::vector<InjectionEntry>& injection) {
        Slot& self = static_cast<Slot&>(base);
        if constexpr (K == Kind::In) {
            for (const InjectionEntry& entry : injection) {
                if (entry.IsEmpty() || entry.type != engine::TypeIdOf<T>()) continue;
                if constexpr (std::is_base_of_v<engine::Component, T>)
                    self.Set(static_cast<T*>(entry.component.Get()));
                else
                    self.Set(static_cast<T*>(entry.service));
                return;
            }
        } else {
            static_assert(std::is_base_of_v<engine::Component, T>,
                          "Get, GetChild and Find take component types");
            if constexpr (K == Kind::Get)
                self.Set(owner.GetComponent<T>());
            else if constexpr (K == Kind::GetChild)
                self.Set(owner.GetComponentInChildren<T>(true));
            else
                self.Set(owner.scene().FindComponent<T>());
        }
    }
};

// An In slot for a component type that the declaring code must not see whole: InjectedMono's own slot for the
// level progression, a component that is itself built on InjectedMono one library up. It matches the entry
// whose component type is registered under `typeName` (a registry name belongs to one type, so this is still
// the exact run-time type). Reading it needs T complete, where it is read.
template <class T>
class NamedIn : public SlotBase {
public:
    explicit NamedIn(const char* typeName)
        : SlotBase(Kind::In, &FillByName, &IsSetImpl, &TypeImpl, SlotNeed::Always, typeName) {}

    T* Get() const { return static_cast<T*>(_component.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return static_cast<bool>(_component); }
    operator T*() const { return Get(); }
    void Set(T* value) { _component = value; }

private:
    static bool IsSetImpl(const SlotBase& self) {
        return static_cast<bool>(static_cast<const NamedIn&>(self)._component);
    }
    static engine::TypeId TypeImpl() { return engine::TypeId{}; }
};

template <class T>
using In = Slot<T, SlotBase::Kind::In>;
template <class T>
using Get = Slot<T, SlotBase::Kind::Get>;
template <class T>
using GetChild = Slot<T, SlotBase::Kind::GetChild>;
template <class T>
using Find = Slot<T, SlotBase::Kind::Find>;

}  // namespace haul::framework
