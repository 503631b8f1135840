// The driving screen of the generated lessons, laid out as a landscape phone and a 720p window show
// it: the rule popups leave every control free, and the finish popup covers them.

#include "Platform/GameObject.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/HoldButton.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiDrawList.h"
#include "Platform/Vehicle/Speedometer.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleMobileControls.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Tests/Content/ScreenLayout.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rw {
namespace {

// Loads generated scenes into a test world and compares the rectangles their UI gets at four
// screen sizes, with shapes of 16:9, 20:9 and 4:3. The helpers gather two groups from the loaded
// scene, the controls below the driving canvas and the panels below the rules canvas, and the
// tests then check that these stay apart or cover each other. One fixture takes a lesson scene and
// looks at it as loaded; the other also takes a game mode and runs one frame, so that the goal
// hint can be examined. Preferences are written before each load.
constexpr Vector2 Screens[] = {{1280, 720}, {2400, 1080}, {1920, 1080}, {1024, 768}};

// What the player works or reads while driving: every button and held control of the driving
// canvas (the mobile controls' canvas), and the speedometer.
std::vector<const GameObject*> DrivingControls() {
    // A scene without these controls gives an empty list, and a loop over an empty list checks
    // nothing. The tests that look for overlaps therefore assert the list's size first.
    const auto* controls = GameObject::FindObjectOfType<VehicleMobileControls>(true);
    if (!controls) return {};
    const Transform& canvas = controls->transform();
    std::vector<const GameObject*> out;
    // Generic because the three searches return lists of different pointer types. The parent test
    // drops buttons of other canvases, such as the popups' own, which may well lie over a control.
    // An object found by two searches would be listed twice.
    auto add = [&](const auto& found) {
        for (const Component* c : found)
            if (c->transform().IsChildOf(canvas)) out.push_back(&c->gameObject());
    };
    add(GameObject::FindObjectsOfType<Button>(true));
    add(GameObject::FindObjectsOfType<HoldButton>(true));
    add(GameObject::FindObjectsOfType<Speedometer>(true));
    return out;
}

// The panels of the rules' canvas: the rule hub's popups, and the finish popup apart.
const GameObject* RulesCanvas() {
    for (const Canvas* canvas : GameObject::FindObjectsOfType<Canvas>(true))
        if (canvas->gameObject().name == "RulesCanvas") return &canvas->gameObject();
    return nullptr;
}
std::vector<const GameObject*> RulePopups() {
    std::vector<const GameObject*> popups;
    // Only direct children count as popups, and whatever is not named FinishPopup is one, so a
    // panel added to this canvas later is checked without a change here.
    if (const GameObject* canvas = RulesCanvas())
        for (const Transform* child : canvas->transform().children())
            if (child->gameObject().name != "FinishPopup") popups.push_back(&child->gameObject());
    return popups;
}
GameObject* FinishPopup() {
    if (const GameObject* canvas = RulesCanvas())
        for (const Transform* child : canvas->transform().children())
            if (child->gameObject().name == "FinishPopup") return &child->gameObject();
    return nullptr;
}

class DrivingScreenLayout : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Written before the load, so that code reading the selected car as the scene loads finds
        // it.
        PrefsStore::SetInt("currentSelectedCar", 15);
        world.engine.scenes().LoadScene(GetParam());
        world.engine.scenes().FrameEnd();
        // A fatal failure in SetUp makes the test body be skipped, so no test measures the wrong
        // scene.
        ASSERT_EQ(world.engine.scenes().activeScene(), GetParam());
    }
    test::World world{test::GameContent()};
};

TEST_P(DrivingScreenLayout, RulePopupsLeaveEveryControlFree) {
    const auto controls = DrivingControls();
    const auto popups = RulePopups();
    ASSERT_GE(controls.size(), 11u); // 7 dashboard buttons, 2 arrows, 2 pedals, the speedometer
    // Lower bounds, so content may grow, while an empty or shortened list cannot let the loops
    // below pass unnoticed.
    ASSERT_GE(popups.size(), 26u);
    for (Vector2 screen : Screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        for (const GameObject* control : controls) {
            const Rect c = UiDrawList::RectOf(*control, screen);
            EXPECT_TRUE(Inside(c, screen)) << control->name;
            // Compares addresses to skip the control itself. Each pair is met twice, once from
            // either side.
            for (const GameObject* other : controls) {
                if (other == control) continue;
                EXPECT_FALSE(Overlap(c, UiDrawList::RectOf(*other, screen)))
                    << control->name << " and " << other->name;
            }
            // The test opens no popup; it compares the places they are laid out in. Popups are not
            // compared with each other, so two may share a place.
            for (const GameObject* popup : popups)
                EXPECT_FALSE(Overlap(c, UiDrawList::RectOf(*popup, screen)))
                    << popup->name << " covers " << control->name;
        }
        for (const GameObject* popup : popups)
            EXPECT_TRUE(Inside(UiDrawList::RectOf(*popup, screen), screen));
    }
}

