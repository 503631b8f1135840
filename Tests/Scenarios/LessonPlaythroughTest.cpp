// Every lesson played through by the scripted driver: a careful drive keeps every rule the lesson
// teaches and earns three stars, a reckless one is caught at each of them.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/RuleBook.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The kinds of rule, as the rule table describes them.
const json& RuleKinds() {
    static const json table = json::parse(ReadTextFile(GameContent() / "Rules.json"));
    return table["rules"];
}

const json& Kind(const std::string& id) {
    for (const auto& kind : RuleKinds())
        if (kind["id"] == id) return kind;
    throw std::logic_error("the rule table has no rule " + id);
}

// The object of a lesson that shows the kind's popup of the verdict: named as its field on the hub, or
// as it stands on its own.
std::string PopupObject(const json& kind, const std::string& verdict) {
    for (const auto& popup : kind.value("popups", json::array()))
        if (popup["verdict"] == verdict)
            return popup.contains("standalone") ? popup["standalone"]["name"] : popup["field"];
    return "";
}

// The popup a playthrough by the driver is sure to show of the kind ("careful" or "reckless"): the
// object's name, or empty.
std::string Shows(const json& kind, const char* driver) {
    const std::string verdict = kind.value("shows", json::object()).value(driver, "");
    return verdict.empty() ? "" : PopupObject(kind, verdict);
}

// The kind a rule of a lesson's description places (the one whose placedBy it matches).
const json* KindOf(const json& rule) {
    for (const auto& kind : RuleKinds()) {
        if (!kind.contains("placedBy")) continue;
        bool matches = true;
        for (const auto& [key, value] : kind["placedBy"].items())
            matches = matches && rule.value(key, json()) == value;
        if (matches) return &kind;
    }
    return nullptr;
}

// The popups a lesson's rules fail with: the seat belt's, then one per rule that judges.
std::set<std::string> FailuresTaught(int lesson) {
    const json design = json::parse(ReadTextFile(GameContent() / "Levels.json"));
    std::set<std::string> popups{Shows(Kind("seatBelt"), "reckless")};
    for (const auto& described : design["lessons"])
        if (described["number"] == lesson)
            for (const auto& rule : described["rules"])
                if (const json* kind = KindOf(rule); kind && !Shows(*kind, "reckless").empty())
                    popups.insert(Shows(*kind, "reckless"));
    return popups;
}

// The kinds whose pass no zone judges: the careful drive shows their pass popup, the reckless one,
// caught, does not.
std::vector<const json*> PassedUnjudged() {
    std::vector<const json*> kinds;
    for (const auto& kind : RuleKinds())
        if (!Shows(kind, "careful").empty()) kinds.push_back(&kind);
    return kinds;
}

// Opens the scene as the lesson numbered `lesson` with car 15, lets the scripted driver drive it in the
// style up to its finish (or for five minutes) and returns which of the popups named showed on the way;
// `eachFrame` looks on after every frame.
std::set<std::string> PlayThrough(Engine& engine, const std::string& scene, int lesson, DrivingStyle style,
                                  const std::set<std::string>& names,
                                  const std::function<void()>& eachFrame = {}) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt("GameplayType", GameplayType::Lessons);
    PrefsStore::SetInt(std::to_string(GameplayType::Lessons) + "_currentLevel", lesson);
    engine.scenes().LoadScene(scene);
    engine.scenes().FrameEnd();
    EXPECT_EQ(engine.scenes().activeScene(), scene);
    auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
    driver.route = GameObject::FindObjectOfType<DrivingRoute>();
    driver.style = style;

    std::map<std::string, GameObject*> watched;
    for (const auto& o : engine.objects())
        if (names.contains(o->name)) watched[o->name] = o.get();
    std::set<std::string> shown;
    for (int frame = 0;
         frame < 300 * 60 && !(LevelFinish::instance && LevelFinish::instance->levelFinishedShown());
         ++frame) {
        engine.Step(1.0f / 60.0f);
        for (const auto& [name, popup] : watched)
            if (popup->activeInHierarchy()) shown.insert(name);
        if (eachFrame) eachFrame();
    }
    return shown;
}

class LessonPlaythroughTest : public ::testing::TestWithParam<int> {
protected:
    // Plays the lesson in the style; returns the watched popups that showed on the way.
    std::set<std::string> Play(DrivingStyle style, const std::function<void()>& eachFrame = {}) {
        std::set<std::string> names{PopupObject(Kind("lights"), "pass")};
        for (const auto& kind : RuleKinds())
            for (const char* driver : {"careful", "reckless"})
                if (const std::string popup = Shows(kind, driver); !popup.empty()) names.insert(popup);
        return PlayThrough(world.engine, "Level" + std::to_string(GetParam()), GetParam(), style, names,
                           eachFrame);
    }

