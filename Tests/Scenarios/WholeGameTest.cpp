// The whole game from a fresh installation, in the game's own scenes, as a careful player goes through
// it: the first start opens the first lesson, each finished lesson's next button opens the next one,
// the last lesson of the mode leads to free ride, the lesson after it opens from the level select, and
// the store holds the progress, stars and coins that the finish pays at every step.

#include "Platform/Debug.h"
#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/LevelMenu.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace rw;
using namespace rw::test;

namespace {

// Every lesson the level select offers: the mode's lessons and the one after them.
constexpr int GameLessons = GlobalFunctions::NormalModeTotalLvls + 1;
// Game time a careful drive of one lesson may take at the most.
constexpr double LessonSeconds = 300;

// The lessons the content describes.
int LessonsInContent() {
    std::ifstream file(GameContent() / "Levels.json");
    const Json levels = Json::parse(file, nullptr, false);
    return levels.is_discarded() ? 0 : static_cast<int>(levels.value("lessons", Json::array()).size());
}

std::string Lesson(int n) {
    return "Level" + std::to_string(n);
}

// What the store must hold after the lessons finished so far: the first run's values, then for each
// finish of lesson c with w rule failures one more finished lesson (if c is new), 3 - w stars for it
// and 500 + 100 c + (3 - w) 300 coins.
struct Progress {
    int finished = 0;
    int current = 1;
    int gameplayType = GameplayType::Lessons;
    long long coins = 500;
    std::map<int, int> stars; // by lesson number

    void Finish(int c, int failures) {
        if (finished < c) ++finished;
        stars[c] = 3 - failures;
        coins += 500 + 100LL * c + (3LL - failures) * 300;
    }
};

void ExpectStored(const Progress& p) {
    EXPECT_EQ(PrefsStore::GetInt("0_LevelFinished"), p.finished);
    EXPECT_EQ(PrefsStore::GetInt("0_currentLevel"), p.current);
    EXPECT_EQ(PrefsStore::GetInt("GameplayType"), p.gameplayType);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), p.coins);
    for (const auto& [lesson, stars] : p.stars)
        EXPECT_EQ(PrefsStore::GetInt("0_LevelStars" + std::to_string(lesson - 1)), stars) << Lesson(lesson);
}

class WholeGameTest : public ::testing::Test {
protected:
    WholeGameTest() {
        // The scripted driver takes the wheel in every scene with a route, as --autopilot good does.
        world.engine.scenes().AddLoadedListener([](const std::string&) {
            if (auto* route = GameObject::FindObjectOfType<DrivingRoute>()) {
                auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
                driver.route = route;
                driver.style = DrivingStyle::Good;
            }
        });
    }

