#include "Scripts/Rules/DashboardButton.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Layers.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/MobileControls.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace rw;
using namespace rw::test;

namespace {

// These colours are compared for exact equality. On the extra image, green and red mark on and off
// for the sport, engine and drift kinds; on the button's own picture, grey marks unlit lights or a
// feature the car lacks.
constexpr Color Green{0, 1, 0, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr Color Grey{0.25f, 0.25f, 0.25f, 1};
// The layer the car's lights light before the lights lesson adds "Default" (layer 0).
constexpr int CarLayer = 8;

// The driving screen's controls, a lesson's rule hub and the player's car with a headlight and a
// high-beam headlight.
struct Dashboard : ::testing::Test {
    Dashboard() {
        hub = &GameObject::Create("Hub").AddComponent<Warnings>();
        hub->Popup("seatBelt", Verdict::Failure) = MakeHidden("SeatBeltWarning");
        hub->Popup("seatBelt", Verdict::Pass) = MakeHidden("SeatBeltFastened");
        hub->Popup("lights", Verdict::Pass) = MakeHidden("LightsPassed");
        controls = &GameObject::Create("Controls").AddComponent<MobileControls>();

        car = &GameObject::Create("Car");
        car->tag = "PlayerCar";
        car->AddComponent<Rigidbody>().useGravity = false;
        controller = &car->AddComponent<VehicleController>();
        controller->runEngineAtAwake = false;
        headlight = AddLight("Headlight", VehicleLight::LightType::HeadLight);
        highBeam = AddLight("HighBeam", VehicleLight::LightType::HighBeamHeadLight);
        VehicleSceneManager::Instance().activePlayerVehicle = controller;
    }

    // The light starts with CarLayer alone in its mask, so if layer 0 turns up later, the button
    // must have added it. The light must hang under the car, so the car has to exist before this
    // is called.
    Light* AddLight(const char* name, VehicleLight::LightType type) {
        GameObject& object = GameObject::Create(name, &car->transform());
        auto& light = object.AddComponent<Light>();
        light.cullingMask = LayerBit(CarLayer);
        object.AddComponent<VehicleLight>().lightType = type;
        return &light;
    }

    // A button of the kind on a hidden part of the dashboard, with its extra image and hint; shown
    // with Show.
    DashboardButton& MakeButton(DashboardButtonType kind) {
        // The object is switched off before the script is added, so whatever the script does on
        // activation waits until its kind, button, image and hint are set.
        GameObject& object = GameObject::Create("DashboardButton");
        object.SetActive(false);
        auto& control = object.AddComponent<Button>();
        // picture and extra follow the most recently made button. A test that makes several must
        // check one button's colours before making the next.
        picture = &object.AddComponent<Image>();
        auto& dashboardButton = object.AddComponent<DashboardButton>();
        dashboardButton.buttonType = kind;
        dashboardButton.button = &control;
        extra = &GameObject::Create("Extra").AddComponent<Image>();
        dashboardButton.BtnImgToChange = extra;
        dashboardButton.ObjToHide = &GameObject::Create("Hint");
        return dashboardButton;
    }
    static void Show(DashboardButton& button) { button.gameObject().SetActive(true); }

    World world;
    Warnings* hub = nullptr;
    MobileControls* controls = nullptr;
    GameObject* car = nullptr;
    VehicleController* controller = nullptr;
    Light* headlight = nullptr;
    Light* highBeam = nullptr;
    Image* picture = nullptr;
    Image* extra = nullptr;
};

// Scenes hold the kind as a plain number, so inserting or reordering enumerators would silently
// turn existing buttons into other kinds. Add new kinds without moving these values.
TEST_F(Dashboard, KindsKeepTheNumbersScenesStore) {
    EXPECT_EQ(static_cast<int>(DashboardButtonType::StartEngine), 0);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::Lights), 4);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::HighQuality), 10);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::HazardLights), 14);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::ChangeCamera), 19);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::Drift), 20);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::SeatBelt), 21);
    EXPECT_EQ(static_cast<int>(DashboardButtonType::Sport), 22);
}

// Traces three flips: the first show turns sport on with shift points 6500 and 3200, the press
// turns it off with 3500 and 2000, and showing the button again turns it back on.
TEST_F(Dashboard, SportComesOnWhenTheButtonFirstShowsAndGoesOffOnTheFirstPress) {
    DashboardButton& sport = MakeButton(DashboardButtonType::Sport);
    Show(sport);
    EXPECT_TRUE(sport.sportActive);
    EXPECT_EQ(extra->color, Green);
    EXPECT_EQ(controller->gearShiftUpRPM, 6500);
    EXPECT_EQ(controller->gearShiftDownRPM, 3200);

    sport.OnClicked();
    EXPECT_FALSE(sport.sportActive);
    EXPECT_EQ(extra->color, Red);
    EXPECT_EQ(controller->gearShiftUpRPM, 3500);
    EXPECT_EQ(controller->gearShiftDownRPM, 2000);

    // The controls hidden and shown again (as at a police checkup) flip it once more.
    sport.gameObject().SetActive(false);
    Show(sport);
    EXPECT_TRUE(sport.sportActive);
    EXPECT_EQ(controller->gearShiftUpRPM, 6500);
}

