// Every lesson played through by the scripted driver: a careful drive keeps every rule the lesson
// teaches and earns three stars, a reckless one is caught at each of them.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

using namespace rw;
using namespace rw::test;

namespace {

// The failure popup of each kind of rule that judges the car (the other kinds only show things).
const std::map<std::string, std::string> FailurePopups{
    {"stop", "StopPopupFailed"},
    {"slowdown", "SlowDownFailed"},
    {"lights", "LightsFailed"},
    {"trafficLights", "TrafficPopupFailed"},
    {"crosswalk", "CrosswalkPopupFailed"},
    {"construction", "ConstructionPopupFailed"},
    {"police", "PoliceCheckupFailed"},
    {"railroad", "RailroadCheckupFailed"},
    {"rocks", "RockPopupFailed"},
    {"deer", "DeerPopupFailed"},
};

// The popups a lesson's rules fail with: the seat belt's, then one per rule that judges.
std::set<std::string> FailuresTaught(int lesson) {
    const nlohmann::json design = nlohmann::json::parse(ReadTextFile(GameContent() / "Levels.json"));
    std::set<std::string> popups{"SeatBeltWarning"};
    for (const auto& described : design["lessons"])
        if (described["number"] == lesson)
            for (const auto& rule : described["rules"]) {
                const std::string kind = rule["kind"];
                if (kind == "indicator")
                    popups.insert(rule["side"] == "left" ? "SignalLeftPopupFailed"
                                                         : "SignalRightPopupFailed");
                else if (FailurePopups.contains(kind))
                    popups.insert(FailurePopups.at(kind));
            }
    return popups;
}

class LessonPlaythroughTest : public ::testing::TestWithParam<int> {
protected:
    // Plays the lesson in the style up to its finish (or for five minutes); returns the watched
    // popups that showed on the way.
    std::set<std::string> Play(DrivingStyle style) {
        const int lesson = GetParam();
        PrefsStore::SetInt("currentSelectedCar", 15);
        PrefsStore::SetInt("GameplayType", GameplayType::Lessons);
        PrefsStore::SetInt(std::to_string(GameplayType::Lessons) + "_currentLevel", lesson);
        const std::string scene = "Level" + std::to_string(lesson);
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        EXPECT_EQ(world.engine.scenes().activeScene(), scene);
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        driver.style = style;

        std::set<std::string> names{"DeerPopupComplete",     "RockPopupComplete",      "LightsOnPopupPassed",
                                    "SignalLeftPopupFailed", "SignalRightPopupFailed", "SeatBeltWarning"};
        for (const auto& [kind, popup] : FailurePopups) names.insert(popup);
        std::map<std::string, GameObject*> watched;
        for (const auto& o : Engine::Current().objects())
            if (names.contains(o->name)) watched[o->name] = o.get();
        std::set<std::string> shown;
        for (int frame = 0;
             frame < 300 * 60 && !(LevelFinish::instance && LevelFinish::instance->levelFinishedShown());
             ++frame) {
            world.engine.Step(1.0f / 60.0f);
            for (const auto& [name, popup] : watched)
                if (popup->activeInHierarchy()) shown.insert(name);
        }
        return shown;
    }

    World world{GameContent()};
};

TEST_P(LessonPlaythroughTest, Good) {
    const std::set<std::string> shown = Play(DrivingStyle::Good);
    ASSERT_TRUE(LevelFinish::instance && LevelFinish::instance->levelFinishedShown()) << "reaches the finish";
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars" + std::to_string(GetParam() - 1)), 3);
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_EQ(Warnings::instance->warningsNbr, 0);
    // The hazards that no zone judges are passed too.
    const std::set<std::string> taught = FailuresTaught(GetParam());
    for (const auto& [failed, passed] : {std::pair{"DeerPopupFailed", "DeerPopupComplete"},
                                         std::pair{"RockPopupFailed", "RockPopupComplete"}})
        EXPECT_EQ(shown.contains(passed), taught.contains(failed)) << passed;
    // Lesson 3 is the lights lesson: switching the headlights on there is praised.
    EXPECT_EQ(shown.contains("LightsOnPopupPassed"), GetParam() == 3);
}

TEST_P(LessonPlaythroughTest, Reckless) {
    const std::set<std::string> shown = Play(DrivingStyle::Reckless);
    const std::set<std::string> taught = FailuresTaught(GetParam());
    for (const std::string& popup : taught) EXPECT_TRUE(shown.contains(popup)) << popup << " not shown";
    // Each rule broken is counted.
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_GE(Warnings::instance->warningsNbr, static_cast<int>(taught.size()));
    // A hazard that was hit is not passed as well.
    EXPECT_FALSE(shown.contains("DeerPopupComplete"));
    EXPECT_FALSE(shown.contains("RockPopupComplete"));
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonPlaythroughTest, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
