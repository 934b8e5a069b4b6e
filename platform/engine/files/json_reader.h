#pragma once
// JSON files read in one pass with their limits checked while they are parsed: too deep, too many values or
// too long an array is refused at the value that passes the limit, before the rest is read or built, so the
// cost of a file is linear in its length whatever it holds. An array can also be streamed: each element is
// handed over as it completes and not kept (a long input script never becomes one tree).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine/files/file_reader.h"

namespace haul::engine {

// Deeper JSON is refused: no content needs it, and deep values would exhaust the stack.
constexpr int kMaxJsonDepth = 256;

struct JsonLimits {
    int maxDepth = kMaxJsonDepth;    // arrays and objects open at once
    size_t maxValues = 500000;       // values of every kind in the document, keys not counted
    size_t maxArrayLength = 100000;  // elements of any one array (a streamed one too)
};

// The limits of a kind of file.
JsonLimits JsonLimitsFor(FileKind kind);

// Takes the elements of a streamed array, in order, with their index; whatever it throws ends the parse.
using JsonElementSink = std::function<void(nlohmann::json& element, size_t index)>;

// Parses `text`; syntax errors, numbers no double holds and limits passed are ContentErrors naming `file`.
// With `streamedKey`, the array under that key of the top-level object goes element by element to `sink`
// and stays empty in the result.
nlohmann::json ParseJson(std::string_view text, const std::string& file, const JsonLimits& limits,
                         const std::string& streamedKey = {}, const JsonElementSink& sink = {});
// With the limits of content files.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);
// Reads (see ReadFileOfKind) and parses a file of the kind, with the kind's limits.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, FileKind kind);

}  // namespace haul::engine
