#pragma once

#include "Platform/Backends/GlCommon.h"
#include "Platform/Backends/UiQuad.h"

#include <cstdint>
#include <map>
#include <memory>

namespace rw::gl {

// The GL textures of pictures held as UiImages (texts, sprites drawn by code, textures made in
// code): each uploaded the first time it is drawn and again when its version changes, and let go
// once its image is gone.
class ImageTextures {
public:
    ImageTextures();
    ~ImageTextures();
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    // The image's texture; plain white for no image or one without all its pixels.
    GLuint Of(const std::shared_ptr<const UiImage>& image);
    // Lets go of the textures of images gone.
    void Prune();

private:
    struct Cached {
        std::weak_ptr<const UiImage> image;
        std::uint64_t version = 0;
        GLuint texture = 0;
    };
    std::map<const UiImage*, Cached> images_;
    GLuint white_ = 0;
};

} // namespace rw::gl
