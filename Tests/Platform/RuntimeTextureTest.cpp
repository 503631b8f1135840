#include "Platform/GameObject.h"
#include "Platform/Rendering/Texture2D.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/UiRect.h"
#include "Platform/UI/WorldImages.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rw {
namespace {

TEST(Texture2D, IsKnownByItsNameWhileItLives) {
    auto texture = Texture2D::Create(4, 2, FilterMode::Point);
    auto other = Texture2D::Create(1, 1);
    const std::string name = texture->name();
    EXPECT_NE(name, other->name());
    EXPECT_EQ(Texture2D::Find(name), texture);
    EXPECT_EQ(other->filterMode(), FilterMode::Bilinear);
    // This drops the last owner. The lookup by name must not keep a texture alive, so the name
    // stops resolving at once.
    texture.reset();
    EXPECT_EQ(Texture2D::Find(name), nullptr);
    EXPECT_EQ(Texture2D::Find("prints/0"), nullptr);
    EXPECT_THROW(Texture2D::Create(0, 4), std::invalid_argument);
}

TEST(Texture2D, HoldsPixelsFromTheBottomAndCountsEachApply) {
    auto texture = Texture2D::Create(2, 2);
    EXPECT_EQ(texture->GetPixel(1, 1), Color::clear());
    texture->SetPixel(0, 0, {1, 0, 0, 1});
    // As bytes, 0.5 becomes 127.5, rounded to 128, 2 is cut to 255, and 0.25 becomes 63.75,
    // rounded to 64.
    texture->SetPixel(1, 1, {0, 0.5f, 2, 0.25f}); // held within 0 to 1, as bytes
    texture->SetPixel(5, 0, Color::white());      // outside: ignored
    EXPECT_EQ(texture->GetPixel(0, 0), Color::red());
    const Color top = texture->GetPixel(1, 1);
    EXPECT_NEAR(top.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(top.b, 1);
    EXPECT_NEAR(top.a, 64 / 255.0f, 1e-6f);
    EXPECT_EQ(texture->GetPixel(-1, 0), Color::clear());

    // Four bytes a pixel, red first, left to right: (0,0), (1,0), (0,1), (1,1). The second list
    // swaps the two rows of eight bytes and leaves the order within a row alone.
    const std::vector<std::uint8_t> bottomFirst{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 255, 64};
    const std::vector<std::uint8_t> topFirst{0, 0, 0, 0, 0, 128, 255, 64, 255, 0, 0, 255, 0, 0, 0, 0};
    EXPECT_EQ(texture->pixels(), bottomFirst);
    EXPECT_EQ(texture->pixelsFromTop(), topFirst);

    const auto version = texture->version();
    // No pixel changes between the calls, yet each one raises the version.
    texture->Apply();
    texture->Apply();
    EXPECT_EQ(texture->version(), version + 2);
}

TEST(WorldImages, AreTheImagesOutsideEveryCanvasThatShowSomething) {
    test::World world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject::Create("OnScreen", &canvas.transform()).AddComponent<Image>().sprite = "stickers/1";

    // A sticker on a car door, turned to face along x, half as big again as its metre.
    GameObject& car = GameObject::Create("Car");
    car.transform().SetLocalPosition({10, 0, 0});
    GameObject& door = GameObject::Create("Sticker", &car.transform());
    door.transform().SetLocalPosition({1, 0.5f, 0});
    door.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    door.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    Image& sticker = door.AddComponent<Image>();
    sticker.sprite = "stickers/3";
    sticker.color = {1, 0, 0, 0.5f};

    // One sized by its rectangle, in metres, and three that show nothing.
    GameObject& plate = GameObject::Create("Plate");
    plate.AddComponent<UiRect>().sizeDelta = {0.4f, 0.2f};
    plate.AddComponent<Image>().sprite = "stickers/0";
    GameObject::Create("NoPicture").AddComponent<Image>();
    Image& clear = GameObject::Create("Clear").AddComponent<Image>();
    clear.sprite = "stickers/2";
    clear.color.a = 0;
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Image>().sprite = "stickers/2";
    hidden.SetActive(false);

    const std::vector<WorldImage> images = WorldImages::Build();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].image, &sticker);
    EXPECT_EQ(images[0].sprite, "stickers/3");
    EXPECT_EQ(images[0].color, sticker.color);
    // Its x axis now runs along the world's -z: lower left, lower right, upper right, upper left.
    const Vector3 corners[] = {
        {11, -0.25f, 0.75f}, {11, -0.25f, -0.75f}, {11, 1.25f, -0.75f}, {11, 1.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(images[0].corners[i].x, corners[i].x, 1e-5f);
        EXPECT_NEAR(images[0].corners[i].y, corners[i].y, 1e-5f);
        EXPECT_NEAR(images[0].corners[i].z, corners[i].z, 1e-5f);
    }
    EXPECT_EQ(images[1].corners[0], (Vector3{-0.2f, -0.1f, 0}));
    EXPECT_EQ(images[1].corners[2], (Vector3{0.2f, 0.1f, 0}));
}

} // namespace
} // namespace rw
