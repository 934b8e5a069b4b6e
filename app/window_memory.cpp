/*
 * Keeps the window's client rectangle and fullscreen flag in a small JSON object between runs. The
 * path is worked out separately and passed to both the load and the save. Loading is all or
 * nothing for the four numbers: a file with one of them missing or out of range is dropped with a
 * warning, and the caller gets an empty optional, just as when there is no file.
 */
#include "app/window_memory.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/files/file_util.h"
#include "platform/engine/files/json_reader.h"

namespace haul::app {
namespace {

// Far beyond any desktop; a bigger number is not a place a window was.
constexpr long long kLimit = 1'000'000;

// The key is looked up before it is indexed, because indexing a const JSON object with an absent
// key is undefined. A float such as 12.0 is refused, not rounded. The range is checked in long
// long, before the cast could cut the value: with a min of 1, 0 is refused and 1,000,000 is the
// largest accepted.
std::optional<int> Coordinate(const nlohmann::json& doc, const char* key, long long min) {
    if (!doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
    const long long value = doc[key].get<long long>();
    if (value < min || value > kLimit) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::filesystem::path WindowFile(const Options& options) {
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir) / "window.json";
    // A variable that is set but empty counts as unset, so the path never becomes a bare
    // window.json in the working directory.
    if (const char* dir = std::getenv("HAUL_DATA_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "window.json";
    return engine::DefaultConfigDir() / "window.json";
}

std::optional<render::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file,
                                                           engine::Log& log) {
    std::optional<std::string> text;
    nlohmann::json doc;
    try {
        // As small as the prefs, and read as carefully: a FIFO or a huge file in its place is refused.
        text = engine::ReadFileIfPresent(file, engine::FileKind::Prefs);
        // No file is the normal state of a first run, so nothing is logged.
        if (!text) return std::nullopt;
        doc = engine::ParseJson(*text, file.string(), engine::JsonLimitsFor(engine::FileKind::Prefs));
    } catch (const engine::ContentError& e) {
        log.Warning(std::string(e.what()) + "; the window opens as a new one");
        return std::nullopt;
    }
    // Valid JSON may still be an array or a plain number; then all four stay empty and end in the
    // warning below.
    const std::optional<int> x = doc.is_object() ? Coordinate(doc, "x", -kLimit) : std::nullopt;
    const std::optional<int> y = doc.is_object() ? Coordinate(doc, "y", -kLimit) : std::nullopt;
    // A size starts at 1, while x and y may be negative, as on a monitor left of or above the main
    // one.
    const std::optional<int> width = doc.is_object() ? Coordinate(doc, "width", 1) : std::nullopt;
    const std::optional<int> height = doc.is_object() ? Coordinate(doc, "height", 1) : std::nullopt;
    // A missing or non-boolean flag only means windowed; it does not make the file invalid.
    const bool fullscreen = doc.is_object() && doc.contains("fullscreen") && doc["fullscreen"].is_boolean() &&
                            doc["fullscreen"].get<bool>();
    if (!x || !y || !width || !height) {
        log.Warning(
            file.string() +
            ": not a window's place ({\"x\", \"y\", \"width\", \"height\", \"fullscreen\"}); the window "
            "opens as a new one");
        return std::nullopt;
    }
    return render::WindowPlacement{render::ScreenRect{*x, *y, *width, *height}, fullscreen};
}

bool SaveWindowPlacement(const std::filesystem::path& file, const render::WindowPlacement& placement,
                         std::string& problem) {
    // The ordered type writes the keys in the order given here; plain json would sort them.
    const nlohmann::ordered_json doc = {{"x", placement.client.x},
                                        {"y", placement.client.y},
                                        {"width", placement.client.width},
                                        {"height", placement.client.height},
                                        {"fullscreen", placement.fullscreen}};
    std::error_code ec;
    // The error code overload reports failure without throwing. The code is not looked at, since
    // the write's own result decides.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (engine::AtomicWriteFile(file, doc.dump(1) + "\n", &error)) return true;
    problem = file.string() + ": the window's place cannot be kept: " + error;
    return false;
}

}  // namespace haul::app
