#pragma once
// Where the game's window stood when it last closed, kept in window.json so that the next window opens there:
//   {"x": 677, "y": 70, "width": 565, "height": 1006, "fullscreen": false}
// (the windowed client area in desktop coordinates, also when it closed fullscreen). The file lives in the
// data dir when a run names one (--data-dir, $HAUL_DATA_DIR: tests keep to their own folders), else in
// $XDG_CONFIG_HOME/haul (~/.config/haul).

#include <filesystem>
#include <optional>
#include <string>

#include "app/cli.h"
#include "platform/render/window_placement.h"

namespace haul::engine {
class Log;
}

namespace haul::app {

std::filesystem::path WindowFile(const Options& options);

// The saved placement; nothing when there is no file. A file that is not a placement is a warning naming it,
// and the window opens as a first one (the file is replaced when the window closes).
std::optional<render::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file,
                                                           engine::Log& log);
// False, with `problem` naming the file, when it cannot be written.
bool SaveWindowPlacement(const std::filesystem::path& file, const render::WindowPlacement& placement,
                         std::string& problem);

}  // namespace haul::app
