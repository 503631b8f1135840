// The garage's pictures, drawn by code under the names the car templates give them.

#include "Platform/Backends/UiPictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace rw {
namespace {

// The share of the picture's pixels that are not fully clear.
double Covered(const UiImage& image) {
    std::size_t covered = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) covered += image.pixels[i] > 0;
    return static_cast<double>(covered) / (image.pixels.size() / 4.0);
}

TEST(GaragePictures, EveryNameHasAPictureOfItsOwn) {
    const std::pair<const char*, int> kinds[] = {
        {"prints/", 8}, {"stickers/", 10}, {"wheels/", 10}, {"engine/", 3}, {"spoilers/", 4}};
    std::set<std::vector<std::uint8_t>> seen;
    for (const auto& [prefix, count] : kinds) {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            SCOPED_TRACE(name);
            const auto image = PaintGaragePicture(name);
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * image->height * 4);
            EXPECT_TRUE(seen.insert(image->pixels).second) << "the same as another";
            // Prints cover the body they lie on; the others stand on a clear ground.
            if (std::string(prefix) == "prints/")
                EXPECT_EQ(Covered(*image), 1.0);
            else
                EXPECT_GT(Covered(*image), 0.15);
        }
        EXPECT_EQ(PaintGaragePicture(prefix + std::to_string(count)), nullptr);
    }
    for (const char* other : {"ui/hue", "ui/ring", "ui/transparency"})
        EXPECT_NE(PaintGaragePicture(other), nullptr);
    for (const char* none : {"prints/", "prints/01", "prints/-1", "prints/1x", "wheels", "ui/lights"})
        EXPECT_EQ(PaintGaragePicture(none), nullptr) << none;
}

} // namespace
} // namespace rw
