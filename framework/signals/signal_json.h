#pragma once
// A fired signal's fields as a JSON object, for run reports and tests that look at what was fired.

#include <nlohmann/json.hpp>

#include "framework/signals/signal_bus.h"

namespace haul::framework {

// {"IsWin": true, "AmountOfPoints": 22, ...}: enums as their numbers, vectors as [x, y, z].
nlohmann::ordered_json FieldsJson(const SignalFields& fields);

}  // namespace haul::framework
