/*
 * Drives the end of a level in a simulated world and checks what it leaves in the preference
 * store, on the popup and in the scene loader. Build stores the mode and level, wires a finish to
 * stand-alone objects and steps one frame. The tests then call EndLevel, NextLevel or a trigger
 * entry and step the engine until the timed reveals are due. The store carries the state between
 * these calls: the mode and level go in, while coins, stars and progress come out under keys
 * prefixed with the mode number.
 */
#include "Scripts/Flow/LevelFinish.h"
#include "Platform/Audio/AudioListener.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/Time.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/CheckpointWithHide.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace rw;
using namespace rw::test;

namespace {

// A level's finish with its popup: three stars, three reward labels, a next button, a hub.
struct LevelFinishTest : ::testing::Test {
    // Must run before a test touches finish or hub, which are null until then. The two keys are
    // stored first because the frame stepped at the end runs the starts that read them.
    void Build(int mode, int level) {
        PrefsStore::SetInt("GameplayType", mode);
        PrefsStore::SetInt(std::to_string(mode) + "_currentLevel", level);
        hub = &GameObject::Create("Hub").AddComponent<Warnings>();
        GameObject& zone = GameObject::Create("Finish");
        finish = &zone.AddComponent<LevelFinish>();
        finish->FinishLevelPopup = &GameObject::Create("Popup");
        // Hidden here so that a popup found active later was opened by the finish.
        finish->FinishLevelPopup->SetActive(false);
        // The stars are left as created, so hiding the second and third until their time is up to
        // EndLevel.
        for (int i = 0; i < 3; ++i) finish->Stars.push_back(&GameObject::Create("Star" + std::to_string(i)));
        auto label = [](const char* name) { return &GameObject::Create(name).AddComponent<Text>(); };
        finish->LevelRewardTxt = label("Reward");
        finish->LevelRulesRewardTxt = label("Rules");
        finish->LevelTotalRewardTxt = label("Total");
        finish->NextLevelBtn = &GameObject::Create("Next");
        world.engine.Step(1.0f / 60); // starts read the mode
    }
    // Active flags in star order, so one comparison checks both how many stars show and which
    // ones.
    std::vector<bool> StarsShown() const {
        std::vector<bool> shown;
        for (GameObject* s : finish->Stars) shown.push_back(s->activeSelf());
        return shown;
    }
    // Runs on the game's own content because NextLevel stores nothing when the scene it wants is
    // not there.
    World world{GameContent()};
    Warnings* hub = nullptr;
    LevelFinish* finish = nullptr;
};

// A lesson's stars are stored under its number minus one, so lesson 5 writes 0_LevelStars4. With
// no failures it earns 3 stars at 300 coins apiece, 900, on top of the 1000 for the lesson, which
// takes the purse from 100 to 2000.
TEST_F(LevelFinishTest, CleanFinishOfLessonFivePaysStoresProgressAndCountsTheRewardsUp) {
    Build(0, 5);
    PrefsStore::SetInt("0_LevelFinished", 4);
    PrefsStore::SetInt("Coins", 100);
    finish->EndLevel();
    EXPECT_EQ(PrefsStore::GetInt("0_LevelFinished"), 5);
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars4"), 3);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 100 + 1900);
    EXPECT_TRUE(finish->FinishLevelPopup->activeSelf());
    EXPECT_FALSE(finish->NextLevelBtn->activeSelf());

    // Stars 1 and 2 appear at 0.5 s and 1.0 s; the next button at 2 s.
    EXPECT_EQ(StarsShown(), (std::vector<bool>{true, false, false}));
    // Steps land just past the marks: 0.52 s, then 1.02 s, then 2.02 s in total, so frame rounding
    // cannot leave a reveal one frame short.
    StepFor(world.engine, 0.52);
    EXPECT_EQ(StarsShown(), (std::vector<bool>{true, true, false}));
    StepFor(world.engine, 0.5);
    EXPECT_EQ(StarsShown(), (std::vector<bool>{true, true, true}));
    StepFor(world.engine, 1.0);
    EXPECT_TRUE(finish->NextLevelBtn->activeSelf());
    EXPECT_EQ(finish->LevelRewardTxt->text, "1000");
    EXPECT_EQ(finish->LevelRulesRewardTxt->text, "900");
    EXPECT_EQ(finish->LevelTotalRewardTxt->text, "1900");
}

// Lesson 1 pays 600 + 900 = 1500. After 0.1 s the total must lie strictly between 100 and 1500, so
// neither a counter stuck near zero nor one that jumps to the end passes.
TEST_F(LevelFinishTest, CounterShowsWholeNumbersOnTheWayUp) {
    Build(0, 1);
    finish->EndLevel();
    StepFor(world.engine, 0.1);
    const int shown = std::stoi(finish->LevelTotalRewardTxt->text);
    EXPECT_GT(shown, 100);
    EXPECT_LT(shown, 1500);
}

// Stars are 3 minus the failures, with no floor at zero: 3 - 5 = -2, and -2 * 300 = -600. Lesson 2
// pays 700, so the purse ends at 1100, still a gain.
TEST_F(LevelFinishTest, FiveFailuresStoreNegativeStarsAndShowTheNegativeRulesAmountAtOnce) {
    Build(0, 2);
    hub->warningsNbr = 5;
    PrefsStore::SetInt("Coins", 1000);
    finish->EndLevel();
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars1"), -2);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 1000 + 700 - 600);
    // A single frame is enough here, as a negative amount is not counted towards over time.
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(finish->LevelRulesRewardTxt->text, "-600");
    StepFor(world.engine, 2.0);
    // The first star shows even with a negative count; only the later two depend on the result.
    EXPECT_EQ(StarsShown(), (std::vector<bool>{true, false, false}));
}

// Lesson 2 is below the stored progress of 5, which must not drop, whereas the better star count
// of 3 is overwritten by 3 - 1 = 2. A second payment would make the coins 2600 instead of 1300.
TEST_F(LevelFinishTest, ReplayKeepsProgressRewritesStarsPaysAgainAndAZoneEntryFinishesOnce) {
    Build(0, 2);
    PrefsStore::SetInt("0_LevelFinished", 5);
    PrefsStore::SetInt("0_LevelStars1", 3);
    hub->warningsNbr = 1;
    GameObject& car = GameObject::Create("Car");
    car.tag = "PlayerCar";
    finish->OnTriggerEnter(car);
    finish->OnTriggerEnter(car); // another collider of the same car
    EXPECT_EQ(PrefsStore::GetInt("0_LevelFinished"), 5);
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars1"), 2);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 700 + 600);
    // Past 1.0 s, when the third star would have appeared had it been earned.
    StepFor(world.engine, 1.1);
    EXPECT_EQ(StarsShown(), (std::vector<bool>{true, true, false}));
}

// Lesson 14 is the last: the level still moves on to 15, but the mode switches to 2 and the free
// ride scene is requested.
TEST_F(LevelFinishTest, NextAfterTheLastLessonGoesToFreeRideAndAStuntModeReloadsItsScene) {
    Build(0, 14);
    finish->NextLevel();
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), 15);
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), 2);
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "GameScene");

    PrefsStore::SetInt("GameplayType", -1);
    PrefsStore::SetInt("-1_currentLevel", 7);
    // Start is called again by hand so that the finish takes up the mode just stored; Build's
    // frame had it read mode 0.
    finish->Start();
    finish->NextLevel();
    EXPECT_EQ(PrefsStore::GetInt("-1_currentLevel"), 8);
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "MegaRampScene");
}

