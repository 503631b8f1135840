/*
 * Turns pictures held in memory into GL textures on demand, keyed by the address of the image. Of
 * uploads or refreshes an entry and returns its texture; Prune deletes entries whose image has
 * died, which it can tell because the cache holds weak references and keeps no image alive.
 */
#include "Platform/Backends/GlImageTextures.h"

namespace rw::gl {

ImageTextures::ImageTextures() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them this one-level texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

ImageTextures::~ImageTextures() {
    for (auto& [key, cached] : images_) glDeleteTextures(1, &cached.texture);
    glDeleteTextures(1, &white_);
}

void ImageTextures::Prune() {
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint ImageTextures::Of(const std::shared_ptr<const UiImage>& image) {
    // Too few pixels would make glTexImage2D read past the end of the vector.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() <
            static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        return white_;
    Cached& cached = images_[image.get()];
    // A new image can get the address of a dead one, so an expired reference forces an upload even
    // if the versions match.
    if (cached.texture && cached.version == image->version && !cached.image.expired()) return cached.texture;
    if (!cached.texture) glGenTextures(1, &cached.texture);
    cached.image = image;
    cached.version = image->version;
    glBindTexture(GL_TEXTURE_2D, cached.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    const GLint filter = image->nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return cached.texture;
}

} // namespace rw::gl
