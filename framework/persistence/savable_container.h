#pragma once

#include <cstdint>

#include "framework/persistence/data_source.h"

namespace haul::framework {

// What the background writer needs from its store. Both are safe to call from the writer's thread.
class ISavableContainer {
public:
    virtual ~ISavableContainer() = default;
    // Saves and Deletes since the store was constructed.
    virtual uint64_t SavedTimes() const = 0;
    // A copy of the tables, each with its count and arrays in agreement.
    virtual framework::DataSource DataSource() const = 0;
};

}  // namespace haul::framework
