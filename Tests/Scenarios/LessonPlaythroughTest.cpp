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
#include <stdexcept>
#include <string>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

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

class LessonPlaythroughTest : public ::testing::TestWithParam<int> {
protected:
    // Plays the lesson in the style up to its finish (or for five minutes); returns the watched
    // popups that showed on the way.
    std::set<std::string> Play(DrivingStyle style) {
        const int lesson = GetParam();
        PrefsStore::SetInt("currentSelectedCar", 15);
        PrefsStore::SetInt("GameplayType", GameplayType::Lessons);
        PrefsStore::SetInt(GameplayType::Key(GameplayType::Lessons, "_currentLevel"), lesson);
        const std::string scene = "Level" + std::to_string(lesson);
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        EXPECT_EQ(world.engine.scenes().activeScene(), scene);
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        driver.style = style;

        std::set<std::string> names{PopupObject(Kind("lights"), "pass")};
        for (const auto& kind : RuleKinds())
            for (const char* driver : {"careful", "reckless"})
                if (const std::string popup = Shows(kind, driver); !popup.empty()) names.insert(popup);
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

} // namespace
