#include "Platform/Input/Input.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/Rendering/Light.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Resources.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/FollowCamera.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleDashboardButton.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Platform/Vehicle/VehicleMobileControls.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/VehicleSettings.h"
#include "Platform/Vehicle/VehicleWheel.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace rw::test {
namespace {

// 50 steps a second, the rate of most tests here. The blinking and on-screen control tests step at
// 60 instead.
constexpr float Step = 0.02f;

// The game's car on a wide flat ground, settled on its wheels with the engine running.
class VehicleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings and inputs are static, so values left by other tests would otherwise steer this
        // car.
        VehicleSettings::Reset();
        Input::Reset();
        // The ground has to be there before the car, or the car would fall instead of settling on
        // its wheels.
        MakeGround(3000);
        car = Resources::Instantiate("car15");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointers without checking them.
        ASSERT_NE(car, nullptr);
        vehicle = car->GetComponent<VehicleController>();
        body = car->GetComponent<Rigidbody>();
        // The template waits for a level to hand it over; here the player has it at once.
        vehicle->SetCanControl(true);
        // True skips the start delay, so the engine runs from here on.
        vehicle->StartEngine(true);
        StepFor(world.engine, 0.5, Step);
    }
    void TearDown() override {
        // Some tests change the behaviour preset or the controller type, which must not reach the
        // tests after them.
        VehicleSettings::Reset();
        Input::Reset();
    }

    // Steps until `done` or `seconds` have passed; the seconds it took, or a negative number.
    double StepUntil(double seconds, const std::function<bool()>& done) {
        // The condition is checked before each step, so one already met returns 0 without moving
        // the world, and once more after the last. Callers tell success by a result of at least 0.
        for (double t = 0; t < seconds; t += Step) {
            if (done()) return t;
            world.engine.Step(Step);
        }
        return done() ? seconds : -1;
    }
    void Accelerate(float kmh) {
        vehicle->throttleInput = 1;
        // ASSERT leaves this helper and not the calling test, which goes on with the failure
        // recorded.
        ASSERT_GE(StepUntil(20, [&] { return vehicle->speed() >= kmh; }), 0) << "never reached " << kmh;
        // The throttle is let go on success, so the car is coasting when the caller takes over.
        vehicle->throttleInput = 0;
    }
    // In metres a second and negative when the car goes backwards, unlike speed(), which is in
    // km/h and has no sign.
    float ForwardSpeed() const { return Vector3::Dot(body->velocity(), car->transform().forward()); }
    std::vector<VehicleLight*> LightsOf(VehicleLight::LightType type) const {
        std::vector<VehicleLight*> out;
        for (VehicleLight* light : vehicle->AllLights())
            if (light->lightType == type) out.push_back(light);
        return out;
    }

    World world{GameContent()};
    // These point to objects of the world and do not own them. A test that destroys the car must
    // not use them after the next step.
    GameObject* car = nullptr;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(VehicleTest, TheCarTemplateCarriesItsParts) {
    EXPECT_EQ(car->tag, "PlayerCar");
    // The drawn body is the catalogue model's node tree; the lights, sticker and spoiler holders are the
    // car's own.
    for (const char* part :
         {"car15/Body", "car15/Windows", "car15/HeadLight_L", "Lights", "Stickers", "Spoilers"})
        EXPECT_NE(car->transform().Find(part), nullptr) << part;
    EXPECT_NE(car->GetComponent<NetworkSync>(), nullptr);
    const auto wheels = car->GetComponentsInChildren<VehicleWheel>();
    ASSERT_EQ(wheels.size(), 4u);
    for (const VehicleWheel* wheel : wheels) EXPECT_NE(wheel->visual(), nullptr);
    using Type = VehicleLight::LightType;
    const std::pair<Type, std::size_t> counts[] = {{Type::HeadLight, 2},  {Type::HighBeamHeadLight, 2},
                                                   {Type::BrakeLight, 2}, {Type::ReverseLight, 2},
                                                   {Type::Indicator, 4},  {Type::ParkLight, 4}};
    for (const auto& [type, count] : counts) EXPECT_EQ(LightsOf(type).size(), count);
    for (VehicleLight* light : vehicle->AllLights())
        ASSERT_NE(light->gameObject().GetComponent<Light>(), nullptr);
    for (const VehicleWheel* wheel : wheels) {
        // The wheel is drawn as rim and tyre.
        const auto* rim = wheel->visual()->gameObject().GetComponent<MeshFilter>();
        ASSERT_NE(rim, nullptr);
        EXPECT_EQ(rim->reference(), (MeshReference{"wheels/rim0", "Rim"}));
        const Transform* tyre = wheel->visual()->Find("Tyre");
        ASSERT_NE(tyre, nullptr);
        EXPECT_EQ(tyre->gameObject().GetComponent<MeshFilter>()->mesh, "Tyre");
    }
    // The lights lesson adds the Default layer to what the headlights light.
    EXPECT_FALSE(LightsOf(Type::HeadLight)[0]->gameObject().GetComponent<Light>()->LightsLayer(0));
}

