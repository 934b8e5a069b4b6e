/*
 * Keeps the preferences in a map in memory and touches the disk only at its two ends. Construction
 * reads the file into the map, dropping values that do not fit their section. The setters change
 * the map and raise the dirty flag, and Commit turns the whole map into one JSON text for the
 * writer. The writer exists only when there is a directory and it is not read-only, so methods
 * test for it before they use it. A bad file has to be marked for keeping aside before the first
 * image is submitted, which is why Load runs inside the constructor.
 */
#include "platform/engine/files/prefs.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/core/json_numbers.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/files/json_reader.h"
#include "platform/engine/files/prefs_writer.h"

namespace haul::engine {

using nlohmann::json;

namespace {

// Names of dropped values a warning lists; the rest are counted.
constexpr size_t kNamesListed = 10;

// A value for a message: a short scalar as it is written, a long text cut short, a container by its size,
// never the whole of it (a value may be megabytes, or nested thousands of levels deep).
std::string Shown(const json& v) {
    if (v.is_string()) return Quoted(v.get_ref<const std::string&>());
    if (v.is_object()) return "an object of " + std::to_string(v.size()) + (v.size() == 1 ? " key" : " keys");
    if (v.is_array()) return "an array of " + std::to_string(v.size());
    // From parsed JSON only a number, a boolean or null gets this far, so the text stays short.
    return v.dump();
}

// Why a value of a section does not read, or nothing when it does.
std::optional<std::string> Refusal(int kind, const json& v) {
    // `kind` is the number paired with a section name in Load: 0 for ints, 1 for floats, anything
    // else for strings.
    switch (kind) {
        case 0:
            // 3000000000 is whole but above 2147483647, so it is refused; this check is what keeps
            // the cast to int in Load from losing anything.
            if (JsonInteger(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
                return std::nullopt;
            return Shown(v) + " is not a whole number of 32 bits";
        case 1:
            if (JsonFloat(v)) return std::nullopt;
            return Shown(v) + " is not a float";
        default:
            if (v.is_string()) return std::nullopt;
            return Shown(v) + " is not a text";
    }
}

}  // namespace

// An empty path becomes a null directory, which the constructor below takes to mean memory only.
Prefs::Prefs(std::filesystem::path file, Log* log, WorkMode mode, FrameLoopJobs* loop)
    : Prefs(file.empty() ? nullptr : std::make_shared<HeldDirectory>(file.parent_path()),
            file.filename().string(), log, mode, loop) {}

Prefs::Prefs(std::shared_ptr<HeldDirectory> directory, std::string name, Log* log, WorkMode mode,
             FrameLoopJobs* loop)
    : _directory(std::move(directory)), _name(std::move(name)), _log(log) {
    // Without a directory there is no writer and no file path: the setters still work on the map
    // and Save returns true.
    if (!_directory) return;
    _file = _directory->Shown(_name);
    _readOnly = _directory->IsReadOnly();
    // Read-only, the prefs are those of the file at the start, kept in memory.
    if (!_readOnly) {
        // The writer has to exist before Load, which asks it to keep a bad file aside and to name
        // the copy.
        _writer = std::make_unique<PrefsWriter>(_directory, _name, log, mode, loop);
        if (_directory->IsOpen()) RemoveStaleTemporariesAt(_directory->Descriptor(), _name);
    }
    Load();
}

Prefs::~Prefs() {
    // Save waits for the write to end, and it runs here while _writer is still alive, since
    // members are destroyed after this body.
    Save();
}

void Prefs::Load() {
    if (!_directory->IsOpen()) return;  // reported when a write fails
    std::string problem;
    bool link = false;
    std::optional<std::string> text;
    try {
        // A FileError leaves `text` empty and sets `problem`, so the parse below is skipped but
        // the report at the end still runs.
        text = ReadFileInDirectory(_directory->Descriptor(), _name, FileKind::Prefs, _file);
        if (!text) return;  // no file yet
    } catch (const FileError& e) {
        problem = e.Message();
        link = e.Problem() == FileProblem::Link;
    }
    std::vector<std::string> dropped;
    size_t droppedCount = 0;
    // Counts each drop but stores only the first ten: 25 bad values give ten names and "and 15
    // more".
    auto drop = [&](const std::string& key, const std::string& why) {
        if (++droppedCount <= kNamesListed) dropped.push_back(Quoted(key) + " (" + why + ")");
    };
    if (text) {
        try {
            json doc = ParseJson(*text, _file.string(), JsonLimitsFor(FileKind::Prefs));
            if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
            static constexpr std::pair<const char*, int> kSections[] = {
                {"ints", 0}, {"floats", 1}, {"strings", 2}};
            // The sections share one map. A json object iterates in key order, so floats come
            // first, then ints, then strings, and a key present in several sections keeps the
            // value of the last one.
            for (auto section = doc.begin(); section != doc.end(); ++section) {
                const auto* known = std::find_if(std::begin(kSections), std::end(kSections),
                                                 [&](const auto& s) { return section.key() == s.first; });
                // An unknown section is one drop, however many keys it holds.
                if (known == std::end(kSections) || !section.value().is_object()) {
                    drop(section.key(), "not a section of ints, floats or strings");
                    continue;
                }
                for (auto it = section.value().begin(); it != section.value().end(); ++it) {
                    const json& v = it.value();
                    if (std::optional<std::string> refused = Refusal(known->second, v)) {
                        drop(it.key(), *refused);
                    } else if (known->second == 0) {
                        _values[it.key()] = static_cast<int>(v.get<long long>());
                    } else if (known->second == 1) {
                        _values[it.key()] = *JsonFloat(v);
                    } else {
                        _values[it.key()] = v.get<std::string>();
                    }
                }
            }
        } catch (const ContentError& e) {
            problem = e.Message();
            // Should something throw midway, the values already taken are removed too, so that
            // "reading it as empty" holds.
            _values.clear();
        } catch (const std::exception& e) {
            problem = e.what();
            _values.clear();
        }
    }
    if (problem.empty() && dropped.empty()) return;
    // This only sets a flag. The file is moved when something is first written, so a run that
    // changes no preference leaves it in place.
    if (_writer) _writer->KeepAsideBeforeFirstWrite();
    // The name is a forecast for the message: MoveAside looks for a free one again when it does
    // the move.
    const std::string aside =
        _readOnly ? std::string() : _directory->Shown(_writer->FirstFreeCorruptCopyName()).string();
    const std::string kept = _readOnly ? "; this copy of the game writes nothing, so the file stays as it is"
                                       : "; the file is kept as " + aside + " at the next save";
    // A link has set `problem` as well, so this test must come before the one for a corrupt file.
    if (link) {
        WriteTo(
            _log, LogLevel::Error,
            "player prefs file " + _file.string() +
                " is a symbolic link: the game does not follow links in its data dir, so it starts with empty "
                "prefs" +
                (_readOnly
                     ? kept
                     : "; the link (not what it points to) is moved to " + aside + " at the next save"));
        return;
    }
    if (!problem.empty()) {
        WriteTo(_log, LogLevel::Error,
                "player prefs file " + _file.string() + " is corrupt (" + problem + "); reading it as empty" +
                    kept);
        return;
    }
    std::string names;
    for (const std::string& d : dropped)
        names += (names.empty() ? "" : ", ") + d;
    if (droppedCount > dropped.size())
        names += " and " + std::to_string(droppedCount - dropped.size()) + " more";
    WriteTo(
        _log, LogLevel::Warning,
        "player prefs file " + _file.string() + ": dropped " + names + "; the other keys are kept" + kept);
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // A key that holds another type gives null here and reads as the default; a stored float is
    // not converted to an int.
    const int* v = std::get_if<int>(&it->second);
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
    // Setting an equal value leaves the prefs clean, so a game may set the same value every frame
    // without causing writes. The variant compares the type first: replacing int 1 with float 1 is
    // a change.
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
    // Tested before the clear, after which the map is empty in any case.
    if (!_values.empty()) _dirty = true;
    _values.clear();
}

// Gives one flat object without the sections by type, so this is not the form that Load reads
// back.
json Prefs::ToJson() const {
    json out = json::object();
    for (const auto& entry : _values) {
        const std::string& key = entry.first;
        std::visit([&](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

std::string Prefs::Image() const {
    // The section records the type: a float 1 stored under "floats" comes back as a float,
    // whatever its digits look like.
    json doc = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : _values) {
        if (auto* i = std::get_if<int>(&value))
            doc["ints"][key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            doc["floats"][key] = *f;
        else
            doc["strings"][key] = std::get<std::string>(value);
    }
    // Texts set in code may hold any bytes; the file stays UTF-8.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void Prefs::Commit() {
    if (!_dirty) return;
    // Cleared at the handover, not when the file is written. After a failed write IsDirty is false
    // and IsWriteFailing tells of it; the next change sends the whole map again, so the earlier
    // changes go with it.
    _dirty = false;
    if (_writer) _writer->Submit(Image());
}

bool Prefs::Save() {
    Commit();
    if (!_writer) return true;
    // Needed even when Commit had nothing to hand over, because an image from an earlier Commit
    // may still be waiting.
    const bool written = _writer->Flush();
    if (_log) _log->DeliverPosted();
    return written;
}

bool Prefs::IsWriteFailing() const {
    return _writer && _writer->IsFailing();
}

void Prefs::SetWriteHook(AtomicWriteHook hook) {
    if (_writer) _writer->SetHook(std::move(hook));
}

}  // namespace haul::engine
