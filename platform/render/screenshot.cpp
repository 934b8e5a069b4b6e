#include "platform/render/screenshot.h"

#include <string_view>
#include <system_error>

#include "platform/engine/files/file_util.h"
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
    // Replaced whole, so a failed write never leaves half a file under the asked-for name; never written
    // into a FIFO or a device.
    std::string problem;
    if (engine::WriteUserFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                              &problem))
        return true;
    if (error) *error = problem;
    return false;
}

}  // namespace haul::render
