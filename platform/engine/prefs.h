#pragma once
// Player preferences: integers, floats and texts by key, kept in one JSON file under the data dir. Changes are
// written at the end of the frame in which they were made (and by Save), atomically, so a crash never leaves a
// torn file. A corrupt file is reported once and read as empty; it is moved aside to "<file>.corrupt" before
// the first save so that nothing it held is overwritten.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/file_util.h"

namespace haul::engine {

class Log;

class Prefs {
public:
    // An empty path keeps the preferences in memory only. Problems go to `log` (stderr without one).
    explicit Prefs(std::filesystem::path file = {}, Log* log = nullptr);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes pending changes now; false (and a logged error) when the file could not be written.
    bool Save();
    bool IsDirty() const { return _dirty; }
    const std::filesystem::path& File() const { return _file; }

    nlohmann::json ToJson() const;
    void SetWriteHook(AtomicWriteHook hook) { _hook = std::move(hook); }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Set(const std::string& key, Value value);
    std::filesystem::path CorruptCopyPath() const;

    std::filesystem::path _file;
    Log* _log;
    std::map<std::string, Value> _values;
    bool _dirty = false;
    bool _corrupt = false;
    AtomicWriteHook _hook;
};

}  // namespace haul::engine
