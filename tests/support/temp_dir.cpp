/*
 * Creates and removes temporary directories, and reads and writes whole files byte for byte.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace haul::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "haul-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    // mkdtemp has replaced the X's in place, so pattern now holds the real path.
    _path = pattern;
}

TempDir::~TempDir() {
    // With an error code a failed removal is reported here instead of thrown; an exception leaving
    // a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace haul::test
