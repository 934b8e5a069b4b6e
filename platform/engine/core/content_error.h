#pragma once

#include <stdexcept>
#include <string>

namespace haul::engine {

// A broken content file: unreadable JSON, an unknown component type, a bad field, a dangling reference. The
// message names the file and, where there is one, the object path.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string message)
        : std::runtime_error(Compose(file, objectPath, message)),
          _file(std::move(file)),
          _objectPath(std::move(objectPath)),
          _message(std::move(message)) {}

    const std::string& File() const { return _file; }
    const std::string& ObjectPath() const { return _objectPath; }
    const std::string& Message() const { return _message; }

private:
    static std::string Compose(const std::string& file, const std::string& path, const std::string& message) {
        std::string out = file.empty() ? std::string("content") : file;
        if (!path.empty()) out += ": object \"" + path + "\"";
        return out + ": " + message;
    }
    std::string _file, _objectPath, _message;
};

}  // namespace haul::engine
