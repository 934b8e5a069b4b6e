/*
 * Loads the key-to-text table from JSON and fills the brace fields in its texts. Load checks the
 * whole document before it replaces the table; Get looks a key up and falls back to the key
 * itself, and Format passes that result through Fill. Fill and FieldsOf share one scanner, so they
 * agree on what counts as a field.
 */
#include "platform/engine/resources/strings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "platform/engine/files/json_reader.h"
#include "platform/engine/resources/resources.h"

namespace haul::engine {
namespace {

// Walks `text`, handing literal runs and field names to the callbacks; "{{" and "}}" are literal braces.
template <class Literal, class Field>
void Scan(std::string_view text, Literal literal, Field field) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are tested before fields, so "{{n}}" yields the literals "{", "n" and "}"
        // and never reaches the field callback.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal(text.substr(i, 1));
            i += 2;
            continue;
        }
        if (c == '{') {
            const size_t close = text.find('}', i + 1);
            const std::string_view name =
                close == std::string_view::npos ? std::string_view() : text.substr(i + 1, close - i - 1);
            // A name that is empty or holds another "{" is no field. In "{a{n}" the first brace
            // fails here, "{a" goes out as literal text, and the next turn finds the field n.
            if (!name.empty() && name.find('{') == std::string_view::npos) {
                field(name, text.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
        }
        // Searching from i + 1 puts a lone brace into the literal run, so each turn moves on by at
        // least one character.
        const size_t next = text.find_first_of("{}", i + 1);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        literal(text.substr(i, end - i));
        i = end;
    }
}

}  // namespace

void Strings::Load(const std::filesystem::path& file) {
    const nlohmann::json doc = ReadJsonFile(file, FileKind::Asset);
    auto fail = [&](const std::string& message) { throw ContentError(file.string(), "", message); };
    if (!doc.is_object() || !doc.contains("strings") || !doc["strings"].is_object())
        fail("a strings file is {\"language\": \"en\", \"strings\": {\"key\": \"text\", ...}}");
    if (doc.contains("language") &&
        (!doc["language"].is_string() || doc["language"].get<std::string>().empty()))
        fail("\"language\" is a language tag such as \"en\"");
    // Collected in a local map because fail throws: a bad entry halfway through leaves the members
    // as they were.
    std::map<std::string, std::string, std::less<>> texts;
    for (const auto& [key, value] : doc["strings"].items()) {
        if (key.empty()) fail("a text needs a key");
        if (!value.is_string()) fail("the text of \"" + key + "\" is not a string");
        texts.emplace(key, value.get<std::string>());
    }
    _texts = std::move(texts);
    _language = doc.value("language", std::string("en"));
    _loaded = true;
    _warned.clear();
}

bool Strings::Has(std::string_view key) const {
    return _texts.find(key) != _texts.end();
}

std::string Strings::Get(std::string_view key) const {
    if (auto it = _texts.find(key); it != _texts.end()) return it->second;
    // emplace reports true only for a key not yet in _warned, which limits the log to one line per
    // key until the next Load.
    if (_loaded && _log && _warned.emplace(key).second)
        _log->Warning("no text for \"" + std::string(key) + "\" in the strings file; the key is shown");
    return std::string(key);
}

std::string Strings::Format(std::string_view key, Fields fields) const {
    return Fill(Get(key), fields);
}

std::string Strings::Fill(std::string_view text, Fields fields) {
    std::string out;
    out.reserve(text.size());
    Scan(
        text, [&](std::string_view literal) { out += literal; },
        [&](std::string_view name, std::string_view written) {
            // The first pair with a matching name wins. Its value is not scanned again, so braces
            // inside a value stay as they are.
            for (const auto& [field, value] : fields) {
                if (field == name) {
                    out += value;
                    return;
                }
            }
            out += written;
        });
    return out;
}

std::set<std::string> Strings::FieldsOf(std::string_view text) {
    std::set<std::string> names;
    Scan(
        text, [](std::string_view) {}, [&](std::string_view name, std::string_view) { names.emplace(name); });
    return names;
}

}  // namespace haul::engine