TEST_F(Dashboard, StartButtonTogglesTheEngineWhenShownAndWhenPressed) {
    DashboardButton& start = MakeButton(DashboardButtonType::StartEngine);
    Show(start);
    EXPECT_TRUE(controller->engineRunning()); // at once
    EXPECT_EQ(extra->color, Green);

    start.OnClicked();
    EXPECT_FALSE(controller->engineRunning());
    EXPECT_FALSE(controller->engineStarting());
    EXPECT_EQ(extra->color, Red);

    start.gameObject().SetActive(false);
    Show(start); // the controls back after a checkup: the stopped engine starts
    EXPECT_TRUE(controller->engineRunning());

    controller->KillEngine();
    // A press during start-up has to cancel it. If the button looked only at engineRunning, which
    // is still false here, it would treat the car as stopped and start it again.
    controller->StartEngine(false); // still starting up: a press stops it
    start.OnClicked();
    EXPECT_FALSE(controller->engineRunning());
    EXPECT_FALSE(controller->engineStarting());
}

TEST_F(Dashboard, DriftFlipsBetweenThePresetsWithAndWithoutACar) {
    // The second round leaves the scene manager without an active vehicle, so the preset index
    // must change there even with no car to apply it to. The first round ends on index 0, so both
    // rounds start from the same preset.
    for (bool withCar : {true, false}) {
        SCOPED_TRACE(withCar ? "with a car" : "without a car");
        VehicleSceneManager::Instance().activePlayerVehicle = withCar ? controller : nullptr;
        DashboardButton& drift = MakeButton(DashboardButtonType::Drift);
        Show(drift);
        drift.OnClicked();
        EXPECT_EQ(drift.currentBehavior, 2);
        EXPECT_EQ(VehicleSceneManager::Instance().behaviorIndex(), 2);
        EXPECT_EQ(extra->color, Green);
        drift.OnClicked();
        EXPECT_EQ(drift.currentBehavior, 0);
        EXPECT_EQ(VehicleSceneManager::Instance().behaviorIndex(), 0);
        EXPECT_EQ(extra->color, Red);
    }
}

TEST_F(Dashboard, WithoutACarTheRefreshDoesNothing) {
    VehicleSceneManager::Instance().activePlayerVehicle = nullptr;
    DashboardButton& sport = MakeButton(DashboardButtonType::Sport);
    Show(sport);
    sport.OnClicked();
    // The flag alone proves little, because a show and a press that both flipped it would also end
    // on false. The white image and the unchanged shift point show that neither one ran: two flips
    // would have left red and 3500.
    EXPECT_FALSE(sport.sportActive);
    EXPECT_EQ(extra->color, Color::white());
    EXPECT_EQ(controller->gearShiftUpRPM, 6200); // the car's own

    DashboardButton& lights = MakeButton(DashboardButtonType::Lights);
    Show(lights);
    lights.OnClicked();
    EXPECT_FALSE(controls->LightsOn);
    // picture now belongs to the lights button. White here means untouched, because a refresh with
    // the lights off would have turned it grey.
    EXPECT_EQ(picture->color, Color::white());
}

TEST_F(Dashboard, PackageKindsDoThePackagesAction) {
    DashboardButton& left = MakeButton(DashboardButtonType::LeftIndicator);
    Show(left);
    left.OnClicked();
    EXPECT_EQ(controller->indicatorsOn, IndicatorsOn::Left);

    DashboardButton& low = MakeButton(DashboardButtonType::LowQuality);
    Show(low);
    low.OnClicked();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The quality level is static state outside the world, so it must be put back or it would
    // carry over into later tests.
    QualitySettings::Reset();

    DashboardButton& abs = MakeButton(DashboardButtonType::ABS);
    Show(abs);
    EXPECT_EQ(picture->color, Grey); // the cars have no ABS to switch on
}

struct BeltCase {
    const char* name;
    friend void PrintTo(const BeltCase& c, std::ostream* os) { *os << c.name; }
    // Decides whether the press has a warning to take back. With a check first, the count goes up
    // by one and returns to where it was; without one, it must not drop below its starting value.
    bool checkedFirst; // the check ran (and warned) before the press
};

class SeatBelt : public Dashboard, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(SeatBelt, FasteningShowsTheSuccessOnceAndTakesBackTheWarning) {
    DashboardButton& belt = MakeButton(DashboardButtonType::SeatBelt);
    auto& reminder = belt.gameObject().AddComponent<Animator>();
    auto& beep = belt.gameObject().AddComponent<AudioSource>();
    beep.loop = true;
    hub->SeatBeltBtn = &belt.gameObject();
    Show(belt);
    const int before = hub->warningsNbr;
    if (GetParam().checkedFirst) {
        hub->CheckSeatBelt();
        ASSERT_EQ(hub->warningsNbr, before + 1);
        belt.transform().SetLocalScale({1.2f, 1.2f, 1.2f}); // mid-pulse
        beep.Play();
    }

