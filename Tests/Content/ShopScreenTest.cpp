// The garage's shop lists as the player works them: a list opens from its button over the garage,
// its items try an entry on or buy and fit it, and its close button shuts it.

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Each test starts in the garage: the scene is loaded, given a frame, and the garage opened from
// the menu by its button, with another frame for that to take effect.
struct ShopScreenTest : ::testing::Test {
    void SetUp() override {
        PrefsStore::SetInt("firstCarUnlocked", 1);
        // Enough for one purchase but not two: entry 3 leaves 500 coins, too few for entry 9.
        PrefsStore::SetInt("Coins", 3000);
        world.engine.scenes().LoadScene("Menu");
        world.engine.scenes().FrameEnd();
        world.engine.Step(1.0f / 60);
        Press("FirstMenuScreen/GarageButton");
        world.engine.Step(1.0f / 60);
    }
    // Paths are relative to the garage screen. Canvas must exist, as it is dereferenced without a
    // check; a missing path below it gives null.
    static Transform* At(const std::string& path) {
        return GameObject::Find("Canvas")->transform().Find("CarSelectionScreen/" + path);
    }
    // A path beginning with "First" is taken from the canvas, so that SetUp can reach the menu's
    // button; others are taken below the garage screen. A garage path must therefore not begin
    // that way.
    static void Press(const std::string& path) {
        Transform* control =
            path.starts_with("First") ? GameObject::Find("Canvas")->transform().Find(path) : At(path);
        ASSERT_NE(control, nullptr) << path;
        control->gameObject().GetComponent<Button>()->Press();
    }
    static bool Shown(const std::string& path) {
        const Transform* object = At(path);
        return object && object->gameObject().activeInHierarchy();
    }
    test::World world{test::GameContent()};
};

TEST_F(ShopScreenTest, AListTriesOnOrBuysItsEntriesAndCloses) {
    Press("ShopButtons/WheelsShopButton");
    ASSERT_TRUE(Shown("ShopLists/WheelsList"));
    EXPECT_TRUE(Shown("ShopLists/WheelsList/Item0/Selected")) << "entry 0 fitted while nothing is stored";
    Press("ShopLists/WheelsList/BuyLayer/TryButton");
    Press("ShopLists/WheelsList/TryLayer/Item3");
    // Trying an entry on leaves no stored choice and costs nothing; only the same entry in the buy
    // layer does both.
    EXPECT_FALSE(PrefsStore::HasKey("CarWheelsCurrent_0"));
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 3000);
    Press("ShopLists/WheelsList/TryLayer/BuyButton");
    Press("ShopLists/WheelsList/BuyLayer/Item3");
    // The purchase fits the entry at once. It costs 2500, so 3000 coins become 500, and the mark
    // moves from entry 0 to entry 3.
    EXPECT_EQ(PrefsStore::GetInt("CarWheelsCurrent_0"), 3);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 500);
    EXPECT_TRUE(Shown("ShopLists/WheelsList/Item3/Selected"));
    EXPECT_FALSE(Shown("ShopLists/WheelsList/Item0/Selected"));
    Press("ShopLists/WheelsList/BuyLayer/Item9"); // 3000 coins
    EXPECT_TRUE(Shown("NotEnoughCoinsPopup"));
    Press("ShopLists/WheelsList/CloseButton");
    EXPECT_FALSE(Shown("ShopLists/WheelsList"));
}

// A car with nothing bought: the engine list offers its first level alone (the others show no marker,
// neither fitted nor priced), and the spoiler list shows no spoiler fitted, its none item to use.
TEST_F(ShopScreenTest, ACarWithNothingBoughtShowsNothingFittedInTheEngineAndSpoilerLists) {
    struct Marker {
        const char* path;
        bool shown;
    };
    struct OpenList {
        const char* button;
        std::vector<Marker> markers;
    };
    const OpenList lists[] = {{"ShopButtons/EngineShopButton",
                               {{"ShopLists/EngineList/Level1/PriceHolder", true},
                                {"ShopLists/EngineList/Level1/BuyButton", true},
                                {"ShopLists/EngineList/Level1/Selected", false},
                                {"ShopLists/EngineList/Level2/Selected", false},
                                {"ShopLists/EngineList/Level2/PriceHolder", false},
                                {"ShopLists/EngineList/Level3/Selected", false},
                                {"ShopLists/EngineList/Level3/PriceHolder", false}}},
                              {"ShopButtons/SpoilersShopButton",
                               {{"ShopLists/SpoilersList/None/Selected", false},
                                {"ShopLists/SpoilersList/None/PriceHolder", true},
                                {"ShopLists/SpoilersList/Item0/Selected", false},
                                {"ShopLists/SpoilersList/Item1/Selected", false}}}};
    for (const OpenList& list : lists) {
        Press(list.button);
        for (const Marker& m : list.markers) {
            ASSERT_NE(At(m.path), nullptr) << m.path;
            EXPECT_EQ(Shown(m.path), m.shown) << m.path;
        }
    }
}

} // namespace
} // namespace rw
