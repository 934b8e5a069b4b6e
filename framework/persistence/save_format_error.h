#pragma once

#include <stdexcept>

namespace haul::framework {

// Bytes that are not a save image (or tables that cannot be written as one).
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace haul::framework
