// The vehicle package's dashboard read-outs: the speedometer and the buttons' glow, on the game's car.

#include "Platform/Physics/Rigidbody.h"
#include "Platform/Resources.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/DashboardLamp.h"
#include "Platform/Vehicle/Speedometer.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleDashboardButton.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/VehicleSettings.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rw::test {
namespace {

// Seconds per frame: half a second is 25 frames, and the 100 frames of the glow test are two
// seconds.
constexpr float Step = 0.02f;

// The player's car standing on flat ground with its engine running, and a speedometer on a canvas.
class DashboardGauge : public ::testing::Test {
protected:
    // The ground comes before the car, so the car has something to stand on during the half second
    // of stepping. The gauge isn't handed the car here; the car is registered as the player's
    // vehicle instead. If the car is missing, the ASSERT ends the set-up and GoogleTest skips the
    // test's body.
    void SetUp() override {
        VehicleSettings::Reset();
        MakeGround(600);
        car = Resources::Instantiate("car15");
        ASSERT_NE(car, nullptr);
        vehicle = car->GetComponent<VehicleController>();
        VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
        vehicle->SetCanControl(true);
        vehicle->StartEngine(true);
        StepFor(world.engine, 0.5, Step);
        GameObject& panel = GameObject::Create("Speedometer");
        gauge = &panel.AddComponent<Speedometer>();
        gauge->speedText = &GameObject::Create("Speed", &panel.transform()).AddComponent<Text>();
        gauge->unitText = &GameObject::Create("Unit", &panel.transform()).AddComponent<Text>();
        gauge->gearText = &GameObject::Create("Gear", &panel.transform()).AddComponent<Text>();
        gauge->speedBar = &GameObject::Create("Bar", &panel.transform()).AddComponent<Image>();
    }
    // The speed unit is static and outlives the world, so one chosen in a test would carry over
    // into the next.
    void TearDown() override { VehicleSettings::Reset(); }

    World world{GameContent()};
    GameObject* car = nullptr;
    VehicleController* vehicle = nullptr;
    Speedometer* gauge = nullptr;
};

// One speed and the texts the gauge must show for it; a negative speed is driving backwards.
// PrintTo makes GoogleTest show the name instead of the bytes of the struct.
struct SpeedCase {
    const char* name;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
    SpeedUnit unit;
    float metresPerSecond;
    const char* speed;
    const char* unitLabel;
};

class SpeedReadout : public DashboardGauge, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedReadout, ShowsTheSpeedInTheChosenUnit) {
    VehicleSettings::speedUnit = GetParam().unit;
    // No step follows, so the physics has no chance to change the speed before LateUpdate is
    // called.
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, GetParam().metresPerSecond});
    gauge->LateUpdate();
    EXPECT_EQ(gauge->speedText->text, GetParam().speed);
    EXPECT_EQ(gauge->unitText->text, GetParam().unitLabel);
    // The bar is the car's speed as a share of its top speed. Clamp01 holds the expected value at
    // 1 when the car is faster than that.
    EXPECT_NEAR(gauge->speedBar->fillAmount, Mathf::Clamp01(vehicle->speed() / vehicle->maxspeed), 1e-5f);
}

// 10 m/s is 36 km/h, 22.4 mph; backwards shows the same speed.
INSTANTIATE_TEST_SUITE_P(DashboardGauge, SpeedReadout,
                         ::testing::Values(SpeedCase{"Standstill", SpeedUnit::Kmh, 0, "0", "km/h"},
                                           SpeedCase{"Kmh", SpeedUnit::Kmh, 10, "36", "km/h"},
                                           SpeedCase{"Mph", SpeedUnit::Mph, 10, "22", "mph"},
                                           SpeedCase{"Backwards", SpeedUnit::Kmh, -10, "36", "km/h"},
                                           SpeedCase{"PastTopSpeedTheBarStaysFull", SpeedUnit::Kmh, 100,
                                                     "360", "km/h"}));

