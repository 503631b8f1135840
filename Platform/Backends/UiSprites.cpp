#include "Platform/Backends/UiSprites.h"

#include "Platform/Backends/UiPictures.h"

#include <cstdint>

namespace rw {
namespace {

std::shared_ptr<UiImage> Make(const std::string& sprite) {
    if (auto image = PaintIcon(sprite)) return image;
    if (auto image = PaintSign(sprite)) return image;
    if (auto image = PaintLoadingPicture(sprite)) return image;
    // A picture we have no drawing for (the loading screen's backdrop): a dim gradient, so that the
    // texts over it stay readable whatever its tint.
    SpritePainter painter(64, 64);
    painter.Fill([](SpritePoint) { return -1.0f; },
                 [](SpritePoint p) {
                     const float light = 0.35f + 0.25f * (p.y + 1) / 2;
                     return SpriteColor{light, light, light, 1};
                 });
    return painter.Finish();
}

} // namespace

std::shared_ptr<const UiImage> UiSprites::Get(const std::string& sprite) {
    if (sprite.empty()) return nullptr;
    auto& slot = made_[sprite];
    if (!slot) {
        auto image = Make(sprite);
        // Apart from the text images' versions, which count up from 1.
        static std::uint64_t next = std::uint64_t{1} << 40;
        image->version = next++;
        slot = std::move(image);
    }
    return slot;
}

} // namespace rw
