#pragma once

#include <string>

namespace haul::engine {
class FrameLoopJobs;
class Log;
}  // namespace haul::engine

namespace haul::framework {

// Where a store keeps its file.
struct SavableContext {
    std::string SourceFilePath;
    // Where the store's warnings and errors go (the engine's log); without one, to stderr.
    engine::Log* Log = nullptr;
    // What runs the store's writes between frames when they have no thread (WorkMode::FrameLoop): the
    // engine's frameLoopJobs().
    engine::FrameLoopJobs* FrameLoop = nullptr;
};

}  // namespace haul::framework
