// The offers where the player meets them: the online-play offer behind the menu's locked modes, the
// first-car offer after the third lesson, and the coin reward and free-car offer of the level finish.

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Garage/CarSelection.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rw {
namespace {

// Plays the offers in real scenes built from the game's content. gtest makes a new fixture for
// each test, so each starts with its own world. Controls are named by a root object and a path
// below it.
struct OffersInScenesTest : ::testing::Test {
    // The scene is active only after FrameEnd() has followed LoadScene(), which the assertion
    // confirms. The one step then gives the scene's scripts a frame before a test touches them.
    void Open(const std::string& scene) {
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        ASSERT_EQ(world.engine.scenes().activeScene(), scene);
        world.engine.Step(1.0f / 60);
    }
    // Gives null both when the root is missing and when the path below it is, so callers need a
    // single check.
    static GameObject* Under(const std::string& root, const std::string& path) {
        GameObject* top = GameObject::Find(root);
        Transform* found = top ? top->transform().Find(path) : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    // Presses the button through its component, without pointer input. A failed ASSERT here leaves
    // only this helper; the test itself goes on.
    static void Press(const std::string& root, const std::string& path) {
        GameObject* control = Under(root, path);
        ASSERT_NE(control, nullptr) << path;
        control->GetComponent<Button>()->Press();
    }
    // An object counts as shown only if its parents are active too. A missing object also gives
    // false, so a false result does not tell hidden from absent.
    static bool Shown(const std::string& root, const std::string& path) {
        const GameObject* object = Under(root, path);
        return object && object->activeInHierarchy();
    }
    test::World world{test::GameContent()};
};

TEST_F(OffersInScenesTest, ALockedModeOpensTheOnlineOfferWhichUnlocksOnlinePlay) {
    // The first-car test further down leaves this unset and finds its own offer open over the
    // menu; here the online offer is the one wanted.
    PrefsStore::SetInt("firstCarUnlocked", 1);
    Open("Menu");
    // The menu opens its modes when it starts; a lock shown again is what a player still locked out meets.
    Under("Canvas", "FirstMenuScreen/Modes/OnlineButton/BtnLockMulti")->SetActive(true);
    Press("Canvas", "FirstMenuScreen/Modes/OnlineButton/BtnLockMulti");
    ASSERT_TRUE(Shown("Canvas", "OnlineOffer/OnlineOfferPopup"));
    Press("Canvas", "OnlineOffer/OnlineOfferPopup/Card/UnlockButton");
    EXPECT_EQ(PrefsStore::GetInt("unlockedMultiplayer"), 1);
    EXPECT_FALSE(Shown("Canvas", "FirstMenuScreen/Modes/OnlineButton/BtnLockMulti"));
    EXPECT_TRUE(Shown("Canvas", "OnlineOffer/OnlineOfferPopup/Card/MultiUnlockedPopup"));
    Press("Canvas", "OnlineOffer/OnlineOfferPopup/Card/MultiUnlockedPopup/OkButton");
    EXPECT_FALSE(Shown("Canvas", "OnlineOffer/OnlineOfferPopup"));
}

TEST_F(OffersInScenesTest, TheThirdLessonsFinishOpensTheFirstCarOffer) {
    struct Case {
        int finishedBefore;
        bool offered;
    };
    // With lesson 3 as the current level, a stored progress of 2 or 3 brings the offer, while 1
    // and 4 lie just outside on either side.
    for (const Case c : {Case{2, true}, Case{3, true}, Case{1, false}, Case{4, false}}) {
        SCOPED_TRACE(c.finishedBefore);
        // Made inside the loop, so each case has its own and writes the three values it depends on
        // again.
        ScopedPrefs fresh;
        PrefsStore::SetInt("GameplayType", 0);
        PrefsStore::SetInt("0_LevelFinished", c.finishedBefore);
        PrefsStore::SetInt("0_currentLevel", 3);
        Open("Level1");
        ASSERT_NE(LevelFinish::instance, nullptr);
        LevelFinish::instance->EndLevel();
        // The offer is looked for one frame after the level has ended, as in the other tests that
        // call EndLevel().
        world.engine.Step(1.0f / 60);
        EXPECT_EQ(Shown("OfferCanvas", "CarUnlock/CarUnlockPopup"), c.offered);
        if (c.offered) {
            EXPECT_TRUE(Shown("OfferCanvas", "CarUnlock/CarUnlockPopup/Card/Vela HatchWindow"));
        }
    }
}

TEST_F(OffersInScenesTest, AFirstCarTakenInTheMenuStaysInTheMenuAndGoesOnShow) {
    PrefsStore::SetInt("currentSelectedCar", 0);
    Open("Menu");
    ASSERT_TRUE(Shown("Canvas", "CarUnlock/CarUnlockPopup/Card/Vela HatchWindow"));
    Press("Canvas", "CarUnlock/CarUnlockPopup/Card/Vela HatchWindow/RewardButton");
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked1"), 1);
    EXPECT_EQ(PrefsStore::GetInt("firstCarUnlocked"), 1);
    // Taking the car in the menu must not start a scene change; the same button after a lesson
    // does, as the next test shows.
    EXPECT_FALSE(SceneLoader::Instance().loading());
    EXPECT_TRUE(Shown("Canvas", "CarUnlock/CarUnlockPopup/CarUnlockedPopup"));
    // The garage, closed while the offer shows, puts the granted car on show.
    Press("Canvas", "FirstMenuScreen/GarageButton");
    world.engine.Step(1.0f / 60);
    ASSERT_NE(CarSelection::instance, nullptr);
    // The car on show has the same number as the unlock key written above, carUnlocked1.
    EXPECT_EQ(CarSelection::instance->MenuCurrentCar, 1);
}

TEST_F(OffersInScenesTest, AFirstCarTakenAfterALessonLeadsToTheMenuThroughTheLoadingScreen) {
    PrefsStore::SetInt("0_LevelFinished", 2);
    PrefsStore::SetInt("0_currentLevel", 3);
    Open("Level1");
    LevelFinish::instance->EndLevel();
    world.engine.Step(1.0f / 60);
    Press("OfferCanvas", "CarUnlock/CarUnlockPopup/Card/Vela HatchWindow/RewardButton");
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 1);
    // The press starts the loading at once, with the menu as target, but the active scene changes
    // only with the next frame, and then to the loading screen first.
    ASSERT_TRUE(SceneLoader::Instance().loading());
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "Menu");
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(world.engine.scenes().activeScene(), "LoadScreen");
}

TEST_F(OffersInScenesTest, TheLevelFinishOffersCoinsOnceAndACarNotOwned) {
    PrefsStore::SetInt("GameplayType", 0);
    PrefsStore::SetInt("0_currentLevel", 2);
    PrefsStore::SetInt("firstCarUnlocked", 1);
    // Cars 1 to 3 are owned beforehand, so the offer has to pass over them; it settles on car 18,
    // whose keys are checked at the end.
    for (int car : {1, 2, 3}) PrefsStore::SetInt("carUnlocked" + std::to_string(car), 1);
    Open("Level1");
    LevelFinish::instance->EndLevel();
    world.engine.Step(1.0f / 60);
    const std::string card = "FinishPopup/";
    EXPECT_TRUE(Shown("RulesCanvas", card + "FreeCarOffer/Regalis LimoWindow")) << "the one car not owned";
    // Read after the level has ended, so whatever the finish itself paid is already included and
    // the difference below is the button's 700 alone.
    const int coins = PrefsStore::GetInt("Coins");
    Press("RulesCanvas", card + "CoinReward/DoubleRewardButton");
    EXPECT_EQ(PrefsStore::GetInt("Coins"), coins + 700); // the finish reward of lesson 2 once more
    // The button goes away once used, so the reward cannot be taken from it a second time.
    EXPECT_FALSE(Shown("RulesCanvas", card + "CoinReward/DoubleRewardButton"));
    Press("RulesCanvas", card + "FreeCarOffer/Regalis LimoWindow/RewardButton");
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked18"), 1);
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 18);
}

// Every car an offer shows comes with its picture, rendered from its model (tools/offer-pictures.sh).
TEST_F(OffersInScenesTest, EveryOfferedCarShowsItsPicture) {
    int windows = 0;
    for (const char* scene : {"Menu", "Level1"}) {
        Open(scene);
        for (const Image* image : GameObject::FindObjectsOfType<Image>(true)) {
            if (image->gameObject().name != "Picture" || !image->sprite.starts_with("Cars/")) continue;
            ++windows;
            EXPECT_TRUE(std::filesystem::exists(test::GameContent() / "Pictures" / (image->sprite + ".png")))
                << image->gameObject().path();
        }
    }
    // The first car offer's three windows in the menu and in a lesson, and the finish's four.
    EXPECT_EQ(windows, 3 + 3 + 4);
}

} // namespace
} // namespace rw
