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
    // `code`: the errno of the failing call, 0 when there is none.
    explicit SaveFileError(const std::string& message, int code = 0)
        : std::runtime_error(message), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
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
