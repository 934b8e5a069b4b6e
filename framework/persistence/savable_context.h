#pragma once

#include <string>

namespace haul::framework {

// Where a store keeps its file.
struct SavableContext {
    std::string SourceFilePath;
};

}  // namespace haul::framework
