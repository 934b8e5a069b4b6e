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
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"

namespace haul::framework {

class InjectedMono;

// One entry of the container's injection list: a scene component or a plain service object (the bus).
struct InjectionEntry {
    std::type_index type = typeid(void);  // the exact run-time type
    engine::Ref<engine::Component> component;
    void* service = nullptr;

    bool IsEmpty() const { return service == nullptr && !component; }
};

class SlotBase {
public:
    enum class Kind { In, Get, GetChild, Find };
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;
    virtual ~SlotBase() = default;
    Kind SlotKind() const { return _kind; }
    virtual void Fill(engine::SceneObject& owner, const std::vector<InjectionEntry>& injection) = 0;
    virtual bool IsSet() const = 0;
    virtual std::type_index Type() const = 0;

protected:
    explicit SlotBase(Kind kind);

private:
    Kind _kind;
};

namespace detail {
// The slot list of the InjectedMono whose construction is in progress.
std::vector<SlotBase*>* ConstructingSlots();
void SetConstructingSlots(std::vector<SlotBase*>* slots);
}  // namespace detail

template <class T, SlotBase::Kind K>
class Slot : public SlotBase {
public:
    Slot() : SlotBase(K) {}

    // Components are held weakly (empty once destroyed); plain services live as long as their scene's container.
    T* Get() const {
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            engine::EngineObject* o = engine::HandleTable::Resolve(_handle);
            return o ? static_cast<T*>(o) : nullptr;
        } else {
            return static_cast<T*>(_service);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool IsSet() const override { return Get() != nullptr; }
    std::type_index Type() const override { return typeid(T); }
    // For tests and hand wiring.
    void Set(T* value) {
        if constexpr (std::is_base_of_v<engine::Component, T>)
            _handle = value ? static_cast<const engine::EngineObject*>(value)->Handle() : engine::HandleId{};
        else
            _service = value;
    }

    void Fill(engine::SceneObject& owner, const std::vector<InjectionEntry>& injection) override {
        if constexpr (K == Kind::In) {
            for (const InjectionEntry& entry : injection) {
                if (entry.IsEmpty() || entry.type != std::type_index(typeid(T))) continue;
                if constexpr (std::is_base_of_v<engine::Component, T>)
                    Set(static_cast<T*>(entry.component.Get()));
                else
                    Set(static_cast<T*>(entry.service));
                return;
            }
        } else {
            static_assert(std::is_base_of_v<engine::Component, T>, "Get, GetChild and Find take component types");
            if constexpr (K == Kind::Get)
                Set(owner.GetComponent<T>());
            else if constexpr (K == Kind::GetChild)
                Set(owner.GetComponentInChildren<T>(true));
            else
                Set(owner.scene().FindComponent<T>());
        }
    }

private:
    // Type-erased so that a slot can be declared for a class that is not complete yet.
    engine::HandleId _handle;
    void* _service = nullptr;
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