TEST_F(VehicleTest, SpeedIsTheBodysSpeedInKmhWhicheverWayItGoes) {
    // Sideways and backwards at once: the length of (3, -4) is 5 m/s, and 5 * 3.6 = 18 km/h.
    body->SetVelocity({3, 0, -4});
    EXPECT_FLOAT_EQ(vehicle->speed(), 18);
    // A car at rest on its wheels reads nothing, springs and all.
    body->SetVelocity({});
    StepFor(world.engine, 1, Step);
    EXPECT_LT(vehicle->speed(), 0.01f);
}

TEST_F(VehicleTest, EngineStartsAfterTheDelayOrAtOnce) {
    // SetUp left the engine running, and a start can be watched just from off.
    vehicle->KillEngine();
    vehicle->engineStartDelay = 1.0f;
    vehicle->StartEngine();
    EXPECT_TRUE(vehicle->engineStarting());
    // The steps add up to 0.9 s and then 1.1 s, so the delay of 1 s ends between the two checks.
    StepFor(world.engine, 0.9, Step);
    EXPECT_FALSE(vehicle->engineRunning());
    EXPECT_TRUE(vehicle->engineStarting());
    StepFor(world.engine, 0.2, Step);
    EXPECT_TRUE(vehicle->engineRunning());
    EXPECT_FALSE(vehicle->engineStarting());

    // A toggle: with the engine running it switches it off.
    vehicle->KillOrStartEngine();
    EXPECT_FALSE(vehicle->engineRunning());
    vehicle->StartEngine(true);
    EXPECT_TRUE(vehicle->engineRunning());
}

// One way of taking the drive from the car. PrintTo makes GoogleTest show the name in its messages
// in place of the object's raw bytes.
struct NoDrive {
    const char* name;
    friend void PrintTo(const NoDrive& c, std::ostream* os) { *os << c.name; }
    std::function<void(VehicleController&)> apply;
};

// Joins the car fixture with a parameter, so each case starts from a freshly built car.
class VehicleWithoutDrive : public VehicleTest, public ::testing::WithParamInterface<NoDrive> {};

TEST_P(VehicleWithoutDrive, IgnoresThrottleAndSteering) {
    GetParam().apply(*vehicle);
    vehicle->throttleInput = 1;
    vehicle->steerInput = 1;
    // Three seconds of full throttle would carry a driven car far past the limit below, which
    // leaves room for small movements on the springs.
    StepFor(world.engine, 3, Step);
    EXPECT_LT(vehicle->speed(), 0.5f);
    EXPECT_EQ(vehicle->currentSteerAngle(), 0);
}

