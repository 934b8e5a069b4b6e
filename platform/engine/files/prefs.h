#pragma once
// Player preferences: integers, floats and texts by key, kept in one JSON file under the data dir. The engine
// hands the changes of each frame to a writer that replaces the file off the frame (PrefsWriter), atomically,
// so a crash never leaves a torn file and the file always holds the values of one moment; the last changes
// are written when the prefs are destroyed (at exit). A value that does not read well is dropped, named in a
// warning, and the others are kept; a file that cannot be read at all is read as empty. Either way the file
// is kept aside ("<file>.corrupt", then numbered) before the first save, so that nothing it held is lost.
// The file is the data dir's own: a link in its place is not followed (it reads as empty and is moved aside
// as the unreadable file would be; what it points to is never touched). Where another copy of the game holds
// the data dir, the prefs are read and never written (read-only).

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

#include "platform/engine/files/background_job.h"
#include "platform/engine/files/file_util.h"
#include "platform/engine/files/held_directory.h"

namespace haul::engine {

class Log;

class PrefsWriter;

class Prefs {
public:
    // An empty path keeps the preferences in memory only. Problems go to `log` (stderr without one); `mode`
    // says where the writes run, `loop` is the frame loop that runs them in FrameLoop mode.
    explicit Prefs(std::filesystem::path file = {}, Log* log = nullptr, WorkMode mode = DefaultWorkMode(),
                   FrameLoopJobs* loop = nullptr);
    // The file `name` of a directory held open (the data dir).
    Prefs(std::shared_ptr<HeldDirectory> directory, std::string name, Log* log, WorkMode mode,
          FrameLoopJobs* loop);
    ~Prefs();  // writes what is left
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return _values.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Hands the changes to the writer, which writes them off the frame (the engine calls it every frame).
    void Commit();
    // Writes pending changes now and waits for the file; false when it could not be written (reported once
    // per run of failures in the log).
    bool Save();
    bool IsDirty() const { return _dirty; }
    // The last write failed: progress is not being saved.
    bool IsWriteFailing() const;
    // Another copy of the game holds the data dir: nothing is written.
    bool IsReadOnly() const { return _readOnly; }
    const std::filesystem::path& File() const { return _file; }

    nlohmann::json ToJson() const;
    void SetWriteHook(AtomicWriteHook hook);

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Set(const std::string& key, Value value);
    std::string Image() const;

    std::filesystem::path _file;
    std::shared_ptr<HeldDirectory> _directory;
    std::string _name;
    Log* _log;
    bool _readOnly = false;
    std::map<std::string, Value> _values;
    bool _dirty = false;
    std::unique_ptr<PrefsWriter> _writer;  // none for prefs in memory
};

}  // namespace haul::engine
