#include "game/config/general_configs.h"

#include <cmath>
#include <string_view>

namespace haul::game {

namespace {

const GeneralConfigs& Defaults() {
    static const GeneralConfigs defaults;
    return defaults;
}

// The field of the record named `name`, found through the record's own list of its fields.
struct FieldByName {
    std::string_view name;
    float GeneralConfigs::*real = nullptr;
    int GeneralConfigs::*whole = nullptr;

    FieldByName& Field(const char* field, float GeneralConfigs::*member) {
        if (name == field) real = member;
        return *this;
    }
    FieldByName& Field(const char* field, int GeneralConfigs::*member) {
        if (name == field) whole = member;
        return *this;
    }
    bool Found() const { return real || whole; }
};

FieldByName Find(std::string_view name) {
    FieldByName field{name};
    GeneralConfigs::Reflect(field);
    return field;
}

}  // namespace

const GeneralConfigs& Configs::LevelTuning() const {
    const game::GeneralConfigs& shared = GeneralConfigs ? *GeneralConfigs : Defaults();
    if (Tuning.empty()) return shared;
    // Made at every read, so the level sees the shared record as it is now.
    _levelTuning = shared;
    for (const auto& [name, value] : Tuning) {
        const FieldByName field = Find(name);
        if (field.real) _levelTuning.*field.real = value;
        if (field.whole) _levelTuning.*field.whole = static_cast<int>(std::lround(value));
    }
    return _levelTuning;
}

std::vector<std::string> Configs::UnknownTuning() const {
    std::vector<std::string> unknown;
    for (const auto& [name, value] : Tuning)
        if (!Find(name).Found()) unknown.push_back(name);
    return unknown;
}

const GeneralConfigs& TuningOf(const Configs* configs) {
    return configs ? configs->LevelTuning() : Defaults();
}

}  // namespace haul::game
