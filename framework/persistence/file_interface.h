#pragma once
// The store's only contact with storage: whole-file reads and writes. Failures are thrown as SaveFileError
// (or any std::exception) with a message that names the file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace haul::framework {

class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IFileInterface {
public:
    virtual ~IFileInterface() = default;
    // Makes `bytes` the file's entire content, creating it when it does not exist.
    virtual void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) = 0;
    // The file's entire content; empty when there is no such file.
    virtual std::vector<uint8_t> ReadBytes(const std::string& filePath) = 0;
};

}  // namespace haul::framework