    belt.OnClicked();
    EXPECT_TRUE(hub->Popup("seatBelt", Verdict::Pass)->activeSelf());
    EXPECT_EQ(hub->warningsNbr, before);
    EXPECT_TRUE(hub->SeatBeltOn);
    EXPECT_TRUE(hub->SeatBeltCheckedOnce);
    EXPECT_EQ(picture->color, Green);
    EXPECT_EQ(extra->color, Green);
    EXPECT_FALSE(reminder.enabled());
    EXPECT_EQ(belt.transform().localScale(), Vector3::one());
    EXPECT_FALSE(beep.isPlaying());
    EXPECT_FALSE(belt.ObjToHide->activeSelf());

    hub->CheckSeatBelt(); // a check after fastening finds nothing
    if (!GetParam().checkedFirst) {
        EXPECT_FALSE(hub->Popup("seatBelt", Verdict::Failure)->activeSelf());
    }
    EXPECT_EQ(hub->warningsNbr, before);

    hub->Popup("seatBelt", Verdict::Pass)->SetActive(false); // hidden by the level
    belt.OnClicked();
    EXPECT_FALSE(hub->Popup("seatBelt", Verdict::Pass)->activeSelf());
    EXPECT_EQ(hub->warningsNbr, before);
    EXPECT_EQ(picture->color, Green);
}

INSTANTIATE_TEST_SUITE_P(Dashboard, SeatBelt,
                         ::testing::Values(BeltCase{"BeforeTheCheck", false},
                                           BeltCase{"AfterTheCheckWarned", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LightsCase {
    const char* name;
    friend void PrintTo(const LightsCase& c, std::ostream* os) { *os << c.name; }
    // Only mode 0 combined with lesson 3 passes the lesson. The cases with another lesson or
    // another mode still count the lights as used.
    int mode;         // "GameplayType"
    int lessonInPlay; // "0_currentLevel"
    bool startLow;    // the car starts with the low beam on
    bool startHigh;   // and the high beam
    int presses;
    // Stays true once a press has switched the lights on or off, whatever happens next. Going from
    // low to high beam does not count, as the lights were lit both before and after.
    bool lightsUsed;   // LightsOn afterwards
    bool lessonPassed; // the headlight lights "Default", the hint hides, the pass popup shows
    bool litAfter;
};

class LightsButton : public Dashboard, public ::testing::WithParamInterface<LightsCase> {};

TEST_P(LightsButton, PressesThatSwitchTheLightsOnOrOffCount) {
    const LightsCase& c = GetParam();
    PrefsStore::SetInt("GameplayType", c.mode);
    PrefsStore::SetInt("0_currentLevel", c.lessonInPlay);
    PrefsStore::SetInt(std::to_string(c.mode) + "_currentLevel", c.lessonInPlay);
    controller->lowBeamHeadLightsOn = c.startLow;
    controller->highBeamHeadLightsOn = c.startHigh;
    DashboardButton& lights = MakeButton(DashboardButtonType::Lights);
    Show(lights);
    for (int i = 0; i < c.presses; ++i) lights.OnClicked();

    EXPECT_EQ(controls->LightsOn, c.lightsUsed);
    EXPECT_EQ(MaskHasLayer(headlight->cullingMask, 0), c.lessonPassed);
    EXPECT_TRUE(MaskHasLayer(headlight->cullingMask, CarLayer));
    EXPECT_EQ(highBeam->cullingMask, LayerBit(CarLayer)); // high beams keep their layers
    EXPECT_EQ(lights.ObjToHide->activeSelf(), !c.lessonPassed);
    EXPECT_EQ(hub->Popup("lights", Verdict::Pass)->activeSelf(), c.lessonPassed);
    EXPECT_EQ(picture->color, c.litAfter ? Color::white() : Grey);
}

// The presses follow the cycle off, low beam, high beam, off. Three presses from off therefore end
// unlit, while the first of them has already counted the lights as used. One press from high beam
// also ends unlit, yet it passes the lights lesson, because switching off counts as much as
// switching on.
INSTANTIATE_TEST_SUITE_P(
    Dashboard, LightsButton,
    ::testing::Values(LightsCase{"SwitchedOnInTheLightsLesson", 0, 3, false, false, 1, true, true, true},
                      LightsCase{"SwitchedOnInAnotherLesson", 0, 2, false, false, 1, true, false, true},
                      LightsCase{"LevelThreeOfAnotherMode", -1, 3, false, false, 1, true, false, true},
                      LightsCase{"LowBeamToHighBeamOnly", 0, 3, true, false, 1, false, false, true},
                      LightsCase{"HighBeamToOff", 0, 3, true, true, 1, true, true, false},
                      LightsCase{"OnThenOffAgain", 0, 2, false, false, 3, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