// Every rule's banner ends in its verdict: a tick on a green (pass) banner, a cross on a red one.
TEST_P(DrivingScreenLayout, EachRuleBannerShowsItsVerdict) {
    int banners = 0;
    for (const GameObject* popup : RulePopups()) {
        const Transform* sign = popup->transform().Find("Sign");
        if (!sign) continue;
        ++banners;
        const Transform* verdict = popup->transform().Find("Verdict");
        ASSERT_NE(verdict, nullptr) << popup->name;
        const Color banner = popup->GetComponent<Image>()->color;
        EXPECT_EQ(verdict->gameObject().GetComponent<Image>()->sprite,
                  banner.g > banner.r ? "ui/tick" : "ui/cross")
            << popup->name;
    }
    EXPECT_GE(banners, 20);
}

TEST_P(DrivingScreenLayout, TheFinishPopupCoversTheControlsAndTakesTheirTouches) {
    GameObject* popup = FinishPopup();
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
    for (Vector2 screen : Screens) {
        SCOPED_TRACE(screen.x);
        EXPECT_EQ(UiDrawList::RectOf(*popup, screen), (Rect{0, 0, screen.x, screen.y}));
        // The driving controls and the pause button among what is behind it.
        ExpectPopupBlocksWhatIsBehindIt(*popup, screen);
    }
    ASSERT_NE(popup->GetComponent<ModalLayer>(), nullptr);
    EXPECT_GE(popup->GetComponent<ModalLayer>()->dim.a, 0.9f) << "the controls would show through";
}

// Each counting reward has its label on its row, to its left; the card has its title.
TEST_P(DrivingScreenLayout, TheFinishPopupLabelsItsRewards) {
    GameObject* popup = FinishPopup();
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
    const LevelFinish* finish = GameObject::FindObjectOfType<LevelFinish>(true);
    ASSERT_NE(finish, nullptr);
    const Vector2 screen{1280, 720};
    const std::vector<Text*> texts = popup->GetComponentsInChildren<Text>(true);
    // Finds a label by position alone: its right edge may pass the value's left edge by 1 pixel at
    // most, and their middles must be less than 2 pixels apart in height. For a value at x 700, a
    // text at x 400 that is 300 wide ends at 700 and qualifies. The first match wins; no match
    // gives an empty string, which fails the comparison.
    auto labelBeside = [&](const Text* value) -> std::string {
        const Rect v = UiDrawList::RectOf(value->gameObject(), screen);
        for (const Text* text : texts) {
            const Rect t = UiDrawList::RectOf(text->gameObject(), screen);
            if (text != value && t.x + t.width <= v.x + 1 && std::abs(t.center().y - v.center().y) < 2)
                return text->text;
        }
        return "";
    };
    // Starting from the fields of LevelFinish also checks their wiring: two swapped fields would
    // find each other's label.
    EXPECT_EQ(labelBeside(finish->LevelRewardTxt), "Level reward");
    EXPECT_EQ(labelBeside(finish->LevelRulesRewardTxt), "Rules reward");
    EXPECT_EQ(labelBeside(finish->LevelTotalRewardTxt), "Total");
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const Text* t) { return t->text == "Level complete!"; }));
}

INSTANTIATE_TEST_SUITE_P(GeneratedLessons, DrivingScreenLayout, ::testing::Values("Level1", "RuleTrack"));

struct StuntScene {
    const char* scene;
    int mode;
};

class StuntGoalHint : public ::testing::TestWithParam<StuntScene> {
protected:
    void SetUp() override {
        PrefsStore::SetInt("currentSelectedCar", 15);
        // The mode has to be stored before the load, since the scene is to start in it.
        PrefsStore::SetInt("GameplayType", GetParam().mode);
        world.engine.scenes().LoadScene(GetParam().scene);
        world.engine.scenes().FrameEnd();
        // One frame lets the scene's start code run before the hint is looked up.
        world.engine.Step(1.0f / 60);
    }
    test::World world{test::GameContent()};
};

