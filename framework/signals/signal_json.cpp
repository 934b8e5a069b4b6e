/*
 * Collects a signal's fields into a JSON object: WriteTo calls the sink once per field, and the
 * ordered JSON type keeps that order.
 */
#include "framework/signals/signal_json.h"

#include <string>

namespace haul::framework {

namespace {
class JsonSink final : public SignalFieldSink {
public:
    // A default JSON value is null; starting from an object makes a signal without fields give {}.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    void Bool(const char* name, bool value) override { fields[name] = value; }
    void Integer(const char* name, int64_t value) override { fields[name] = value; }
    void Number(const char* name, double value) override { fields[name] = value; }
    void Text(const char* name, std::string_view value) override { fields[name] = std::string(value); }
    void Vector(const char* name, float x, float y, float z) override { fields[name] = {x, y, z}; }
};
}  // namespace

nlohmann::ordered_json FieldsJson(const SignalFields& fields) {
    JsonSink sink;
    fields.WriteTo(sink);
    return std::move(sink.fields);
}

}  // namespace haul::framework
