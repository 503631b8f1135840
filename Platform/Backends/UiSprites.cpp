#include "Platform/Backends/UiSprites.h"

#include "Platform/Backends/UiPictures.h"
#include "Platform/ContentError.h"
#include "Platform/Debug.h"
#include "Platform/Models/PictureFile.h"
#include "Platform/Rendering/Texture2D.h"

#include <cstdint>
#include <string_view>

namespace rw {
namespace {

// Apart from the text images' versions, which count up from 1.
std::uint64_t NextVersion() {
    static std::uint64_t next = std::uint64_t{1} << 40;
    return next++;
}

} // namespace

std::shared_ptr<UiImage> UiSprites::RenderedPicture(const std::string& sprite) const {
    // A lesson's loading picture, "Loading/Level<n>": Pictures/Level<n>.png; a car's, "Cars/<catalogue
    // id>": Pictures/Cars/<id>.png.
    constexpr std::string_view lesson = "Loading/Level", car = "Cars/";
    std::filesystem::path file;
    if (sprite.starts_with(lesson) && sprite.size() > lesson.size() &&
        sprite.find_first_not_of("0123456789", lesson.size()) == std::string::npos)
        file = pictures_ / (sprite.substr(sprite.find('/') + 1) + ".png");
    else if (sprite.starts_with(car) && sprite.size() > car.size() &&
             sprite.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", car.size()) ==
                 std::string::npos)
        file = pictures_ / (sprite + ".png");
    else
        return nullptr;
    try {
        ModelImage picture = ReadPicture(file);
        auto image = std::make_shared<UiImage>();
        image->width = picture.width;
        image->height = picture.height;
        image->pixels = std::move(picture.rgba);
        return image;
    } catch (const ContentError& e) {
        Debug::LogError(std::string(sprite.starts_with(car) ? "Car picture " : "Loading picture ") +
                        e.what() + "; its drawing is shown instead");
        return nullptr;
    }
}

std::shared_ptr<UiImage> UiSprites::Make(const std::string& sprite) const {
    // The first painter to return an image wins, so a rendered file takes precedence over the
    // drawn loading picture.
    if (auto image = PaintIcon(sprite)) return image;
    if (auto image = PaintSign(sprite)) return image;
    if (auto image = RenderedPicture(sprite)) return image;
    if (auto image = PaintLoadingPicture(sprite)) return image;
    if (auto image = PaintGaragePicture(sprite)) return image;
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

std::shared_ptr<const UiImage> UiSprites::Get(const std::string& sprite) {
    if (sprite.empty()) return nullptr;
    if (const auto texture = Texture2D::Find(sprite)) {
        // Drops copies whose texture no longer exists. The entry for this sprite survives, because
        // Find has just succeeded for it.
        std::erase_if(copies_, [](const auto& entry) { return !Texture2D::Find(entry.first); });
        Copy& copy = copies_[sprite];
        if (!copy.image || copy.version != texture->version()) {
            // An existing UiImage is refilled in place, so pointers handed out earlier show the
            // new pixels too; the new version marks the change.
            if (!copy.image) copy.image = std::make_shared<UiImage>();
            UiImage& image = *copy.image;
            image.width = texture->width();
            image.height = texture->height();
            image.nearest = texture->filterMode() == FilterMode::Point;
            image.pixels = texture->pixelsFromTop();
            image.version = NextVersion();
            copy.version = texture->version();
        }
        return copy.image;
    }
    auto& slot = made_[sprite];
    if (!slot) {
        auto image = Make(sprite);
        image->version = NextVersion();
        slot = std::move(image);
    }
    return slot;
}

} // namespace rw
