/*
 * Opens the main menu on a small content folder of empty scenes and checks what its buttons write
 * to the preference store, which scene they request and what the menu displays. Open builds the
 * controller with its music, coin label and locks, then steps one frame so that it starts. Values
 * the menu should find at its start therefore go into the store before Open, and presses come
 * after it. The mode buttons share one parameterised test that compares the whole store, and the
 * screen switcher is tested apart from the controller.
 */
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/UI/Text.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/MenuScreens.h"
#include "Scripts/Flow/MenuScript.h"
#include "Tests/Scripts/Flow/MenuSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace rw;
using namespace rw::test;

namespace {

// The menu's controller on its object with the music, the coin display and the two lock overlays.
struct MenuTest : ::testing::Test {
    // The frame at the end runs the menu's start, so a test sets up the store, and any analytics,
    // before calling this.
    void Open() {
        GameObject& object = GameObject::Create("MenuScript");
        music = &object.AddComponent<AudioSource>();
        music->clip = "menu";
        music->loop = true;
        menu = &object.AddComponent<MenuScript>();
        menu->coinsTopTxt = &GameObject::Create("Coins").AddComponent<Text>();
        menu->BtnLockSingle = &GameObject::Create("LockSingle");
        menu->BtnLockMulti = &GameObject::Create("LockMulti");
        world.engine.Step(1.0f / 60); // the menu starts
    }
    // A copy of the whole store, for comparing it before and after a press. std::get throws if an
    // entry holds something other than an int, so tests using this must store integers only.
    static std::map<std::string, int> Store() {
        std::map<std::string, int> values;
        for (const auto& e : PrefsStore::Database().Entries()) values[e.key] = std::get<int>(e.value);
        return values;
    }
    MenuScenes scenes;
    World world{scenes.dir.path()};
    AudioSource* music = nullptr;
    MenuScript* menu = nullptr;
};

// The locks are created visible and the start hides them; the absent key shows that this happens
// without granting the reward.
TEST_F(MenuTest, OpeningShowsTheCoinsHidesBothLocksAndPlaysTheMusic) {
    PrefsStore::SetInt("Coins", 500);
    Open();
    EXPECT_EQ(MenuScript::instance, menu);
    EXPECT_EQ(menu->coinsTopTxt->text, "500");
    EXPECT_FALSE(menu->BtnLockSingle->activeSelf());
    EXPECT_FALSE(menu->BtnLockMulti->activeSelf());
    EXPECT_FALSE(PrefsStore::HasKey("unlockedMultiplayer")); // hidden without the reward
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(MenuTest, TheMenuAndEveryModeItStartsAreReported) {
    AnalyticsService service{{}};
    AnalyticsService::Use(&service);
    // Waits for the service's check to finish before the menu opens; the 30 seconds are only an
    // upper limit.
    ASSERT_TRUE(service.WaitForCheck(std::chrono::seconds(30)));
    // Created before Open so that it is already there when the menu starts and reports its own
    // "Menu" event, the first one expected.
    GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
    Open();
    for (void (MenuScript::*play)() :
         {&MenuScript::PlaySingle, &MenuScript::PlayMultiplayer, &MenuScript::PlayMegaRamp,
          &MenuScript::PlayBreakGame, &MenuScript::PlayParkingGame})
        (menu->*play)();
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : service.Events()) names.push_back(e.name);
    // Comparing the full list also fixes the order and rules out duplicates: one event for the
    // opening, then one per button in the order pressed.
    EXPECT_EQ(names, (std::vector<std::string>{"Menu", "SinglePlayer", "MultiPlayer", "MegaRamp", "BreakMode",
                                               "ParkingMode"}));
    // The service is local to this test, so it is detached before it goes out of scope.
    AnalyticsService::Use(nullptr);
}

// The label is refreshed once a second, not on a change of the store: half a second after the
// spending it still reads 500, and after the full second 120. The third amount shows that the
// refresh repeats.
TEST_F(MenuTest, CoinsSpentWhileTheMenuIsOpenShowWithinASecond) {
    PrefsStore::SetInt("Coins", 500);
    Open();
    PrefsStore::SetInt("Coins", 120);
    StepFor(world.engine, 0.5);
    EXPECT_EQ(menu->coinsTopTxt->text, "500");
    StepFor(world.engine, 0.5);
    EXPECT_EQ(menu->coinsTopTxt->text, "120");
    PrefsStore::SetInt("Coins", 2120); // and again, every second
    StepFor(world.engine, 1.0);
    EXPECT_EQ(menu->coinsTopTxt->text, "2120");
}

TEST_F(MenuTest, UnlockMultiStoresTheRewardAndHidesTheLocks) {
    Open();
    // Opening has already hidden both locks, so they are shown again to make the hiding below the
    // work of UnlockMulti.
    menu->BtnLockSingle->SetActive(true);
    menu->BtnLockMulti->SetActive(true);
    menu->UnlockMulti();
    EXPECT_EQ(PrefsStore::GetInt("unlockedMultiplayer"), 1);
    EXPECT_FALSE(menu->BtnLockSingle->activeSelf());
    EXPECT_FALSE(menu->BtnLockMulti->activeSelf());
}

TEST_F(MenuTest, StartMusicPlaysOnlyWhatIsNotPlayingAlready) {
    Open();
    // Counted from after Open, which has already started the music once. Comparing counts reveals
    // a restart that isPlaying alone would miss.
    const auto starts = music->playCount();
    menu->StartMusic();
    EXPECT_EQ(music->playCount(), starts); // not started over
    menu->StopMusic();
    EXPECT_FALSE(music->isPlaying());
    menu->StartMusic();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->playCount(), starts + 1);
}

