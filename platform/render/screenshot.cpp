#include "platform/render/screenshot.h"

#include <fstream>
#include <system_error>

#include "platform/render/png_encoder.h"

namespace haul::render {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return false;
    };
    if (width <= 0 || height <= 0 ||
        rgba.size() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
        return fail("no image to write");
    const std::vector<uint8_t> png = EncodePng(width, height, rgba);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written next to the target first, so a failed write never leaves half a file under the asked-for name.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        file.close();
        if (!file) {
            std::filesystem::remove(temp, ec);
            return fail("cannot be written");
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        return fail("cannot be written (" + why + ")");
    }
    return true;
}

}  // namespace haul::render
