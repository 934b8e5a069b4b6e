#include "platform/engine/resources/asset.h"

#include <stb_image.h>

#include <cstring>

#include "platform/engine/core/content_error.h"

namespace haul::engine {

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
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
