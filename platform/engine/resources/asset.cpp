/*
 * Reads an image file into memory, has stb_image decode it and copies the pixels into a new shared
 * Texture.
 */
#include "platform/engine/resources/asset.h"

#include <stb_image.h>

#include <cstring>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_reader.h"

namespace haul::engine {

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    const std::string bytes = ReadFileOfKind(file, FileKind::Image);
    // The image limit (32 MiB) keeps the length within an int.
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is w * h * 4
    // bytes: a 2x3 image gives 24, exactly what the copy below takes.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        throw ContentError(file, "",
                           std::string("unreadable image: ") + (reason ? reason : "unknown reason"));
    }
    auto texture = std::make_shared<Texture>(w, h);
    std::memcpy(texture->Pixels(), data, size_t(w) * h * 4);
    stbi_image_free(data);
    return texture;
}

}  // namespace haul::engine
