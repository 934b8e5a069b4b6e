#include "platform/engine/objects/component.h"

#include <typeinfo>

#include "platform/engine/core/log.h"
#include "platform/engine/objects/scene.h"

namespace haul::engine {

uint32_t NextTypeIndex() {
    static uint32_t next = 0;
    return next++;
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
