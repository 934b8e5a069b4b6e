#pragma once

#include <vector>

#include "framework/di/slots.h"

namespace haul::framework {

class InjectedMono;

// Fills a component's slots from the injection list.
class GeneralInstaller {
public:
    void Inject(InjectedMono& to, const std::vector<InjectionEntry>& injection) const;
};

}  // namespace haul::framework
