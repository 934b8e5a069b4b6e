#pragma once
// The texts the player reads, by key, from one strings file of the content (strings.json):
//
//   {"language": "en", "strings": {"start.tap": "TAP TO START", "level.caption": "LEVEL {n}", ...}}
//
// Code and content name a text by its key and never spell it out, so a translation is another file with the
// same keys (--strings FILE). A value may hold fields in braces ("{n}") that Format fills in; "{{" and "}}"
// are literal braces.
//
// A key the file lacks reads as the key itself, with one warning in the log, so a missing text shows on the
// screen instead of vanishing. Before any file is loaded (tests that build scenes in code) every key reads
// as itself, without a warning.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace haul::engine {

class Log;

class Strings {
public:
    using Fields = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    explicit Strings(Log* log = nullptr) : _log(log) {}

    // Reads a strings file, replacing what was loaded; a file that cannot be read or is not a strings file is
    // a ContentError naming it, and what was loaded stays.
    void Load(const std::filesystem::path& file);
    bool Loaded() const { return _loaded; }
    const std::string& Language() const { return _language; }

    bool Has(std::string_view key) const;
    // The text under `key`, or the key itself when the file has none.
    std::string Get(std::string_view key) const;
    // Get(key) with each "{name}" replaced by the value given for it; a field with no value stays as written.
    std::string Format(std::string_view key, Fields fields) const;
    const std::map<std::string, std::string, std::less<>>& All() const { return _texts; }

    // `text` with its fields filled in (what Format does to the text of a key).
    static std::string Fill(std::string_view text, Fields fields);
    // The names of the fields `text` holds ("x{n}" -> {"n"}); "{}" and an unclosed brace are not fields.
    static std::set<std::string> FieldsOf(std::string_view text);

private:
    Log* _log;
    std::map<std::string, std::string, std::less<>> _texts;
    std::string _language;
    bool _loaded = false;
    mutable std::set<std::string, std::less<>> _warned;
};

}  // namespace haul::engine
