#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <system_error>

#include "platform/engine/files/file_util.h"

namespace haul::render {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path.string() + ": " + why;
        return false;
    };
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4)
        return fail("no image to write");
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3))
        return fail("cannot be encoded");
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Replaced whole, so a failed write never leaves half a file under the asked-for name; never written
    // into a FIFO or a device.
    std::string problem;
    if (engine::WriteUserFile(path, png, &problem)) return true;
    if (error) *error = problem;
    return false;
}

}  // namespace haul::render