TEST_F(LevelFinishTest, RestartReloadsTheActiveSceneAndMenuUndoesAPause) {
    // The scene is made active before Build, so the objects under test are created after the
    // change of scene.
    world.engine.scenes().LoadScene("Level1");
    world.engine.scenes().FrameEnd();
    Build(0, 1);
    finish->RestartLevel();
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "Level1");
    // Zero time scale and zero volume imitate a paused game; going to the menu has to put both
    // back to 1.
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    finish->MainMenu();
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "Menu");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

// Passing a gate raises checkpointsCollected, and that count is the index of the next gate to
// show. The passed gate may linger briefly, so it is checked only after 0.4 s.
TEST_F(LevelFinishTest, CheckpointsShowOneAtATimeAndAPassHidesTheGate) {
    Build(0, 1);
    std::vector<CheckpointWithHide*> gates;
    for (int i = 0; i < 2; ++i) {
        GameObject& gate = GameObject::Create("Gate" + std::to_string(i));
        gates.push_back(&gate.AddComponent<CheckpointWithHide>());
        gates.back()->hudMeterObj = &GameObject::Create("Hud" + std::to_string(i));
        gates.back()->hudMeterObj->SetActive(false);
        finish->Checkpoints.push_back(&gate);
    }
    world.engine.Step(1.0f / 60); // every gate hides itself when it starts
    EXPECT_FALSE(finish->Checkpoints[0]->activeSelf());
    finish->ShowFirstCheckpoint();
    EXPECT_TRUE(finish->Checkpoints[0]->activeSelf());
    EXPECT_TRUE(gates[0]->hudMeterObj->activeSelf());
    GameObject& car = GameObject::Create("Car");
    gates[0]->OnTriggerEnter(car); // untagged: nothing
    EXPECT_EQ(finish->checkpointsCollected, 0);
    car.tag = "PlayerCar";
    gates[0]->OnTriggerEnter(car);
    EXPECT_EQ(finish->checkpointsCollected, 1);
    EXPECT_TRUE(finish->Checkpoints[1]->activeSelf());
    StepFor(world.engine, 0.4);
    EXPECT_FALSE(finish->Checkpoints[0]->activeSelf());
}

