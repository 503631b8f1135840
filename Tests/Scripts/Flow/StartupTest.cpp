/*
 * Runs the game from its first scene and checks which scene follows, what the loading screen shows
 * and what the preferences hold. A test stores its settings, calls Launch and then steps the
 * engine, while the Game helper records each scene as it loads. A "FirstStart" of 1 leads to the
 * menu with the saved values kept; without it, or with another number, the first-run values are
 * written and the first lesson opens. One test kills the first start at random moments to show
 * that these values are written together. The last test covers the pause advert panel.
 */
#include "Platform/GameObject.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/DpLoadLogic.h"
#include "Scripts/Flow/NativeAdLoading.h"
#include "Scripts/Flow/NativeAdPause.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace rw;
using namespace rw::test;

namespace {

// The game from its first scene, recording every scene it shows.
struct Game {
    // The listener is added before Launch, so the first scene is recorded as well.
    Game() {
        world.engine.scenes().AddLoadedListener([this](const std::string& s) { scenes.push_back(s); });
    }
    // Kept apart from the constructor so that a test can store preferences in between. FrameEnd
    // carries out the load, so the scene is there when this returns.
    void Launch() {
        world.engine.scenes().LoadScene(world.engine.scenes().firstScene());
        world.engine.scenes().FrameEnd();
    }
    // Runs until the scene is active, at most 5 s.
    bool RunUntil(const std::string& scene) {
        for (int i = 0; i < 300 && world.engine.scenes().activeScene() != scene; ++i)
            world.engine.Step(1.0f / 60);
        // The loop also ends when its 300 frames are used up, so the scene is compared once more
        // to tell the two ends apart.
        return world.engine.scenes().activeScene() == scene;
    }
    // Works only while the loading screen is up, since the title object is used without a check.
    std::string Caption() const { return GameObject::Find("LvlNbrTitle")->GetComponent<Text>()->text; }
    World world{GameContent()};
    std::vector<std::string> scenes;
};

// The full set of keys a first start writes. Tests compare the number of entries too, so a new
// first-run key has to be added here.
const std::map<std::string, int> kFirstRun{
    {"TrafficEnabled", 1},  {"graphicsQuality", 2}, {"controllerType", 0},      {"MotionBlur", 1},
    {"Antialising", 1},     {"comesFromMulti", 0},  {"FirstStart", 1},          {"0_currentLevel", 1},
    {"0_LevelFinished", 0}, {"Coins", 500},         {"currentSelectedCar", 15}, {"GameplayType", 0},
    {"isMultiplayer", 0}};

TEST(StartupTest, FreshStoreWritesTheFirstRunValuesAndOpensTheFirstLessonThroughTheLoadingScreen) {
    Game game;
    game.Launch();
    StepFor(game.world.engine, 2.0 / 60); // the loading scene appears, then its components start
    EXPECT_EQ(game.world.engine.scenes().activeScene(), "LoadScreen");
    EXPECT_EQ(game.Caption(), "Level 1");
    EXPECT_NE(GameObject::Find("LevelImage1"), nullptr);
    EXPECT_NE(GameObject::Find("LevelDescription1"), nullptr);
    EXPECT_EQ(GameObject::Find("LevelImage2"), nullptr);
    EXPECT_EQ(GameObject::Find("BgLoading"), nullptr);
    EXPECT_EQ(GameObject::Find("AdNativePanel"), nullptr); // hidden at once

    // Exactly the first-run values, before the lesson opens.
    const auto entries = PrefsStore::Database().Entries();
    // Equal counts together with each key being known mean that the store holds exactly this set,
    // with nothing extra and nothing left out.
    ASSERT_EQ(entries.size(), kFirstRun.size());
    for (const auto& e : entries) {
        // Checked first, because at() below would throw on an unknown key.
        ASSERT_TRUE(kFirstRun.contains(e.key)) << e.key;
        EXPECT_EQ(std::get<int>(e.value), kFirstRun.at(e.key)) << e.key;
    }

    ASSERT_TRUE(game.RunUntil("Level1"));
    EXPECT_EQ(game.scenes, (std::vector<std::string>{"Start", "LoadScreen", "Level1"}));
}

// A first start killed half-way must not leave "FirstStart" without the coins and the car.
TEST(StartupTest, FirstStartKilledAtAnyMomentLeavesAllTheFirstRunValuesOrNone) {
    Game game;
    const TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    std::optional<PrefsDatabase> prefs; // the child's store
    // Each of the 60 tries empties the folder, opens a store, launches the game and is killed
    // somewhere in the step that runs the first scene. The check then opens the file afresh, so it
    // sees only what had reached the disk.
    RunKilledAtRandomMoments({
        .tries = 60,
        .reset =
            [&] {
                std::filesystem::remove_all(dir.path());
                std::filesystem::create_directory(dir.path());
            },
        .prepare =
            [&] {
                prefs.emplace(file);
                PrefsStore::Use(&*prefs);
                game.Launch();
            },
        .work = [&] { game.world.engine.Step(1.0f / 60); }, // the first scene starts
        .check =
            [&](int kill) {
                SCOPED_TRACE("after kill " + std::to_string(kill));
                const auto entries = PrefsDatabase(file).Entries();
                // Nothing written is a good result too: the next launch is then simply a first
                // start again.
                if (entries.empty()) return;
                ASSERT_EQ(entries.size(), kFirstRun.size());
                for (const auto& e : entries) EXPECT_EQ(std::get<int>(e.value), kFirstRun.at(e.key)) << e.key;
            },
    });
}

TEST(StartupTest, LoadedSceneIsReleasedATenthOfASecondAfterTheLoadingSceneStarts) {
    Game game;
    game.Launch();
    game.world.engine.Step(0.01f); // LoadScreen shown
    // After 0.08 seconds the wait of 0.1 is not over; the next 0.04 bring it to 0.12, past the
    // limit. The short frames of 0.01 are needed to place the change that closely.
    StepFor(game.world.engine, 0.08, 0.01f);
    EXPECT_EQ(game.world.engine.scenes().activeScene(), "LoadScreen");
    StepFor(game.world.engine, 0.04, 0.01f);
    EXPECT_EQ(game.world.engine.scenes().activeScene(), "Level1");
}

TEST(StartupTest, LaterStartOpensTheMenuAndKeepsTheSavedState) {
    Game game;
    PrefsStore::SetInt("FirstStart", 1);
    PrefsStore::SetInt("Coins", 1234);
    game.Launch();
    ASSERT_TRUE(game.RunUntil("Menu"));
    EXPECT_EQ(game.scenes, (std::vector<std::string>{"Start", "LoadScreen", "Menu"}));
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 1234);
    // A first-run set-up would have written this key, so its absence shows that none took place.
    EXPECT_FALSE(PrefsStore::HasKey("TrafficEnabled"));
}