// The hint that tells a stunt level's goal at its start reads on one line inside its box, on the
// screen, and leaves every control free.
TEST_P(StuntGoalHint, ReadsOnOneLineAndLeavesEveryControlFree) {
    const GameObject* hint = GameObject::Find("GoalHint");
    ASSERT_NE(hint, nullptr);
    const Text* caption = hint->GetComponentInChildren<Text>();
    ASSERT_NE(caption, nullptr);
    const auto controls = DrivingControls();
    ASSERT_FALSE(controls.empty());
    for (Vector2 screen : Screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        const Rect box = UiDrawList::RectOf(*hint, screen);
        EXPECT_TRUE(Inside(box, screen));
        for (const GameObject* control : controls)
            EXPECT_FALSE(Overlap(box, UiDrawList::RectOf(*control, screen))) << "covers " << control->name;
        int shown = 0;
        for (const UiDrawItem& item : UiDrawList::Build(screen)) {
            // The draw list covers the whole screen, so the hint's item is recognised by its
            // words.
            if (item.kind != UiDrawItem::Kind::Text || item.text != caption->text) continue;
            const int pixels = static_cast<int>(std::lround(item.fontPixels));
            // Getting back the same pixel size means the text was not shrunk to fit. A size of
            // 26.6 is rounded to 27 and must come back as 27, on a single line.
            const TextFit fit = FitText(item.text, item.rect.width, item.rect.height, pixels, test::BoldFont);
            EXPECT_TRUE(fit.fits && fit.pixels == pixels && fit.lines.size() == 1) << '"' << item.text << '"';
            ++shown;
        }
        // Zero would mean that the hint is not drawn and its fit was never checked; two, that the
        // same words are drawn twice.
        EXPECT_EQ(shown, 1);
    }
}

// A stunt has no turns to signal: its controls have no indicator buttons, and its finish no rules reward.
TEST_P(StuntGoalHint, StuntControlsHaveNoIndicatorsAndTheFinishNoRulesReward) {
    for (const Button* button : GameObject::FindObjectsOfType<Button>(true))
        EXPECT_EQ(button->gameObject().name.find("Indicator"), std::string::npos)
            << button->gameObject().path();
    const Transform* finish = nullptr;
    for (const Canvas* canvas : GameObject::FindObjectsOfType<Canvas>(true))
        if (const Transform* popup = canvas->transform().Find("FinishPopup")) finish = popup;
    ASSERT_NE(finish, nullptr);
    finish->gameObject().SetActive(true);
    const Transform* rules = finish->Find("Card/RulesReward");
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->gameObject().activeInHierarchy());
    EXPECT_FALSE(finish->Find("Card/RulesRewardLabel")->gameObject().activeInHierarchy());
    EXPECT_FALSE(finish->Find("Card/CleanRun")->gameObject().activeInHierarchy());
}

// The modes that stop in a zone show how far it is, down to "IN THE ZONE"; the mega ramp has no zone.
TEST_P(StuntGoalHint, TheModesThatStopInAZoneShowHowFarItIs) {
    const GameObject* gauge = GameObject::Find("ZoneGauge");
    if (GetParam().mode == GameplayType::MegaRamp) {
        EXPECT_EQ(gauge, nullptr);
        return;
    }
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(LevelFinish::instance, nullptr);
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    ASSERT_NE(car, nullptr);
    const Text* distance = gauge->transform().Find("Distance")->gameObject().GetComponent<Text>();
    world.engine.Step(1.0f / 60);
    EXPECT_TRUE(distance->text.ends_with(" m")) << distance->text;
    EXPECT_GT(std::stoi(distance->text), 10);
    car->transform().SetPosition(LevelFinish::instance->transform().position());
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(distance->text, "IN THE ZONE");
}

// The scene's name becomes the test's name, so it may hold only letters, digits and underscores
// and must be unique in this list.
INSTANTIATE_TEST_SUITE_P(StuntScenes, StuntGoalHint,
                         ::testing::Values(StuntScene{"MegaRampScene", GameplayType::MegaRamp},
                                           StuntScene{"BreakGameScene", GameplayType::BreakMode},
                                           StuntScene{"ParkingScene", GameplayType::Parking}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
} // namespace rw