    World world{GameContent()};
};

TEST_P(LessonPlaythroughTest, Good) {
    bool putBack = false;
    const std::set<std::string> shown = Play(DrivingStyle::Good, [&] {
        putBack = putBack || (SpawnLevel::instance && SpawnLevel::instance->repositioningCar);
    });
    EXPECT_FALSE(putBack) << "the careful car is never put back at the start";
    ASSERT_TRUE(LevelFinish::instance && LevelFinish::instance->levelFinishedShown()) << "reaches the finish";
    EXPECT_EQ(PrefsStore::GetInt("0_LevelStars" + std::to_string(GetParam() - 1)), 3);
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_EQ(Warnings::instance->warningsNbr, 0);
    // The hazards that no zone judges are passed too.
    const std::set<std::string> taught = FailuresTaught(GetParam());
    for (const json* kind : PassedUnjudged())
        EXPECT_EQ(shown.contains(Shows(*kind, "careful")), taught.contains(Shows(*kind, "reckless")))
            << Shows(*kind, "careful");
    // Lesson 3 is the lights lesson: switching the headlights on there is praised.
    EXPECT_EQ(shown.contains(PopupObject(Kind("lights"), "pass")), GetParam() == 3);
}

TEST_P(LessonPlaythroughTest, Reckless) {
    const std::set<std::string> shown = Play(DrivingStyle::Reckless);
    const std::set<std::string> taught = FailuresTaught(GetParam());
    for (const std::string& popup : taught) EXPECT_TRUE(shown.contains(popup)) << popup << " not shown";
    // Each rule broken is counted.
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_GE(Warnings::instance->warningsNbr, static_cast<int>(taught.size()));
    // A hazard that was hit is not passed as well.
    for (const json* kind : PassedUnjudged()) EXPECT_FALSE(shown.contains(Shows(*kind, "careful")));
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonPlaythroughTest, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A lesson's hazard that a reckless drive runs into, and the failure popup of its rule.
struct HazardHit {
    int lesson;
    const char* rule;
    friend void PrintTo(const HazardHit& c, std::ostream* os) { *os << "Level" << c.lesson << " " << c.rule; }
};

class HazardIsSolid : public ::testing::TestWithParam<HazardHit> {
protected:
    World world{GameContent()};
};

// The train, a deer and a falling rock are solid: the reckless car that meets one is struck, its speed
// falling to under half within a tenth of a second as the failure is counted, and the rule's failure
// still counts.
TEST_P(HazardIsSolid, TheRecklessCarIsStruckAndTheFailureCounted) {
    const std::string popup = PopupObject(Kind(GetParam().rule), "failure");
    std::vector<float> speeds;
    int failedAt = -1;
    GameObject* failure = nullptr;
    const std::set<std::string> shown =
        PlayThrough(world.engine, "Level" + std::to_string(GetParam().lesson), GetParam().lesson,
                    DrivingStyle::Reckless, {popup}, [&] {
                        const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
                        speeds.push_back(car ? std::fabs(car->speed()) : 0);
                        if (!failure)
                            for (const auto& o : world.engine.objects())
                                if (o->name == popup) failure = o.get();
                        if (failedAt < 0 && failure && failure->activeInHierarchy())
                            failedAt = static_cast<int>(speeds.size()) - 1;
                    });
    ASSERT_TRUE(shown.contains(popup));
    ASSERT_GE(failedAt, 0);
    // The sharpest fall over six frames about the moment the failure shows.
    float sharpest = 1;
    for (int k = std::max(0, failedAt - 30); k + 6 < static_cast<int>(speeds.size()) && k <= failedAt + 30;
         ++k)
        if (speeds[k] > 20) sharpest = std::min(sharpest, speeds[k + 6] / speeds[k]);
    EXPECT_LT(sharpest, 0.5f) << "the car drives on as if through a ghost";
    ASSERT_NE(Warnings::instance, nullptr);
    EXPECT_GE(Warnings::instance->warningsNbr, 2); // the seat belt's and the hazard's
}

INSTANTIATE_TEST_SUITE_P(Lessons, HazardIsSolid,
                         ::testing::Values(HazardHit{8, "railroad"}, HazardHit{10, "deer"},
                                           HazardHit{11, "rocks"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.lesson); });

// A kind of rule that only its row of the rule table describes (Tests/Fixtures/Rules/HazardLights.json,
// with a test track that holds it), added to the game's table: the generator places it, its zones judge
// the car, and the scripted drivers meet it as its row says.
class RuleKindFromTheTable : public ::testing::Test {
protected:
    RuleKindFromTheTable() {
        const fs::path game = GameContent();
        const json fixture =
            json::parse(ReadTextFile(fs::path(ROADWISE_TEST_FIXTURES) / "Rules" / "HazardLights.json"));
        kind = fixture["rule"];
        json table = json::parse(ReadTextFile(game / "Rules.json"));
        table["rules"].push_back(kind);
        json design = json::parse(ReadTextFile(game / "Levels.json"));
        design["lessons"] = json::array();
        design["testTracks"] = json::array({fixture["track"]});
        std::ofstream(content / "Rules.json") << table.dump();
        std::ofstream(content / "Levels.json") << design.dump();
        for (const char* folder : {"Models", "Resources", "Cars"})
            fs::create_directory_symlink(game / folder, content / folder);
        fs::create_symlink(game / "Materials.json", content / "Materials.json");
        fs::create_directories(content / "Scenes");
        const std::string command = std::string(ROADWISE_GENERATOR) + " " +
                                    (content / "Levels.json").string() + " " + (content / "Scenes").string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        book = RuleBook::Read(content / "Rules.json");
    }

    // Plays the track in the style with the table in use; keeps whether it finished and the failures.
    std::set<std::string> Play(DrivingStyle style) {
        const RuleBook::InUse rules(book);
        World world{content.path()};
        const std::set<std::string> shown = PlayThrough(
            world.engine, Track, 1, style, {PopupObject(kind, "pass"), PopupObject(kind, "failure")});
        finished = LevelFinish::instance && LevelFinish::instance->levelFinishedShown();
        failures = Warnings::instance ? Warnings::instance->warningsNbr : -1;
        return shown;
    }

    static constexpr const char* Track = "HazardLightsTrack";
    TempDir content;
    json kind;
    RuleBook book;
    bool finished = false;
    int failures = -1;
};

TEST_F(RuleKindFromTheTable, TheGeneratorPlacesItsZonesSignAndDrive) {
    const json scene = json::parse(ReadTextFile(content / "Scenes" / (std::string(Track) + ".json")));
    // The zones' objects by their components' names, which no class of the game registers.
    std::map<std::string, json> zones;
    std::function<void(const json&)> visit = [&](const json& objects) {
        for (const auto& object : objects) {
            for (const auto& component : object.value("components", json::array()))
                for (const auto& zone : kind["zones"])
                    if (component["type"] == zone["component"])
                        zones[zone["zone"]] = {{"object", object}, {"component", component}};
            visit(object.value("children", json::array()));
        }
    };
    visit(scene["objects"]);
    ASSERT_EQ(zones.size(), kind["zones"].size());
    for (const auto& zone : kind["zones"]) {
        EXPECT_EQ(TypeRegistry::Instance().FindRegistered(zone["component"].get<std::string>()), nullptr);
        // Each switches the other off: its paired field refers to the other's object.
        const json& placed = zones[zone["zone"]];
        const json& other = zones[zone["paired"]]["object"];
        EXPECT_EQ(placed["component"][zone["fields"]["paired"].get<std::string>()],
                  json({{"ref", other["id"]}}));
    }
    // The check zone stands before the rule's place (200 m along the straight road), the failure zone
    // past it.
    EXPECT_LT(zones["check"]["object"]["position"][2], 200);
    EXPECT_GT(zones["failure"]["object"]["position"][2], 200);
    // The careful driver's point that switches the hazard lights on, and the sign before them.
    const std::string text = scene.dump();
    EXPECT_NE(text.find(R"("action":"Press","button":{"ref":"hazardButton"})"), std::string::npos);
    EXPECT_NE(text.find(R"("model":"signs/road_works")"), std::string::npos);
}

TEST_F(RuleKindFromTheTable, TheRecklessDriverIsCaught) {
    const std::set<std::string> shown = Play(DrivingStyle::Reckless);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(shown.contains(Shows(kind, "reckless")));
    EXPECT_FALSE(shown.contains(PopupObject(kind, "pass")));
    EXPECT_EQ(failures, 2); // the seat belt's and the hazard lights'
}

TEST_F(RuleKindFromTheTable, TheCarefulDriverPasses) {
    const std::set<std::string> shown = Play(DrivingStyle::Good);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(shown.contains(Shows(kind, "careful")));
    EXPECT_FALSE(shown.contains(PopupObject(kind, "failure")));
    EXPECT_EQ(failures, 0);
}

} // namespace