TEST(StartupTest, FirstStartOtherThanOneRunsTheFirstRunSetUpAgain) {
    Game game;
    // Any number but 1 will not do as a finished first start. The coins and the lesson stored
    // below are then overwritten with 500 and 1.
    PrefsStore::SetInt("FirstStart", 2);
    PrefsStore::SetInt("Coins", 9999);
    PrefsStore::SetInt("0_currentLevel", 7);
    game.Launch();
    ASSERT_TRUE(game.RunUntil("Level1"));
    EXPECT_EQ(PrefsStore::GetInt("FirstStart"), 1);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 500);
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), 1);
}

struct CaptionCase {
    int mode;
    int lesson;
    const char* caption;
    const char* picture; // nullptr: no lesson picture shown
    bool cityBackground;
};

class LoadingCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(LoadingCaptionTest, CaptionAndPictureFollowTheModeAndTheLesson) {
    const CaptionCase& c = GetParam();
    Game game;
    PrefsStore::SetInt("FirstStart", 1);
    PrefsStore::SetInt("GameplayType", c.mode);
    // The lesson is stored under the "0_" key whatever the mode, since the stunt cases expect that
    // lesson on the loading screen too.
    PrefsStore::SetInt("0_currentLevel", c.lesson);
    game.Launch();
    StepFor(game.world.engine, 2.0 / 60);
    ASSERT_EQ(game.world.engine.scenes().activeScene(), "LoadScreen");
    EXPECT_EQ(game.Caption(), c.caption);
    int shown = 0;
    // All fifteen pictures are counted, each one found adding 1, so a second picture left on would
    // fail the test as well as a missing one.
    for (int i = 1; i <= 15; ++i) shown += GameObject::Find("LevelImage" + std::to_string(i)) != nullptr;
    EXPECT_EQ(shown, c.picture ? 1 : 0);
    if (c.picture) {
        EXPECT_NE(GameObject::Find(c.picture), nullptr);
    }
    EXPECT_EQ(GameObject::Find("BgLoading") != nullptr, c.cityBackground);
    // The two backgrounds exclude each other: exactly one of them is found in each case.
    EXPECT_EQ(GameObject::Find("BgBehind") != nullptr, !c.cityBackground);
}

// Pictures are numbered 1 to 15. Lessons 0 and 16 fall outside, so they get their caption and no
// picture, without an error.
INSTANTIATE_TEST_SUITE_P(
    Modes, LoadingCaptionTest,
    ::testing::Values(CaptionCase{2, 3, "City", nullptr, true},               // free ride
                      CaptionCase{0, 4, "Level 4", "LevelImage4", false},     // lessons
                      CaptionCase{-1, 6, "Level 6", "LevelImage6", false},    // a stunt mode shows the lesson
                      CaptionCase{-3, 15, "Level 15", "LevelImage15", false}, // one past the last lesson
                      CaptionCase{0, 16, "Level 16", nullptr, false},         // out of range: caption only
                      CaptionCase{0, 0, "Level 0", nullptr, false}));

TEST(StartupTest, PauseAdvertPanelHidesAndRemovesItselfWhenClosed) {
    World world(GameContent());
    GameObject& panel = GameObject::Create("Panel");
    GameObject& holder = GameObject::Create("Holder");
    // The holder is switched off so that the advert component does not wake before its panel is
    // set. Switching it on again wakes it, and it hides the panel at once.
    holder.SetActive(false);
    auto& ad = holder.AddComponent<NativeAdPause>();
    ad.adNativePanel = &panel;
    holder.SetActive(true);
    EXPECT_EQ(NativeAdPause::instance, &ad);
    EXPECT_FALSE(panel.activeSelf());
    panel.SetActive(true);
    ad.HideNativeAd();
    // The component's removal is checked after a frame, when it has taken effect.
    world.engine.Step(0.01f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(holder.GetComponent<NativeAdPause>(), nullptr);
    // The shared pointer has to be cleared along with the component, or it would point at a
    // destroyed one.
    EXPECT_EQ(NativeAdPause::instance, nullptr);
}

} // namespace