TEST_F(DashboardGauge, ShowsTheGearAsTheGearboxHasIt) {
    // The text is refreshed by LateUpdate, so it is read after a call to it.
    auto gear = [&] {
        gauge->LateUpdate();
        return gauge->gearText->text;
    };
    // An automatic gearbox drives in D; the brake at a standstill puts it in reverse.
    vehicle->automaticGear = true;
    vehicle->semiAutomaticGear = false;
    EXPECT_EQ(gear(), "D");
    vehicle->brakeInput = 1;
    StepFor(world.engine, 1.5, Step);
    EXPECT_EQ(gear(), "R");
    vehicle->brakeInput = 0;
    vehicle->throttleInput = 1;
    StepFor(world.engine, 1.5, Step);
    vehicle->throttleInput = 0;
    EXPECT_EQ(gear(), "D");

    // A manual one shows its gear's number, and N below first.
    vehicle->automaticGear = false;
    EXPECT_EQ(gear(), std::to_string(vehicle->currentGear()));
    const int first = vehicle->currentGear();
    vehicle->GearUp();
    StepFor(world.engine, 1.0, Step);
    EXPECT_EQ(gear(), std::to_string(first + 1));
    // The car is in first + 1 here, so first + 1 shifts down reach 0, which is shown as N: with
    // first = 1 it goes 2, 1, 0. Each shift gets a second of frames before the next is asked for.
    for (int i = 0; i <= first; ++i) {
        vehicle->GearDown();
        StepFor(world.engine, 1.0, Step);
    }
    EXPECT_EQ(gear(), "N");
}

TEST_F(DashboardGauge, WithoutACarShowsAStandstillInNeutral) {
    // The car moves at 36 km/h when it is destroyed, so a reading left over from it couldn't pass
    // for the expected 0.
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    GameObject::Destroy(car);
    // The step lets the destruction take effect before the gauge is refreshed. The fixture's car
    // and vehicle pointers must not be used after it.
    world.engine.Step(Step);
    gauge->LateUpdate();
    EXPECT_EQ(gauge->speedText->text, "0");
    EXPECT_EQ(gauge->gearText->text, "N");
    EXPECT_EQ(gauge->speedBar->fillAmount, 0);
}

// The state set on the vehicle and the share of frames in which the button's lamp must be lit.
// Both litFrom and litTo belong to the range.
struct LampCase {
    const char* name;
    friend void PrintTo(const LampCase& c, std::ostream* os) { *os << c.name; }
    DashboardButtonType button;
    IndicatorsOn indicators;
    bool lowBeam;
    // Over two seconds: the frames it is lit, out of 100.
    int litFrom, litTo;
};

class ButtonGlow : public DashboardGauge, public ::testing::WithParamInterface<LampCase> {};

TEST_P(ButtonGlow, ShowsWhatTheButtonWorksIsOn) {
    GameObject& button = GameObject::Create("Button");
    auto& dash = button.AddComponent<VehicleDashboardButton>();
    dash.buttonType = GetParam().button;
    GameObject& glow = GameObject::Create("Glow", &button.transform());
    auto& picture = glow.AddComponent<Image>();
    auto& lamp = glow.AddComponent<DashboardLamp>();
    lamp.button = &dash;
    // The button isn't pressed: the state is set on the vehicle itself, and the lamp, tied to the
    // button above, has to show it.
    vehicle->indicatorsOn = GetParam().indicators;
    vehicle->lowBeamHeadLightsOn = GetParam().lowBeam;
    int lit = 0;
    for (int frame = 0; frame < 100; ++frame) {
        world.engine.Step(Step);
        // Checked after each frame, so the picture has to follow the lamp through its changes and
        // not just match at the end.
        EXPECT_EQ(picture.color, lamp.Lit() ? lamp.onColor : lamp.offColor);
        lit += lamp.Lit();
    }
    // A lamp lit half of the time gives about 50 frames of 100; 40 to 60 leaves room for where in
    // a cycle the counting starts. The steady cases have equal bounds and allow no stray frame.
    EXPECT_GE(lit, GetParam().litFrom);
    EXPECT_LE(lit, GetParam().litTo);
}

// The indicators blink in half-second cycles: lit about half of the time.
INSTANTIATE_TEST_SUITE_P(
    DashboardGauge, ButtonGlow,
    ::testing::Values(
        LampCase{"LightsOn", DashboardButtonType::Lights, IndicatorsOn::Off, true, 100, 100},
        LampCase{"LightsOff", DashboardButtonType::Lights, IndicatorsOn::Off, false, 0, 0},
        LampCase{"LeftBlinks", DashboardButtonType::LeftIndicator, IndicatorsOn::Left, false, 40, 60},
        LampCase{"LeftDarkWhileRightBlinks", DashboardButtonType::LeftIndicator, IndicatorsOn::Right, false,
                 0, 0},
        LampCase{"HazardBlinks", DashboardButtonType::HazardLights, IndicatorsOn::All, false, 40, 60},
        LampCase{"RightBlinksWithTheHazards", DashboardButtonType::RightIndicator, IndicatorsOn::All, false,
                 40, 60}));

} // namespace
} // namespace rw::test