    std::string Scene() { return world.engine.scenes().activeScene(); }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame)
            world.engine.Step(1.0f / 60);
        return done();
    }
    // Steps until `scene` is open, through the loading screen.
    bool ReachScene(const std::string& scene) {
        return StepUntil([&] { return Scene() == scene; }, 5);
    }
    // The object at `path` below the root object `root`, shown or not.
    static GameObject* At(const std::string& root, const std::string& path) {
        GameObject* top = GameObject::Find(root);
        Transform* found = top ? top->transform().Find(path) : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    // A tap on a button the player sees.
    void Press(GameObject* button, const std::string& what) {
        ASSERT_TRUE(button && button->activeInHierarchy()) << what << " is not shown";
        ASSERT_NE(button->GetComponent<Button>(), nullptr) << what;
        button->GetComponent<Button>()->Press();
        StepFor(world.engine, 0.1);
    }
    // The error lines logged so far, each on a line of its own.
    std::string Errors() const {
        std::string lines;
        for (const LogEntry& e : log.entries())
            if (e.level == LogLevel::Error) lines += "\n  error: " + e.message;
        return lines;
    }
    static std::string WhereTheCarIs() {
        const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
        if (!car) return "no player car";
        const Vector3 p = car->transform().position();
        return "the car stands at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") at " +
               std::to_string(car->speed()) + " km/h";
    }

    // Drives the open lesson to its finish and checks what the finish stored.
    void FinishLesson(int lesson) {
        ASSERT_EQ(Scene(), Lesson(lesson));
        ASSERT_TRUE(
            StepUntil([] { return LevelFinish::instance && LevelFinish::instance->levelFinishedShown(); },
                      LessonSeconds))
            << Lesson(lesson) << " not finished in " << LessonSeconds << " s: " << WhereTheCarIs()
            << Errors();
        ASSERT_NE(Warnings::instance, nullptr);
        const int failures = Warnings::instance->warningsNbr;
        EXPECT_EQ(failures, 0) << "the careful driver breaks a rule of " << Lesson(lesson);
        progress.Finish(lesson, failures);
        ExpectStored(progress);
        // The first-car offer covers the popup once three lessons are finished; the player leaves it
        // for later.
        GameObject* offer = At("OfferCanvas", "CarUnlock/CarUnlockPopup");
        StepFor(world.engine, 0.1);
        EXPECT_EQ(offer && offer->activeInHierarchy(), progress.finished == 3) << "the first-car offer";
        if (offer && offer->activeInHierarchy())
            Press(At("OfferCanvas", "CarUnlock/CarUnlockPopup/Card/LaterButton"), "Later");
    }
    // Waits for the finish popup's next button to show and presses it.
    void PressNext() {
        GameObject* next = LevelFinish::instance->NextLevelBtn;
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(StepUntil([&] { return next->activeInHierarchy(); }, 3)) << "the next button never shows";
        Press(next, "the next button");
    }
    // From the finish popup or, in free ride, through the pause menu.
    void GoToMenu() {
        if (LevelFinish::instance && LevelFinish::instance->levelFinishedShown()) {
            // The final exam ends in the licence card, with a menu button of its own.
            GameObject* licence = At("RulesCanvas", "FinishPopup/LicenceCard");
            if (licence && licence->activeInHierarchy())
                Press(At("RulesCanvas", "FinishPopup/LicenceCard/Menu"), "the licence card's menu button");
            else
                Press(At("RulesCanvas", "FinishPopup/Card/Menu"), "the finish popup's menu button");
        } else {
            Press(At("PauseCanvas", "PauseButton"), "the pause button");
            Press(At("PauseCanvas", "PausePanel/MenuButton"), "the pause menu's menu button");
        }
        ASSERT_TRUE(ReachScene("Menu"));
        StepFor(world.engine, 0.2);
        // The first visit asks for the driver's name.
        if (GameObject* popup = At("Canvas", "DriverNamePopup"); popup && popup->activeInHierarchy()) {
            GameObject* field = At("Canvas", "DriverNamePopup/Card/NameField");
            ASSERT_TRUE(field && field->GetComponent<InputField>());
            field->GetComponent<InputField>()->SetText("Tester");
            Press(At("Canvas", "DriverNamePopup/Card/OkButton"), "the name's OK");
        }
    }
    // Opens the level select and checks every lesson button against the progress.
    void ExpectLevelSelect() {
        Press(At("Canvas", "FirstMenuScreen/Modes/LessonsButton"), "the lessons button");
        int buttons = 0;
        for (LevelMenu* button : GameObject::FindObjectsOfType<LevelMenu>()) {
            ++buttons;
            const int n = button->LevelNbr;
            SCOPED_TRACE(Lesson(n));
            const bool open = n <= progress.finished + 1;
            ASSERT_NE(button->Locker, nullptr);
            EXPECT_EQ(button->Locker->activeInHierarchy(), !open);
            const auto stored = progress.stars.find(n);
            const int expected = open && stored != progress.stars.end() ? std::max(stored->second, 0) : 0;
            EXPECT_EQ(std::count_if(button->stars.begin(), button->stars.end(),
                                    [](GameObject* s) { return s && s->activeInHierarchy(); }),
                      expected);
        }
        EXPECT_EQ(buttons, GameLessons);
        GameObject* counter = At("Canvas", "LevelSelectScreen/LessonsCounter/Count");
        ASSERT_TRUE(counter && counter->GetComponent<Text>());
        EXPECT_EQ(counter->GetComponent<Text>()->text,
                  std::to_string(progress.finished) + "/" + std::to_string(GameLessons));
    }

    World world{GameContent()};
    LogCapture log;
    Progress progress;
};