// A lesson whose next scene the game does not have: nothing is stored and the popup stays, so that
// a restart still scores the lesson just played (it used to store lesson 2 and load nothing).
TEST(LevelFinishNextTest, NextToASceneTheGameDoesNotHaveStoresNothingAndKeepsThePopup) {
    World world; // the test content has no lesson scenes
    PrefsStore::SetInt("GameplayType", 0);
    PrefsStore::SetInt("0_currentLevel", 1);
    GameObject& zone = GameObject::Create("Finish");
    auto& finish = zone.AddComponent<LevelFinish>();
    // Only the popup is wired, so EndLevel also has to work without stars, labels, a next button
    // or a Warnings object.
    finish.FinishLevelPopup = &GameObject::Create("Popup");
    world.engine.Step(1.0f / 60);
    finish.EndLevel();
    // Read after EndLevel has paid, so the later comparison covers NextLevel alone.
    const int coins = PrefsStore::GetInt("Coins");
    LogCapture log;
    finish.NextLevel();
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), 1);
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), 0);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), coins);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Level2'"));
    EXPECT_FALSE(SceneLoader::Instance().loading());
    EXPECT_TRUE(finish.FinishLevelPopup->activeSelf());
}

struct ExtremeFinish {
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes.
    friend void PrintTo(const ExtremeFinish& c, std::ostream* os) { *os << c.name; }
    int coins, level, failures;
    int coinsAfter, starsAfter;
};

class LevelFinishAmounts : public LevelFinishTest, public ::testing::WithParamInterface<ExtremeFinish> {};

// Rewards are held at the limits of the coin counter instead of wrapping round (with "Coins" at
// 2147483647 a finish used to make it negative).
TEST_P(LevelFinishAmounts, HoldAtTheLimitsOfTheCounter) {
    const ExtremeFinish& c = GetParam();
    Build(0, c.level);
    PrefsStore::SetInt("Coins", c.coins);
    hub->warningsNbr = c.failures;
    finish->EndLevel();
    EXPECT_EQ(PrefsStore::GetInt("Coins"), c.coinsAfter);
    // The subtraction is done in 64 bits, so building the key cannot overflow whatever level a
    // case uses.
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars" + std::to_string(std::int64_t{c.level} - 1)), c.starsAfter);
    StepFor(world.engine, 2.0); // the star reveal stays within the stars
    EXPECT_TRUE(finish->FinishLevelPopup->activeSelf());
}

constexpr int Max = std::numeric_limits<int>::max(), Min = std::numeric_limits<int>::min();
// Failures of Max give 3 - Max stars, which still fits an int, but 300 times that does not, so the
// coins stop at Min. Failures of Min would give 2147483651 stars, 4 above Max, so stars and coins
// both stop at Max. Five negative failures stay in range: 3 + 5 = 8 stars, hence 600 + 2400 coins.
INSTANTIATE_TEST_SUITE_P(LevelFinishTest, LevelFinishAmounts,
                         ::testing::Values(ExtremeFinish{"FullPurse", Max, 1, 0, Max, 3},
                                           ExtremeFinish{"LastLevelNumber", 0, Max, 0, Max, 3},
                                           ExtremeFinish{"CountlessFailures", 0, 1, Max, Min, 3 - Max},
                                           ExtremeFinish{"NegativeFailures", 0, 1, -5, 600 + 8 * 300, 8},
                                           ExtremeFinish{"FailuresBelowAnyCount", 0, 1, Min, Max, Max}),
                         [](const auto& info) { return std::string(info.param.name); });

// A checkpoint index set from outside (a script's `set LevelFinish.checkpointsCollected -5` then
// `call ShowNextCheckpoint` used to read before the array) shows nothing.
TEST_F(LevelFinishTest, ACheckpointIndexOutsideTheGatesShowsNothing) {
    Build(0, 1);
    GameObject& gate = GameObject::Create("Gate");
    finish->Checkpoints = {&gate, nullptr};
    gate.SetActive(false);
    // One index before the list, one far past its end, and one inside it whose entry is null.
    for (const int index : {-5, Max, 1}) {
        finish->checkpointsCollected = index;
        finish->ShowNextCheckpoint();
        EXPECT_FALSE(gate.activeSelf()) << index;
    }
}

} // namespace