// Each mode button stores the mode, whether it is online and, for a stunt mode, the level to start
// (the first not yet finished; level 1 on the mode's first entry), touches no other key and asks for
// the mode's scene.
struct ModeButton {
    const char* name;
    friend void PrintTo(const ModeButton& c, std::ostream* os) { *os << c.name; }
    void (MenuScript::*press)();
    // isMultiplayer is 0 or 1, as the test also uses 1 minus it for the opposite value.
    int mode, isMultiplayer;
    // The stunt mode whose progress is in the store: its current level (0: the key is absent) and
    // its finished count, and the level the button starts (0: the current level is left alone).
    int levelMode, currentLevel, finished, startsAt;
    const char* scene;
};

// Reuses the menu fixture, so a case gets its own world and store before its button is pressed.
class ModeButtons : public MenuTest, public ::testing::WithParamInterface<ModeButton> {};

TEST_P(ModeButtons, StoreTheModeAndAskForItsScene) {
    const ModeButton& c = GetParam();
    const std::string levelMode = std::to_string(c.levelMode);
    PrefsStore::SetInt("GameplayType", 0);
    // Seeded with the opposite of the expected value, so a button that forgets to write it fails.
    // Mode 0 above serves the same end, since no button here stores it.
    PrefsStore::SetInt("isMultiplayer", 1 - c.isMultiplayer);
    // Lesson progress that no mode button may touch; the comparison of the whole store would show
    // a change.
    PrefsStore::SetInt("0_currentLevel", 3);
    PrefsStore::SetInt("0_LevelFinished", 2);
    if (c.currentLevel != 0) PrefsStore::SetInt(levelMode + "_currentLevel", c.currentLevel);
    PrefsStore::SetInt(levelMode + "_LevelFinished", c.finished);
    Open();
    // Taken after Open, so only what the press itself writes can differ. Assigning through the map
    // also adds a key that was absent, as on a mode's first entry.
    auto expected = Store();
    expected["GameplayType"] = c.mode;
    expected["isMultiplayer"] = c.isMultiplayer;
    if (c.startsAt != 0) expected[levelMode + "_currentLevel"] = c.startsAt;
    (menu->*c.press)();
    EXPECT_EQ(Store(), expected);
    EXPECT_EQ(SceneLoader::Instance().targetScene(), c.scene);
}

// The level to start is the finished count plus one: with 3 braking levels finished and 9 last
// played, it is 4. A missing current level overrides that, so the first mega ramp starts at 1
// although 5 are finished. There is no cap at the total: 39 finished gives 40. Free ride has 0 in
// that column, so the stored 8 must survive.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeButtons,
    ::testing::Values(
        ModeButton{"FreeRide", &MenuScript::PlaySingle, 2, 0, -1, 8, 4, 0, "GameScene"},
        ModeButton{"FreeRideOnline", &MenuScript::PlayMultiplayer, 2, 1, -1, 8, 4, 0, "GameScene"},
        ModeButton{"FirstMegaRampStartsAtOneWhateverIsFinished", &MenuScript::PlayMegaRamp, -1, 0, -1, 0, 5,
                   1, "MegaRampScene"},
        ModeButton{"BrakingResumesAfterTheFinishedNotTheLastPlayed", &MenuScript::PlayBreakGame, -2, 0, -2, 9,
                   3, 4, "BreakGameScene"},
        ModeButton{"AllMegaRampsFinishedStartsOnePastTheTotal", &MenuScript::PlayMegaRamp, -1, 0, -1, 40, 39,
                   40, "MegaRampScene"},
        ModeButton{"AllBrakingFinishedStartsOnePastTheTotal", &MenuScript::PlayBreakGame, -2, 0, -2, 15, 14,
                   15, "BreakGameScene"},
        ModeButton{"AllParkingFinishedStartsOnePastTheTotal", &MenuScript::PlayParkingGame, -3, 0, -3, 2, 14,
                   15, "ParkingScene"},
        ModeButton{"FirstParking", &MenuScript::PlayParkingGame, -3, 0, -3, 0, 0, 1, "ParkingScene"}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu's screens: whichever is asked for shows, and only it.
TEST(MenuScreensTest, ExactlyOneScreenShows) {
    World world;
    auto& screens = GameObject::Create("Canvas").AddComponent<MenuScreens>();
    screens.FirstMenuScreen = &GameObject::Create("FirstMenuScreen");
    screens.CarSelectionScreen = &GameObject::Create("CarSelectionScreen");
    screens.LevelSelectScreen = &GameObject::Create("LevelSelectScreen");
    screens.SettingsScreen = &GameObject::Create("SettingsScreen");
    struct Case {
        void (MenuScreens::*show)();
        GameObject* shown;
    };
    // Settings is asked for twice in a row to show that a repeated request keeps the screen up
    // instead of toggling it off.
    const Case cases[] = {{&MenuScreens::ShowLevelSelect, screens.LevelSelectScreen},
                          {&MenuScreens::ShowGarage, screens.CarSelectionScreen},
                          {&MenuScreens::ShowSettings, screens.SettingsScreen},
                          {&MenuScreens::ShowSettings, screens.SettingsScreen},
                          {&MenuScreens::ShowFirstScreen, screens.FirstMenuScreen}};
    for (const Case& c : cases) {
        (screens.*c.show)();
        // Checks the hidden screens along with the shown one, so a previous screen left active
        // fails too.
        for (GameObject* screen : {screens.FirstMenuScreen, screens.CarSelectionScreen,
                                   screens.LevelSelectScreen, screens.SettingsScreen})
            EXPECT_EQ(screen->activeSelf(), screen == c.shown) << c.shown->name << ": " << screen->name;
    }
}

} // namespace