TEST_F(WholeGameTest, EveryLessonInOrderThenFreeRideThenTheLastLessonFromTheLevelSelect) {
    const int lessons = LessonsInContent();
    ASSERT_GE(lessons, 1) << "Content/Levels.json describes no lesson";

    world.engine.scenes().LoadScene(world.engine.scenes().firstScene());
    world.engine.scenes().FrameEnd();
    ASSERT_TRUE(ReachScene("Level1")) << "the first start opens the first lesson";
    ExpectStored(progress);
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 15);

    const int lastInOrder = std::min(lessons, GlobalFunctions::NormalModeTotalLvls);
    for (int lesson = 1; lesson <= lastInOrder; ++lesson) {
        SCOPED_TRACE(Lesson(lesson));
        ASSERT_NO_FATAL_FAILURE(FinishLesson(lesson));
        // The next lesson is not in the content (after the mode's last lesson the next is free ride).
        if (lesson == lessons && lesson < GlobalFunctions::NormalModeTotalLvls) break;
        ASSERT_NO_FATAL_FAILURE(PressNext());
        ++progress.current;
        const bool last = lesson == GlobalFunctions::NormalModeTotalLvls;
        if (last) progress.gameplayType = GameplayType::FreeRide;
        ASSERT_TRUE(ReachScene(last ? "GameScene" : Lesson(lesson + 1)))
            << "the next button of " << Lesson(lesson) << " opens "
            << (last ? "free ride" : Lesson(lesson + 1)) << "; the game is in " << Scene() << Errors();
        ExpectStored(progress);
    }

    if (lessons < GameLessons) {
        if (lessons < GlobalFunctions::NormalModeTotalLvls) {
            // The next lesson's scene is missing: the popup stays, progress stays, the error names it.
            ASSERT_NO_FATAL_FAILURE(PressNext());
            StepFor(world.engine, 1);
            EXPECT_EQ(Scene(), Lesson(lessons));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "'" + Lesson(lessons + 1) + "'"));
            ExpectStored(progress);
        }
        ASSERT_NO_FATAL_FAILURE(GoToMenu());
        ExpectLevelSelect();
        GTEST_SKIP() << "the content has " << lessons << " of " << GameLessons << " lessons: checked up to "
                     << Lesson(lessons) << " and the level select";
    }

    // Free ride after the mode's last lesson, offline.
    EXPECT_EQ(PrefsStore::GetInt("isMultiplayer"), 0);
    ASSERT_NO_FATAL_FAILURE(GoToMenu());
    ASSERT_NO_FATAL_FAILURE(ExpectLevelSelect());
    Press(At("Canvas", "LevelSelectScreen/Lessons/Lesson" + std::to_string(GameLessons)), "the last lesson");
    ASSERT_TRUE(ReachScene(Lesson(GameLessons)));
    progress.gameplayType = GameplayType::Lessons;
    progress.current = GameLessons;
    ExpectStored(progress);
    ASSERT_NO_FATAL_FAILURE(FinishLesson(GameLessons));

    ASSERT_NO_FATAL_FAILURE(GoToMenu());
    ExpectLevelSelect();
    EXPECT_EQ(progress.finished, GameLessons);
    // Fifteen careful lessons: 500 to start, 500 + 100 c + 900 for each lesson c.
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 33500);
}

} // namespace
