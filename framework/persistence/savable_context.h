#pragma once

#include <string>

namespace haul::engine {
class Log;
}

namespace haul::framework {

// Where a store keeps its file.
struct SavableContext {
    std::string SourceFilePath;
    // Where the store's warnings and errors go (the engine's log); without one, to stderr.
    engine::Log* Log = nullptr;
};

}  // namespace haul::framework
