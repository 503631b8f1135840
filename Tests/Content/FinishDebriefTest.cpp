// The finish popup as a lesson's driver meets it: the failures of the run in order with their signs and
// places on the road, the empty star slots, the retry for three stars, the word of a clean run, and the
// last lesson's licence.

#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

struct FinishDebriefTest : ::testing::Test {
    // A lesson started, its car the player's.
    void Open(int lesson) {
        PrefsStore::SetInt("GameplayType", 0);
        PrefsStore::SetInt("0_currentLevel", lesson);
        PrefsStore::SetString("drivername", "Tester");
        const std::string scene = "Level" + std::to_string(lesson);
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        ASSERT_EQ(world.engine.scenes().activeScene(), scene);
        world.engine.Step(1.0f / 60);
        ASSERT_NE(SpawnLevel::instance, nullptr);
        SpawnLevel::instance->StartLevel();
        ASSERT_NE(VehicleSceneManager::Instance().activePlayerVehicle, nullptr);
    }
    void Finish() {
        LevelFinish::instance->EndLevel();
        world.engine.Step(1.0f / 60);
    }
    static GameObject* Card(const std::string& path) {
        Transform* t = GameObject::Find("RulesCanvas")->transform().Find("FinishPopup/" + path);
        return t ? &t->gameObject() : nullptr;
    }
    static bool Shown(const std::string& path) {
        const GameObject* object = Card(path);
        return object && object->activeInHierarchy();
    }
    static std::string Said(const std::string& path) { return Card(path)->GetComponent<Text>()->text; }
    test::World world{test::GameContent()};
};

TEST_F(FinishDebriefTest, EachFailureShowsInOrderWithItsSignAndWhereOnTheRoad) {
    Open(1);
    Warnings& hub = *Warnings::instance;
    hub.CheckSeatBelt(); // at the start
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    car->transform().SetPosition(LevelFinish::instance->transform().position());
    hub.Take(RuleBook::Step::Count, *hub.book().Find("deer"), Verdict::Failure); // at the finish
    Finish();

    ASSERT_TRUE(Shown("Card/Failure1"));
    EXPECT_EQ(Card("Card/Failure1/Icon")->GetComponent<Image>()->sprite, "ui/sign_seat_belt");
    EXPECT_EQ(Said("Card/Failure1/What"), "Fasten your seat belt!");
    ASSERT_TRUE(Shown("Card/Failure2"));
    EXPECT_EQ(Said("Card/Failure2/What"), "You hit a deer");
    EXPECT_LT(Card("Card/Failure1/Strip/Marker")->GetComponent<UiRect>()->anchorMin.x, 0.1f);
    EXPECT_GT(Card("Card/Failure2/Strip/Marker")->GetComponent<UiRect>()->anchorMin.x, 0.9f);
    EXPECT_FALSE(Shown("Card/Failure3"));
    EXPECT_FALSE(Shown("Card/CleanRun"));
    // One star: the other two slots show empty; the retry stands beside Next in the restart's place.
    EXPECT_TRUE(Shown("Card/StarSlot2"));
    EXPECT_TRUE(Shown("Card/StarSlot3"));
    EXPECT_TRUE(Shown("Card/Retry"));
    EXPECT_EQ(Said("Card/Retry/Caption"), "Retry for three stars");
    EXPECT_FALSE(Shown("Card/Restart"));
    EXPECT_FALSE(Shown("LicenceCard"));
    // The coin reward says what it pays: the first lesson's finish reward once more.
    EXPECT_EQ(Said("CoinReward/DoubleRewardButton/Caption"), "+ 600 COINS");
}

TEST_F(FinishDebriefTest, ACleanRunSaysSoAndTheLastLessonEndsInTheLicence) {
    Open(1);
    Finish();
    EXPECT_TRUE(Shown("Card/CleanRun"));
    EXPECT_FALSE(Shown("Card/Failure1"));
    EXPECT_FALSE(Shown("Card/Retry"));
    EXPECT_TRUE(Shown("Card/Restart"));
    EXPECT_FALSE(Shown("LicenceCard"));

    world.engine.scenes().LoadScene("Menu");
    world.engine.scenes().FrameEnd();
    Open(15);
    Finish();
    EXPECT_TRUE(Shown("LicenceCard"));
    EXPECT_FALSE(Shown("Card"));
    EXPECT_EQ(Said("LicenceCard/Licence/Name"), "Tester");
    EXPECT_TRUE(Shown("LicenceCard/FreeRide"));
}

} // namespace
} // namespace rw
