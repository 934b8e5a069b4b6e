/*
 * Keeps typed values in one in-memory map and moves them to and from a JSON file with a section
 * per type. The constructor loads the file once; after that the getters read only the map, and the
 * setters and deletes change the map and mark it dirty. Save acts only on that mark, so a load by
 * itself never causes a write. A failed load leaves the map empty and sets a second flag, which
 * Save consults before it replaces the file.
 */
#include "platform/engine/prefs.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include "platform/engine/log.h"

namespace haul::engine {

using nlohmann::json;

Prefs::Prefs(std::filesystem::path file, Log* log) : _file(std::move(file)), _log(log) {
    Load();
}

void Prefs::Load() {
    if (_file.empty()) return;
    std::error_code ec;
    // A missing file is the normal first run: the map stays empty and nothing is logged.
    if (!std::filesystem::exists(_file, ec)) return;
    auto text = ReadWholeFile(_file);
    std::string problem;
    if (!text) {
        problem = "cannot be read";
    } else {
        try {
            json doc = json::parse(*text);
            if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
            // Filled aside and moved into _values only once the whole file has passed, so an error
            // halfway leaves no partial set behind.
            std::map<std::string, Value> values;
            // A key found in several sections keeps the last one read: with "a" as 3 under ints
            // and 0.5 under floats, it ends up as the float 0.5.
            for (auto& [section, kind] :
                 {std::pair<const char*, int>{"ints", 0}, {"floats", 1}, {"strings", 2}}) {
                if (!doc.contains(section)) continue;
                const json& map = doc[section];
                if (!map.is_object())
                    throw std::runtime_error(std::string("\"") + section + "\" is not an object");
                for (auto it = map.begin(); it != map.end(); ++it) {
                    const json& v = it.value();
                    // The section decides the type, not the look of the number: 2 under floats
                    // becomes 2.0f, while 2.5 under ints rejects the whole file.
                    if (kind == 0 && v.is_number_integer())
                        values[it.key()] = v.get<int>();
                    else if (kind == 1 && v.is_number())
                        values[it.key()] = v.get<float>();
                    else if (kind == 2 && v.is_string())
                        values[it.key()] = v.get<std::string>();
                    else
                        throw std::runtime_error("the value of \"" + it.key() + "\" has the wrong type");
                }
            }
            _values = std::move(values);
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    _corrupt = true;
    WriteTo(_log, LogLevel::Error,
            "player prefs file " + _file.string() + " is corrupt (" + problem +
                "); reading it as empty, the file is kept as " + CorruptCopyPath().string() +
                " at the next save");
}

std::filesystem::path Prefs::CorruptCopyPath() const {
    std::filesystem::path aside = _file;
    aside += ".corrupt";
    return aside;
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    // No conversion between types: a key stored as a float gives defaultValue here, just as a
    // missing key does.
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::Set(const std::string& key, Value value) {
    auto it = _values.find(key);
    // The variant compares the type before the value, so setting int 1 over float 1.0 counts as a
    // change, while repeating the same int costs no write.
    if (it != _values.end() && it->second == value) return;
    _values[key] = std::move(value);
    _dirty = true;
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
    if (_values.erase(key)) _dirty = true;
}

void Prefs::DeleteAll() {
    if (!_values.empty()) _dirty = true;
    _values.clear();
}

json Prefs::ToJson() const {
    json out = json::object();
    for (const auto& entry : _values) {
        const std::string& key = entry.first;
        // Flat, key to value, unlike the sectioned document that Save writes.
        std::visit([&](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

bool Prefs::Save() {
    if (!_dirty) return true;
    if (_file.empty()) {
        // With no file there is nothing to write, so the changes count as saved.
        _dirty = false;
        return true;
    }
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : _values) {
        if (auto* i = std::get_if<int>(&value))
            doc["ints"][key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            doc["floats"][key] = *f;
        else
            doc["strings"][key] = std::get<std::string>(value);
    }
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    if (_corrupt) {
        // Never write over a file we could not read: keep it aside for inspection.
        std::filesystem::rename(_file, CorruptCopyPath(), ec);
        // Cleared so that a later save doesn't move the newly written file over the copy set
        // aside.
        _corrupt = false;
    }
    std::string error;
    if (!AtomicWriteFile(_file, doc.dump(2) + "\n", &error, _hook)) {
        WriteTo(_log, LogLevel::Error, "cannot save player prefs: " + error);
        // _dirty stays set, so the next Save tries again.
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace haul::engine
