#include "Scripts/Garage/OrbitCamera.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Input/Input.h"
#include "Platform/Time.h"
#include "Scripts/Garage/MirelOrbitSpin.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace rw {
namespace {

using test::World;

constexpr float Frame60 = 1.0f / 60;

// The angle between two rotations in degrees, worked out in double precision.
double DegreesBetween(Quaternion a, Quaternion b) {
    const double dot =
        std::fabs(double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z + double{a.w} * b.w);
    return 2 * std::acos(std::min(dot, 1.0)) * 180 / 3.14159265358979;
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// The garage's camera round a point 1 m above the ground, starting at the initial view.
struct OrbitCameraTest : ::testing::Test {
    OrbitCameraTest() {
        Input::Reset();
        target.transform().SetLocalPosition({0, 1, 0});
        camera.target = &target.transform();
        camera.initialAngleX = -33;
        camera.initialAngleY = 4;
    }
    ~OrbitCameraTest() override { Input::Reset(); }

    // One frame, with what the fingers do in it.
    void Frame(const std::function<void()>& fingers = {}, float seconds = Frame60) {
        Input::BeginFrame();
        if (fingers) fingers();
        world.engine.Step(seconds);
    }
    // Frames until the view preset is over; false if it is not within ten seconds.
    bool SwingEnds(float seconds = Frame60) {
        // The limit is 600 frames, which makes ten seconds only at the default frame length.
        for (int frame = 0; frame < 600; ++frame) {
            Frame({}, seconds);
            if (!camera.MirelSpinOn) return true;
        }
        return false;
    }
    Quaternion rotation() const { return camera.transform().rotation(); }

    World world;
    LogCapture log;
    GameObject& target = GameObject::Create("Target");
    OrbitCamera& camera = GameObject::Create("GarageCamera").AddComponent<OrbitCamera>();
};

TEST_F(OrbitCameraTest, StartsAtTheInitialViewAtItsDistance) {
    Frame();
    EXPECT_EQ(OrbitCamera::instance, &camera);
    EXPECT_LT(DegreesBetween(rotation(), Quaternion::Euler(4, -33, 0)), 1e-3);
    // The camera sits ten units behind the target along its own line of sight, so it looks
    // straight at it.
    ExpectNear(camera.transform().position(), Vector3{0, 1, 0} + rotation() * Vector3{0, 0, -10});
    EXPECT_FLOAT_EQ(camera.x, -33);
    EXPECT_FLOAT_EQ(camera.y, 4);
    EXPECT_FLOAT_EQ(camera.targetDistance, 10);
}

struct Preset {
    const char* name;
    void (MirelOrbitSpin::*spin)();
    float yaw, pitch;
};

class PresetTest : public OrbitCameraTest, public ::testing::WithParamInterface<Preset> {};

TEST_P(PresetTest, SwingsToItsViewAndEndsWithinATenthOfADegreeOrSo) {
    const Preset& preset = GetParam();
    MirelOrbitSpin& buttons = GameObject::Create("Views").AddComponent<MirelOrbitSpin>();
    // One frame first, so that the camera has started from its initial view before a button is
    // pressed.
    Frame();
    (buttons.*preset.spin)();
    EXPECT_TRUE(camera.MirelSpinOn);
    EXPECT_FLOAT_EQ(camera.MirelOrbitX, preset.yaw);
    EXPECT_FLOAT_EQ(camera.MirelOrbitY, preset.pitch);

    // Also while the game's time stands still.
    Time::SetTimeScale(0);
    ASSERT_TRUE(SwingEnds());
    const Quaternion goal = Quaternion::Euler(preset.pitch, preset.yaw, 0);
    // Within 2 acos(0.999999) degrees, about 0.16.
    EXPECT_LE(DegreesBetween(rotation(), goal), 0.1621);
    // The next frame puts the camera where that view sees the target from.
    Frame();
    ExpectNear(camera.transform().position(), Vector3{0, 1, 0} + rotation() * Vector3{0, 0, -10});
}

INSTANTIATE_TEST_SUITE_P(
    Views, PresetTest,
    ::testing::Values(Preset{"Initial", &MirelOrbitSpin::SpinToInitialPosition, -33, 4},
                      Preset{"Wheels", &MirelOrbitSpin::SpinToWheels, -90, 4},
                      Preset{"BodyPaint", &MirelOrbitSpin::SpinToBodyPaint, 37.343f, 10.796f},
                      Preset{"Spoiler", &MirelOrbitSpin::SpinToSpoiler, -154.933f, 11.254f},
                      Preset{"Windows", &MirelOrbitSpin::SpinToWindows, -44.004f, 17.521f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrbitCameraTest, APresetAlreadyOnViewEndsInTheSameFrame) {
    Frame();
    MirelOrbitSpin& buttons = GameObject::Create("Views").AddComponent<MirelOrbitSpin>();
    // The goal equals the present view, so the first check of the remaining angle already ends the
    // swing.
    buttons.SpinToInitialPosition();
    Frame();
    EXPECT_FALSE(camera.MirelSpinOn);
}

TEST_F(OrbitCameraTest, PresetButtonsWithoutACameraDoNothing) {
    GameObject::Destroy(&camera.gameObject());
    Frame();
    EXPECT_EQ(OrbitCamera::instance, nullptr);
    // There is nothing to compare here; the test passes if the call returns without using the
    // camera that is gone.
    GameObject::Create("Views").AddComponent<MirelOrbitSpin>().SpinToWheels();
}

TEST_F(OrbitCameraTest, APinchZoomsFromItsSecondFrameAndStartsAgainWithoutAJump) {
    Frame();
    struct Step {
        const char* what;
        std::function<void()> fingers;
        float targetDistance;
    };
    // 50 pixels of spread take 2.5 off the distance, 0.05 a pixel, and closing by 50 puts it back.
    // When finger 3 replaces finger 2 the gap jumps from 150 to 300, which must not count as a
    // pinch: the 150 pixels would take off another 7.5.
    const Step steps[] = {
        {"two fingers 100 apart",
         [] {
             Input::BeginTouch(1, {100, 100}), Input::BeginTouch(2, {200, 100});
         },
         10},
        {"spread to 150",
         [] {
             Input::MoveTouch(2, {250, 100});
         },
         7.5f},
        {"one lifts",
         [] {
             Input::EndTouch(2, {250, 100});
         },
         7.5f},
        {"one finger left", [] {}, 7.5f},
        {"another comes down 300 apart",
         [] {
             Input::BeginTouch(3, {400, 100});
         },
         7.5f},
        {"close to 250",
         [] {
             Input::MoveTouch(3, {350, 100});
         },
         10},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Frame(step.fingers);
        EXPECT_FLOAT_EQ(camera.targetDistance, step.targetDistance);
    }
    // The distance follows a tenth of the way each frame.
    const float before = camera.distance;
    Frame();
    EXPECT_FLOAT_EQ(camera.distance, before + (10 - before) * 0.1f);
}

TEST_F(OrbitCameraTest, OneFingerTurnsTheViewUnlessTheUserInterfaceHasIt) {
    Frame([] { Input::BeginTouch(1, {300, 300}); });
    Frame([] { Input::MoveTouch(1, {310, 300}); });
    // Ten pixels at 0.2 degrees each turn the view by 2, and 0.9 of that is carried over as
    // velocity.
    EXPECT_FLOAT_EQ(camera.x, -33 + 2);
    EXPECT_FLOAT_EQ(camera.xVelocity, 2 * 0.9f);
    Frame([] { Input::MoveTouch(1, {310, 305}); }); // up: the pitch goes down
    EXPECT_FLOAT_EQ(camera.yVelocity, -1 * 0.9f);

    // A finger on a control: the view only goes on with what was left of its turn, dying away.
    Frame([] { Input::EndTouch(1, {310, 305}); });
    // Taken after the finger has lifted, so the two frames that follow add left and then 0.9 *
    // left, 1.9 * left together. The 100 pixels of the claimed finger would have added 20 degrees.
    const float yaw = camera.x, left = camera.xVelocity;
    Frame([] { Input::BeginTouch(4, {50, 50}), Input::ClaimTouch(4); });
    Frame([] { Input::MoveTouch(4, {150, 50}); });
    EXPECT_NEAR(camera.x, yaw + left * 1.9f, 1e-4f);
}

TEST_F(OrbitCameraTest, TurnsAndZoomsStayWithinTheirLimits) {
    camera.limitX = true;
    // The offset moves the middle of the yaw range: 60 degrees to either side of 10 gives 70 and
    // -50. The pitch has no offset and stops at 60 and -60.
    camera.xLimitOffset = 10;
    Frame([] { Input::BeginTouch(1, {500, 500}); });
    Frame([] { Input::MoveTouch(1, {5000, -5000}); }); // far right and down
    EXPECT_FLOAT_EQ(camera.x, 70);
    EXPECT_FLOAT_EQ(camera.y, 60);
    // The limit must hold for the camera's real rotation, not only for the stored angle.
    EXPECT_NEAR(camera.transform().eulerAngles().x, 60, 1e-3f);
    Frame([] { Input::MoveTouch(1, {-9000, 9000}); });
    EXPECT_FLOAT_EQ(camera.x, -50);
    EXPECT_FLOAT_EQ(camera.y, -60);
    Frame([] { Input::EndTouch(1, {-9000, 9000}); });
    Frame();

    // The first frame only sets the starting gap of 10; the next two widen it to 5000 and close it
    // to 0, far beyond what either limit allows.
    Frame([] { Input::BeginTouch(1, {0, 0}), Input::BeginTouch(2, {10, 0}); });
    Frame([] { Input::MoveTouch(2, {5000, 0}); });
    EXPECT_FLOAT_EQ(camera.targetDistance, camera.minDistance);
    Frame([] { Input::MoveTouch(2, {0, 0}); });
    EXPECT_FLOAT_EQ(camera.targetDistance, camera.maxDistance);
}

TEST_F(OrbitCameraTest, TheMouseWheelZoomsAsAPinch) {
    Frame();
    Frame([] { Input::ScrollMouse(1); }); // away: in, as fingers spreading 40 pixels
    // 40 pixels at 0.05 each take 2 off the starting distance of 10.
    EXPECT_FLOAT_EQ(camera.targetDistance, 8);
    Frame([] { Input::ScrollMouse(-20); });
    EXPECT_FLOAT_EQ(camera.targetDistance, camera.maxDistance);
    // At the limit no zoom may be left over to carry on into the next frames.
    EXPECT_FLOAT_EQ(camera.zoomVelocity, 0);
}

TEST_F(OrbitCameraTest, WithoutATargetItWarnsAndStaysPut) {
    camera.target = nullptr;
    const Vector3 at = camera.transform().position();
    Frame([] { Input::BeginTouch(1, {0, 0}); });
    // With a target, this drag of 100 pixels would turn the view by 20 degrees.
    Frame([] { Input::MoveTouch(1, {100, 0}); });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Orbit Cam - No Target Given"));
    EXPECT_EQ(camera.transform().position(), at);
    // The initial yaw is taken up even without a target, and the drag leaves it alone.
    EXPECT_FLOAT_EQ(camera.x, -33);
}

TEST_F(OrbitCameraTest, ATargetDestroyedIsNamedNoMoreAndTheCameraWarnsAndStaysPut) {
    Frame();
    GameObject::Destroy(&target);
    EXPECT_EQ(camera.target, nullptr); // at once, not only once it is freed
    Frame();
    const Vector3 at = camera.transform().position();
    Frame([] { Input::BeginTouch(1, {0, 0}); });
    Frame([] { Input::MoveTouch(1, {100, 0}); });
    EXPECT_EQ(camera.target, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Orbit Cam - No Target Given"));
    EXPECT_EQ(camera.transform().position(), at);
}

} // namespace
} // namespace rw
