#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/LevelMenu.h"
#include "Scripts/Flow/LvlFinishCounter.h"
#include "Tests/Scripts/Flow/MenuSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace rw;
using namespace rw::test;

namespace {

struct LevelSelectTest : ::testing::Test {
    // A lesson button with its lock overlay and three stars, started.
    LevelMenu& Button(int lesson) {
        const std::string name = "Lesson" + std::to_string(lesson);
        auto& button = GameObject::Create(name).AddComponent<LevelMenu>();
        button.LevelNbr = lesson;
        button.Locker = &GameObject::Create(name + "Lock", &button.transform());
        for (int i = 0; i < 3; ++i)
            button.stars.push_back(
                &GameObject::Create(name + "Star" + std::to_string(i), &button.transform()));
        world.engine.Step(1.0f / 60);
        return button;
    }
    static int StarsShown(const LevelMenu& button) {
        int shown = 0;
        for (const GameObject* star : button.stars) shown += star->activeSelf();
        return shown;
    }
    MenuScenes scenes;
    World world{scenes.dir.path()};
};

// A lesson is open when it is at most one past the number of lessons finished.
TEST_F(LevelSelectTest, LessonsPastTheNextOneShowTheLock) {
    struct Case {
        std::optional<int> finished; // none: the key is absent
        int lastOpen;
    };
    for (const Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{4, 5}, Case{14, 15}}) {
        SCOPED_TRACE(c.finished.value_or(-1));
        if (c.finished) PrefsStore::SetInt("0_LevelFinished", *c.finished);
        for (int lesson = 1; lesson <= 15; ++lesson) {
            const LevelMenu& button = Button(lesson);
            EXPECT_EQ(button.Locker->activeSelf(), lesson > c.lastOpen) << lesson;
        }
    }
}

// The stars the finish stored for the lesson (3 minus its failures), none without a stored value.
TEST_F(LevelSelectTest, AnOpenLessonShowsItsStoredStars) {
    PrefsStore::SetInt("0_LevelFinished", 14);
    struct Case {
        std::optional<int> stored;
        int shown;
    };
    const Case cases[] = {{std::nullopt, 0}, {3, 3}, {2, 2}, {1, 1}, {0, 0}, {-2, 0}, {7, 3}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.stored.value_or(99));
        if (c.stored) PrefsStore::SetInt("0_LevelStars2", *c.stored); // lesson 3's key
        const LevelMenu& button = Button(3);
        EXPECT_EQ(StarsShown(button), c.shown);
        EXPECT_FALSE(button.Locker->activeSelf());
    }
}

TEST_F(LevelSelectTest, ALockedLessonShowsNoStars) {
    PrefsStore::SetInt("0_LevelFinished", 1);
    PrefsStore::SetInt("0_LevelStars3", 3); // from a store that once got further
    const LevelMenu& button = Button(4);
    EXPECT_TRUE(button.Locker->activeSelf());
    EXPECT_EQ(StarsShown(button), 0);
}

TEST_F(LevelSelectTest, ChoosingALessonAfterAStuntModeSwitchesToLessons) {
    PrefsStore::SetInt("0_LevelFinished", 1);
    PrefsStore::SetInt("GameplayType", -1);
    PrefsStore::SetInt("-1_currentLevel", 6);
    PrefsStore::SetInt("-1_LevelFinished", 5);
    PrefsStore::SetInt("isMultiplayer", 1);
    Button(2).GoToLevel();
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), 0);
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), 2);
    EXPECT_EQ(PrefsStore::GetInt("isMultiplayer"), 0);
    EXPECT_EQ(PrefsStore::GetInt("-1_currentLevel"), 6);
    EXPECT_EQ(PrefsStore::GetInt("-1_LevelFinished"), 5);
    EXPECT_EQ(SceneLoader::Instance().targetScene(), "Level2");
}

TEST_F(LevelSelectTest, PressingALockedLessonDoesNothing) {
    PrefsStore::SetInt("GameplayType", -2);
    PrefsStore::SetInt("0_currentLevel", 1);
    const auto before = PrefsStore::Database().Entries().size();
    Button(2).GoToLevel();
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), -2);
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), 1);
    EXPECT_EQ(PrefsStore::Database().Entries().size(), before);
    EXPECT_FALSE(SceneLoader::Instance().loading());
}

// An open lesson whose scene the game does not have: nothing is stored, so that the loading screen
// and the next finish do not take a lesson that never ran for the current one.
TEST(LevelSelectMissingSceneTest, AnOpenLessonTheGameDoesNotHaveStoresNothing) {
    World world; // the test content has no lesson scenes
    PrefsStore::SetInt("GameplayType", -3);
    PrefsStore::SetInt("0_currentLevel", 1);
    auto& button = GameObject::Create("Lesson1").AddComponent<LevelMenu>();
    world.engine.Step(1.0f / 60);
    LogCapture log;
    button.GoToLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Level1'"));
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), -3);
    EXPECT_FALSE(SceneLoader::Instance().loading());
}

// Each counter shows its mode's finished count out of the mode's total plus one.
TEST(LvlFinishCounterTest, ShowsTheFinishedCountOverTheTotalPlusOne) {
    World world;
    PrefsStore::SetInt("-1_LevelFinished", 12);
    PrefsStore::SetInt("-2_LevelFinished", 14);
    PrefsStore::SetInt("2_LevelFinished", 3);
    struct Case {
        int gameType;
        const char* shown;
    };
    const Case cases[] = {{0, "0/15"}, {-1, "12/40"}, {-2, "14/15"}, {-3, "0/15"}, {2, "as authored"}};
    std::vector<std::pair<const Case*, Text*>> counters;
    for (const Case& c : cases) {
        GameObject& o = GameObject::Create("Counter" + std::to_string(c.gameType));
        Text& label = o.AddComponent<Text>();
        label.text = "as authored";
        o.AddComponent<LvlFinishCounter>().GameType = c.gameType;
        counters.emplace_back(&c, &label);
    }
    world.engine.Step(1.0f / 60);
    for (const auto& [c, label] : counters) EXPECT_EQ(label->text, c->shown) << c->gameType;
}

} // namespace
