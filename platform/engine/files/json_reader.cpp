#include "platform/engine/files/json_reader.h"

#include <vector>

#include "platform/engine/core/quoted.h"

namespace haul::engine {

using nlohmann::json;

namespace {

// The parser's own message, with the token it stopped at quoted short: that token can be a whole long text.
std::string ParseErrorText(const json::exception& e, const std::string& lastToken) {
    std::string text = e.what();
    static constexpr std::string_view kLastRead = "last read: '";
    if (const size_t at = text.find(kLastRead); at != std::string::npos) {
        const size_t expected = text.rfind("; expected ");
        const std::string tail = expected != std::string::npos && expected > at ? text.substr(expected) : "";
        text = text.substr(0, at) + "last read: " + Quoted(lastToken) + tail;
    }
    constexpr size_t kLongest = 200;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// Builds the tree from the parser's events (nlohmann's SAX interface). Each container that is open sits on a
// stack with the count of its elements, so every limit is one comparison at the value that would pass it.
class BoundedBuilder {
public:
    BoundedBuilder(json& root, const std::string& file, const JsonLimits& limits,
                   const std::string& streamedKey, const JsonElementSink& sink)
        : _root(root), _file(file), _limits(limits), _streamedKey(streamedKey), _sink(sink) {}

    bool null() { return Scalar(json(nullptr)); }
    bool boolean(bool value) { return Scalar(json(value)); }
    bool number_integer(json::number_integer_t value) { return Scalar(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Scalar(json(value)); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Scalar(json(value)); }
    bool string(json::string_t& value) { return Scalar(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Scalar(json::binary(std::move(value))); }
    bool start_object(size_t) { return Open(json::value_t::object); }
    bool key(json::string_t& name) {
        _key = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(json::value_t::array); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string& lastToken, const json::exception& e) {
        // Syntax errors, and numbers no double holds (1e999).
        throw ContentError(_file, "", "unreadable JSON: " + ParseErrorText(e, lastToken));
    }

private:
    struct Container {
        json* value;
        size_t elements = 0;
        bool streamed = false;
        const std::string* key =
            nullptr;  // under which it stands in its object (the member's own), for messages
    };

    [[noreturn]] void Fail(const std::string& message) const { throw ContentError(_file, "", message); }

    // Puts a new value where the parse stands: the root, the next element of an array, or the member under
    // the last key of an object (the key moves into the object; a key given twice keeps the last value).
    // Returns the value and, for a member, its key.
    std::pair<json*, const std::string*> Place(json value) {
        if (++_values > _limits.maxValues)
            Fail("holds more than " + std::to_string(_limits.maxValues) + " values");
        if (_open.empty()) {
            _root = std::move(value);
            return {&_root, nullptr};
        }
        Container& top = _open.back();
        if (top.value->is_array()) {
            if (++top.elements > _limits.maxArrayLength)
                Fail((top.key && !top.key->empty() ? "the array " + Quoted(*top.key)
                                                   : std::string("an array")) +
                     " holds more than " + std::to_string(_limits.maxArrayLength) + " elements");
            auto& elements = top.value->get_ref<json::array_t&>();
            elements.push_back(std::move(value));
            return {&elements.back(), nullptr};
        }
        auto& members = top.value->get_ref<json::object_t&>();
        auto member = members.insert_or_assign(std::move(_key), std::move(value)).first;
        return {&member->second, &member->first};
    }

    // A value is complete: an element of a streamed array goes to the sink and out of the tree.
    void Completed() {
        if (_open.empty() || !_open.back().streamed) return;
        Container& array = _open.back();
        auto& elements = array.value->get_ref<json::array_t&>();
        _sink(elements.back(), array.elements - 1);
        elements.pop_back();
    }

    bool Scalar(json value) {
        Place(std::move(value));
        Completed();
        return true;
    }

    bool Open(json::value_t type) {
        if (_open.size() >= static_cast<size_t>(_limits.maxDepth))
            Fail("nested more than " + std::to_string(_limits.maxDepth) + " levels deep");
        const bool inObject = !_open.empty() && _open.back().value->is_object();
        const bool streamed =
            type == json::value_t::array && _sink && _open.size() == 1 && inObject && _key == _streamedKey;
        const auto [value, key] = Place(json(type));
        _open.push_back(Container{value, 0, streamed, key});
        return true;
    }

    bool Close() {
        _open.pop_back();
        Completed();
        return true;
    }

    json& _root;
    const std::string& _file;
    const JsonLimits& _limits;
    const std::string& _streamedKey;
    const JsonElementSink& _sink;
    std::vector<Container> _open;
    std::string _key;
    size_t _values = 0;
};

}  // namespace

JsonLimits JsonLimitsFor(FileKind kind) {
    JsonLimits limits;
    switch (kind) {
        case FileKind::Prefs:
            // A few keys in three sections; room for many more, none for a tree.
            limits.maxValues = 100000;
            break;
        case FileKind::InputScript:
            // Streamed event by event, so held one at a time; how many there may be is the script's own
            // bound (ScriptBounds), this is room for their values.
            limits.maxValues = 1500000;
            break;
        default:
            break;
    }
    return limits;
}

json ParseJson(std::string_view text, const std::string& file, const JsonLimits& limits,
               const std::string& streamedKey, const JsonElementSink& sink) {
    json root;
    BoundedBuilder builder(root, file, limits, streamedKey, sink);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
    return root;
}

json ParseJsonText(std::string_view text, const std::string& file) {
    return ParseJson(text, file, JsonLimits{});
}

json ReadJsonFile(const std::filesystem::path& file, FileKind kind) {
    const std::string text = ReadFileOfKind(file, kind);
    return ParseJson(text, file.string(), JsonLimitsFor(kind));
}

}  // namespace haul::engine
