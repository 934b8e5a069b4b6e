#include "platform/engine/objects/component.h"

#include <atomic>
#include <typeinfo>

#include "platform/engine/core/log.h"
#include "platform/engine/objects/scene.h"

namespace haul::engine {

uint32_t NextTypeIndex() {
    // Types are first used on any thread (a background job's, a second engine's): no two get one number.
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Transform& Component::transform() const {
    return _object->transform();
}
Scene& Component::scene() const {
    return _object->scene();
}
Engine& Component::engine() const {
    return _object->scene().engine();
}
const std::string& Component::Name() const {
    return _object->Name();
}

std::string Component::TypeName() const {
    std::string name = Demangle(typeid(*this).name());
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Component::Describe() const {
    return _object->Path() + " (" + TypeName() + ")";
}

}  // namespace haul::engine