// The last argument names each case after its struct. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    VehicleTest, VehicleWithoutDrive,
    ::testing::Values(NoDrive{"CannotControl", [](VehicleController& v) { v.SetCanControl(false); }},
                      NoDrive{"EngineOff", [](VehicleController& v) { v.KillEngine(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, FullThrottlePasses50KmhWithin10SecondsAndTheBrakesStopIt) {
    vehicle->throttleInput = 1;
    const double to50 = StepUntil(10, [&] { return vehicle->speed() > 50; });
    ASSERT_GE(to50, 0);
    EXPECT_GT(to50, 1.5) << "quicker than a car";
    vehicle->throttleInput = 0;
    vehicle->brakeInput = 1;
    // At 50 km/h, or 13.9 m/s, a stop at 1.5 g takes 13.9² / (2 * 14.7), about 6.5 m. A shorter
    // way would mean more grip than the tyres should have.
    const Vector3 from = car->transform().position();
    EXPECT_GE(StepUntil(5, [&] { return vehicle->speed() < 0.1f; }), 0);
    // Within the grip of road tyres: no harder than 1.5 g.
    EXPECT_GT(Vector3::Distance(from, car->transform().position()), 6.5f);
    // Held, the brake keeps the car where it stopped.
    const Vector3 stopped = car->transform().position();
    // The brake stays pressed from the drive into the standstill. That must not select reverse,
    // which takes a press begun at rest, so the gear is still at least 1.
    StepFor(world.engine, 2, Step);
    EXPECT_LT(Vector3::Distance(stopped, car->transform().position()), 0.05f);
    EXPECT_GE(vehicle->currentGear(), 1);
    // It went straight and stayed upright.
    EXPECT_LT(std::fabs(car->transform().position().x), 0.5f);
    // The height of the car's up direction is the cosine of its lean: 0.99 allows about 8 degrees.
    EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST_F(VehicleTest, AnIdleCarRollsToAStop) {
    // Returns with the throttle released, so rolling losses and the engine alone have to stop the
    // car.
    Accelerate(40);
    EXPECT_GE(StepUntil(30, [&] { return vehicle->speed() < 0.05f; }), 0);
}

TEST_F(VehicleTest, SteeringRightTurnsRightAndTheWheelsShowIt) {
    Accelerate(30);
    vehicle->throttleInput = 0.3f;
    vehicle->steerInput = 1;
    StepFor(world.engine, 1, Step);
    EXPECT_GT(car->transform().position().x, 1);
    EXPECT_GT(body->angularVelocity().y, 0.3f);
    EXPECT_GT(car->transform().up().y, 0.98f);
    const auto* wheel = vehicle->FrontRightWheelCollider->gameObject().GetComponent<VehicleWheel>();
    ASSERT_NE(wheel->visual(), nullptr);
    // The axle turns with the steering whatever the spin.
    const Vector3 axle = wheel->visual()->localRotation() * Vector3::right();
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) * Mathf::Rad2Deg, vehicle->FrontRightWheelCollider->steerAngle,
                0.5f);
    EXPECT_GT(vehicle->FrontRightWheelCollider->steerAngle, 10);
    EXPECT_FLOAT_EQ(wheel->visual()->localPosition().y,
                    -vehicle->FrontRightWheelCollider->suspensionLength());
}

TEST_F(VehicleTest, BrakePressedAtAStandstillReversesWithTheReverseLights) {
    vehicle->brakeInput = 1;
    // The car stands still after SetUp, which makes this press a request for reverse.
    StepFor(world.engine, 1.5, Step);
    EXPECT_EQ(vehicle->currentGear(), -1);
    EXPECT_LT(ForwardSpeed(), -1);
    // 3.6 km/h is the 1 m/s of the check above, read without its sign.
    EXPECT_GT(vehicle->speed(), 3.6f);
    // The pedal is down but now drives the car backwards, so it does not count as braking.
    EXPECT_FALSE(vehicle->braking());
    for (VehicleLight* light : LightsOf(VehicleLight::LightType::ReverseLight)) EXPECT_TRUE(light->isOn());
    vehicle->brakeInput = 0;
    vehicle->throttleInput = 1;
    // The car first has to lose its backward speed. The signed speed shows it is really going
    // forward again.
    EXPECT_GE(StepUntil(5, [&] { return ForwardSpeed() > 1; }), 0);
    EXPECT_EQ(vehicle->currentGear(), 1);
}

TEST_F(VehicleTest, DriftPresetLetsTheRearSlideWhereNormalHolds) {
    // Returns the greatest sideways speed, in m/s, during two seconds of full throttle and full
    // right steering from 60 km/h.
    auto slideAt60 = [&](int preset) {
        VehicleSceneManager::Instance().SetBehavior(preset);
        Accelerate(60);
        vehicle->throttleInput = 1;
        vehicle->steerInput = 1;
        float slide = 0;
        for (int i = 0; i < 100; ++i) {
            world.engine.Step(Step);
            slide = std::max(slide, std::fabs(Vector3::Dot(body->velocity(), car->transform().right())));
        }
        // Brings the car to rest and clears the inputs, so the second preset starts from the same
        // state as the first.
        vehicle->throttleInput = vehicle->steerInput = 0;
        vehicle->brakeInput = 1;
        StepUntil(10, [&] { return vehicle->speed() < 0.1f; });
        vehicle->brakeInput = 0;
        return slide;
    };
    // Preset 0 runs first and 2 second, so 2 is the one left in the settings at the end.
    EXPECT_LT(slideAt60(0), 1.5f);
    EXPECT_GT(slideAt60(2), 3.0f);
    EXPECT_EQ(VehicleSettings::behaviorSelectedIndex, 2);
}

TEST_F(VehicleTest, ControllerSwitchesTheLights) {
    using Type = VehicleLight::LightType;
    auto on = [&](Type type) {
        std::vector<bool> states;
        for (VehicleLight* light : LightsOf(type)) {
            states.push_back(light->isOn());
            EXPECT_EQ(light->gameObject().GetComponent<Light>()->enabled(), light->isOn());
        }
        return states;
    };
    EXPECT_EQ(on(Type::HeadLight), (std::vector<bool>{false, false}));
    auto glow = [&](const char* lamp) {
        return car->transform()
            .Find(std::string("car15/") + lamp)
            ->gameObject()
            .GetComponent<MeshRenderer>()
            ->material()
            ->GetColor("_EmissionColor");
    };
    EXPECT_EQ(glow("HeadLight_L").r, 0.0f);
    vehicle->lowBeamHeadLightsOn = true;
    world.engine.Step(Step);
    EXPECT_EQ(on(Type::HeadLight), (std::vector<bool>{true, true}));
    EXPECT_GT(glow("HeadLight_L").r, 0.5f) << "the lamps glow while the headlights are on";
    // The tail lamps glow dimly with the headlights, brightly while braking, and dimly again after.
    const float tail = glow("TailLight_R").r;
    EXPECT_GT(tail, 0.1f);
    EXPECT_LT(tail, 0.5f);
    EXPECT_EQ(on(Type::ParkLight), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(on(Type::HighBeamHeadLight), (std::vector<bool>{false, false}));
    vehicle->highBeamHeadLightsOn = true;
    world.engine.Step(Step);
    EXPECT_EQ(on(Type::HighBeamHeadLight), (std::vector<bool>{true, true}));

    Accelerate(20);
    EXPECT_EQ(on(Type::BrakeLight), (std::vector<bool>{false, false}));
    vehicle->brakeInput = 1;
    world.engine.Step(Step);
    EXPECT_EQ(on(Type::BrakeLight), (std::vector<bool>{true, true}));
    EXPECT_GT(glow("TailLight_R").r, 0.5f);
    vehicle->brakeInput = 0;
    world.engine.Step(Step);
    EXPECT_EQ(on(Type::BrakeLight), (std::vector<bool>{false, false}));
    EXPECT_FLOAT_EQ(glow("TailLight_R").r, tail);
}

// An indicator setting and the sides that must blink under it.
struct Blinking {
    const char* name;
    friend void PrintTo(const Blinking& c, std::ostream* os) { *os << c.name; }
    IndicatorsOn indicators;
    bool left, right;
};

class IndicatorBlinking : public VehicleTest, public ::testing::WithParamInterface<Blinking> {};

TEST_P(IndicatorBlinking, BlinksItsSideInHalfSecondCycles) {
    // Set once and not touched again, so the blinking has to come from the car's own timing.
    vehicle->indicatorsOn = GetParam().indicators;
    int frames = 0, leftOn = 0, rightOn = 0, toggles = 0;
    bool last = false;
    for (; frames < 120; ++frames) { // two seconds at 60 frames a second
        world.engine.Step(1.0f / 60.0f);
        bool anyOn = false;
        // Adds one for each lit light in each frame, so a side's total grows by two for a frame
        // with both its lights on.
        for (VehicleLight* light : LightsOf(VehicleLight::LightType::Indicator)) {
            const bool left = light->indicatorSide == VehicleLight::IndicatorSide::Left;
            (left ? leftOn : rightOn) += light->isOn();
            anyOn |= light->isOn();
        }
        // Counts the changes between dark and lit. `last` starts false because the indicators were
        // off before the first frame.
        toggles += anyOn != last;
        last = anyOn;
    }
    // Two indicators a side, on half of the time.
    EXPECT_NEAR(leftOn, GetParam().left ? frames : 0, GetParam().left ? 8 : 0);
    EXPECT_NEAR(rightOn, GetParam().right ? frames : 0, GetParam().right ? 8 : 0);
    // Two seconds hold four half-second cycles with two changes each. One more or less depends on
    // how the last cycle meets the end.
    EXPECT_NEAR(toggles, 8, 1);
}

INSTANTIATE_TEST_SUITE_P(VehicleTest, IndicatorBlinking,
                         ::testing::Values(Blinking{"Left", IndicatorsOn::Left, true, false},
                                           Blinking{"Right", IndicatorsOn::Right, false, true},
                                           Blinking{"Hazard", IndicatorsOn::All, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the car shows after each click of one dashboard button.
struct Clicks {
    const char* name;
    friend void PrintTo(const Clicks& c, std::ostream* os) { *os << c.name; }
    // The button and the indicators the car starts with. Both beams start off.
    DashboardButtonType button;
    IndicatorsOn start;
    // Per click: indicators, low beam, high beam.
    std::vector<std::tuple<IndicatorsOn, bool, bool>> after;
};

class DashboardButtonClicks : public VehicleTest, public ::testing::WithParamInterface<Clicks> {};

TEST_P(DashboardButtonClicks, WorkThePlayersCar) {
    // OnClicked works on the manager's player car, so without this the clicks would not reach
    // `vehicle`.
    VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
    GameObject& ui = GameObject::Create("Button");
    auto& image = ui.AddComponent<Image>();
    auto& button = ui.AddComponent<VehicleDashboardButton>();
    button.buttonType = GetParam().button;
    vehicle->indicatorsOn = GetParam().start;
    // The clicks build on one another: each row is the state after all clicks so far, read without
    // a step between.
    for (const auto& [indicators, low, high] : GetParam().after) {
        button.OnClicked();
        EXPECT_EQ(vehicle->indicatorsOn, indicators);
        EXPECT_EQ(vehicle->lowBeamHeadLightsOn, low);
        EXPECT_EQ(vehicle->highBeamHeadLightsOn, high);
        // The button colours the image on its own object to match its state.
        EXPECT_EQ(image.color, button.IsOn() ? button.onColor : button.offColor);
    }
}

using I = IndicatorsOn;
// The lights go from off to low beam, to both beams and back to off, and the fourth click shows
// the round starting again. An indicator button pressed while a different setting is on takes over
// from it instead of switching it off, so each "Over" case needs a single click.
INSTANTIATE_TEST_SUITE_P(
    VehicleTest, DashboardButtonClicks,
    ::testing::Values(
        Clicks{"LightsCycle",
               DashboardButtonType::Lights,
               I::Off,
               {{I::Off, true, false}, {I::Off, true, true}, {I::Off, false, false}, {I::Off, true, false}}},
        Clicks{"LeftToggles",
               DashboardButtonType::LeftIndicator,
               I::Off,
               {{I::Left, false, false}, {I::Off, false, false}}},
        Clicks{"LeftOverRight", DashboardButtonType::LeftIndicator, I::Right, {{I::Left, false, false}}},
        Clicks{"RightToggles",
               DashboardButtonType::RightIndicator,
               I::Off,
               {{I::Right, false, false}, {I::Off, false, false}}},
        Clicks{"RightOverHazard", DashboardButtonType::RightIndicator, I::All, {{I::Right, false, false}}},
        Clicks{"HazardToggles",
               DashboardButtonType::HazardLights,
               I::Off,
               {{I::All, false, false}, {I::Off, false, false}}},
        Clicks{"HazardOverLeft", DashboardButtonType::HazardLights, I::Left, {{I::All, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, DashboardEngineAndGearButtons) {
    VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
    GameObject& ui = GameObject::Create("Dashboard");
    auto& engine = ui.AddComponent<VehicleDashboardButton>();
    engine.buttonType = DashboardButtonType::StartEngine;
    // The engine runs after SetUp, so the first click stops it. The second starts it with the
    // usual delay, which is why it is starting and not yet running.
    engine.OnClicked();
    EXPECT_FALSE(vehicle->engineRunning());
    engine.OnClicked();
    EXPECT_TRUE(vehicle->engineStarting());

    // Several buttons can share one object, as each component keeps its own type.
    auto& up = ui.AddComponent<VehicleDashboardButton>();
    up.buttonType = DashboardButtonType::GearUp;
    auto& down = ui.AddComponent<VehicleDashboardButton>();
    down.buttonType = DashboardButtonType::GearDown;
    up.OnClicked();
    EXPECT_EQ(vehicle->currentGear(), 1) << "an automatic gearbox shifts by itself";
    // Shifting by hand works once the automatic gearbox is off, and takes effect at once, without
    // a step.
    vehicle->automaticGear = false;
    up.OnClicked();
    EXPECT_EQ(vehicle->currentGear(), 2);
    // Three clicks down from second gear end in reverse, which is gear -1.
    for (int i = 0; i < 3; ++i) down.OnClicked();
    EXPECT_EQ(vehicle->currentGear(), -1);
}

// One way of driving the player's car through the on-screen controls.
struct ControlCase {
    // A controller type, what the player does with it, and the inputs the car must have a second
    // later.
    const char* name;
    friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
    MobileController type;
    std::function<void(VehicleMobileControls&)> act;
    float throttle, brake, steer;
};

class MobileControlsFeed : public VehicleTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(MobileControlsFeed, ThePlayersCarInputs) {
    VehicleSceneManager::Instance().RegisterPlayerVehicle(vehicle);
    // The setting decides which kind of steering is read, so it is in place before the controls
    // are made.
    VehicleSettings::controllerType = GetParam().type;
    auto& controls = GameObject::Create("Controls").AddComponent<VehicleMobileControls>();
    GetParam().act(controls);
    // The arrows ease the steering in; a second is plenty.
    StepFor(world.engine, 1, 1.0f / 60.0f);
    // The controls write to the same fields the other tests set by hand, so the chain ends here
    // without any driving.
    EXPECT_FLOAT_EQ(vehicle->throttleInput, GetParam().throttle);
    EXPECT_FLOAT_EQ(vehicle->brakeInput, GetParam().brake);
    EXPECT_FLOAT_EQ(vehicle->steerInput, GetParam().steer);
}

// One case for each steering source. The joystick's second axis is split by sign, so -0.8 becomes
// a brake of 0.8 with no throttle. The keyboard axes are read when nothing is pressed on the
// screen.
INSTANTIATE_TEST_SUITE_P(VehicleTest, MobileControlsFeed,
                         ::testing::Values(ControlCase{"Arrows", MobileController::TouchScreen,
                                                       [](VehicleMobileControls& c) {
                                                           c.PressGas();
                                                           c.PressLeft();
                                                       },
                                                       1, 0, -1},
                                           ControlCase{"Tilt", MobileController::Gyro,
                                                       [](VehicleMobileControls& c) {
                                                           c.PressBrake();
                                                           // A sideways tilt of 0.25 must give a steering of
                                                           // 0.5, so the tilt is doubled. The other two parts
                                                           // do not enter the expected inputs.
                                                           Input::SetAcceleration({0.25f, 0, -0.9f});
                                                       },
                                                       0, 1, 0.5f},
                                           ControlCase{"SteeringWheel", MobileController::SteeringWheel,
                                                       [](VehicleMobileControls& c) {
                                                           c.PressGas();
                                                           c.SetSteeringWheel(0.75f);
                                                       },
                                                       1, 0, 0.75f},
                                           ControlCase{
                                               "Joystick", MobileController::Joystick,
                                               [](VehicleMobileControls& c) { c.SetJoystick(-0.5f, -0.8f); },
                                               0, 0.8f, -0.5f},
                                           ControlCase{"Keyboard", MobileController::TouchScreen,
                                                       [](VehicleMobileControls&) {
                                                           // Nothing is pressed on the screen here: a positive
                                                           // vertical axis becomes throttle and the horizontal
                                                           // one steering.
                                                           Input::SetAxis("Vertical", 0.6f);
                                                           Input::SetAxis("Horizontal", 1);
                                                       },
                                                       0.6f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, NetworkSyncCanBeRemovedAndTheCarStillDrives) {
    GameObject::Destroy(car->GetComponent<NetworkSync>());
    // The component is gone once a step has passed, and the controller has to manage without it.
    world.engine.Step(Step);
    EXPECT_EQ(car->GetComponent<NetworkSync>(), nullptr);
    Accelerate(20);
}

TEST_F(VehicleTest, SceneManagerPointersClearWhenTheirComponentsGo) {
    auto& manager = VehicleSceneManager::Instance();
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.AddComponent<Camera>();
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    // Adding the component is enough: the follow camera enters itself with the manager.
    EXPECT_EQ(manager.activePlayerCamera, &follow);
    manager.RegisterPlayerVehicle(vehicle);
    EXPECT_EQ(manager.activePlayerVehicle, vehicle);
    // Registering the car also hands it to the active camera, which is why the camera is made
    // first here.
    EXPECT_EQ(follow.target(), vehicle);

    // The camera waits behind the car and above it.
    Accelerate(30);
    // Gives the camera time to fall in behind the moving car.
    StepFor(world.engine, 1, Step);
    const Vector3 offset = cameraObject.transform().position() - car->transform().position();
    // The offset measured along the car's forward direction: below -3 means more than 3 m behind,
    // whichever way the car points.
    EXPECT_LT(Vector3::Dot(offset, car->transform().forward()), -3);
    EXPECT_GT(offset.y, 1);

    // From the next step on `car`, `vehicle` and `body` point to nothing usable, so the checks
    // below read the manager and the camera instead.
    GameObject::Destroy(car);
    world.engine.Step(Step);
    EXPECT_EQ(manager.activePlayerVehicle, nullptr);
    EXPECT_EQ(follow.target(), nullptr);
    GameObject::Destroy(&cameraObject);
    // The camera's own entry in the manager clears in the same way, after the step.
    world.engine.Step(Step);
    EXPECT_EQ(manager.activePlayerCamera, nullptr);
}

} // namespace
} // namespace rw::test
