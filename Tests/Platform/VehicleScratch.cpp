/*
 * Drives the car through a fixed programme and prints what it measures, for tuning by eye: it has
 * no expectations about the figures. The phases follow one another on the same car: full throttle,
 * braking, reverse, forward again, coasting and turns at three speeds. Each starts from the speed,
 * gear and place the last one left, so moving or dropping a phase changes the figures after it.
 * Time is counted in engine steps of 0.02 s, and the loops that wait for a speed also have a limit
 * on their steps or time.
 */
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Resources.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace rw::test {

TEST(VehicleScratch, Drive) {
    World world(GameContent());
    MakeGround(3000);
    GameObject* car = Resources::Instantiate("car15");
    auto* vc = car->GetComponent<VehicleController>();
    // TORQUE, BEHAVIOR and VERBOSE in the environment vary a run without a rebuild. The first two
    // leave the car's own settings alone when they are not set.
    if (const char* t = std::getenv("TORQUE")) vc->maxEngineTorque = std::atof(t);
    if (const char* b = std::getenv("BEHAVIOR")) VehicleSceneManager::Instance().SetBehavior(std::atoi(b));
    auto* rb = car->GetComponent<Rigidbody>();
    // Lets the car settle on its springs before the clock starts.
    StepFor(world.engine, 1.0, 0.02f);
    vc->throttleInput = 1;
    float t50 = -1, t100 = -1, t = 0;
    while (t < 20 && vc->speed() < 100) {
        world.engine.Step(0.02f);
        t += 0.02f;
        // A negative t50 means not reached yet, so just the first crossing is kept.
        if (t50 < 0 && vc->speed() >= 50) t50 = t;
    }
    t100 = t;
    std::printf("0-50 %.2f s, 0-100 %.2f s, gear %d\n", t50, t100, vc->currentGear());
    vc->throttleInput = 0;
    vc->brakeInput = 1;
    const Vector3 start = car->transform().position();
    t = 0;
    while (vc->speed() > 0.1f && t < 20) {
        world.engine.Step(0.02f);
        t += 0.02f;
        // t grows by 0.02, so the remainder falls below 0.02 about once every half second.
        if (std::getenv("VERBOSE") && std::fmod(t, 0.5f) < 0.02f) std::printf("  brake t=%.2f speed %.2f v=(%.2f %.2f %.2f)\n", t, vc->speed(), rb->velocity().x, rb->velocity().y, rb->velocity().z);
    }
    std::printf("100-0 in %.2f s over %.1f m, pitch %.2f gear %d\n", t, Vector3::Distance(start, car->transform().position()),
                car->transform().eulerAngles().x, vc->currentGear());
    vc->brakeInput = 0;
    StepFor(world.engine, 1.0, 0.02f);
    // Reverse.
    vc->brakeInput = 1;
    StepFor(world.engine, 2.0, 0.02f);
    std::printf("reverse: gear %d speed %.1f fwd %.2f\n", vc->currentGear(), vc->speed(),
                Vector3::Dot(rb->velocity(), car->transform().forward()));
    vc->brakeInput = 0;
    vc->throttleInput = 1;
    t = 0;
    // Speed alone would not do: the car may still be rolling backwards faster than 5, so the gear
    // has to be first as well.
    while (t < 10 && !(vc->currentGear() == 1 && vc->speed() > 5)) {
        world.engine.Step(0.02f);
        t += 0.02f;
    }
    std::printf("forward again after %.2f s gear %d\n", t, vc->currentGear());
    // Up to 60 and coast.
    for (int k = 0; k < 1500 && vc->speed() < 60; ++k) world.engine.Step(0.02f);
    vc->throttleInput = 0;
    t = 0;
    while (vc->speed() > 0.05f && t < 60) {
        world.engine.Step(0.02f);
        t += 0.02f;
        if (std::fmod(t, 2.0f) < 0.02f) std::printf("  coast t=%.1f speed %.1f gear %d rpm %.0f\n", t, vc->speed(), vc->currentGear(), vc->engineRPM());
    }
    std::printf("coast 60-0 in %.2f s\n", t);
    // Steering at speed.
    for (float target : {30.0f, 60.0f, 90.0f}) {
        vc->throttleInput = 1;
        vc->steerInput = 0;
        // At most 1500 steps, or 30 s, to get up to the speed.
        for (int k = 0; k < 1500 && vc->speed() < target; ++k) world.engine.Step(0.02f);
        vc->throttleInput = 0.3f;
        vc->steerInput = 1;
        float maxRoll = 0;
        const float yaw0 = car->transform().eulerAngles().y;
        // 150 steps of 0.02 s are the 3 s named in the printed line.
        for (int i = 0; i < 150; ++i) {
            world.engine.Step(0.02f);
            if (std::getenv("VERBOSE") && i % 10 == 0)
                std::printf("   i=%d speed %.1f gear %d rpm %.0f steer %.1f mt %.0f bt %.0f g=%d%d%d%d yawrate %.2f\n", i, vc->speed(), vc->currentGear(),
                            vc->engineRPM(), vc->currentSteerAngle(), vc->RearLeftWheelCollider->motorTorque,
                            vc->RearLeftWheelCollider->brakeTorque, vc->FrontLeftWheelCollider->isGrounded(),
                            vc->FrontRightWheelCollider->isGrounded(), vc->RearLeftWheelCollider->isGrounded(),
                            vc->RearRightWheelCollider->isGrounded(), rb->angularVelocity().y);
            float roll = car->transform().eulerAngles().z;
            // Angles run from 0 to 360, so a lean of -5 degrees reads 355. Without this it would
            // count as the greatest roll.
            if (roll > 180) roll -= 360;
            maxRoll = std::max(maxRoll, std::fabs(roll));
        }
        float up = car->transform().up().y;
        std::printf("turn at %.0f: after 3 s speed %.1f yaw change %.0f max roll %.1f up.y %.3f lat %.2f\n", target, vc->speed(),
                    car->transform().eulerAngles().y - yaw0, maxRoll, up,
                    Vector3::Dot(rb->velocity(), car->transform().right()));
        vc->steerInput = 0;
        vc->throttleInput = 0;
        vc->brakeInput = 1;
        // Slows nearly to a stop, so the next and faster turn is built up from the same start.
        for (int k = 0; k < 1500 && vc->speed() > 1; ++k) world.engine.Step(0.02f);
        vc->brakeInput = 0;
    }
}

} // namespace rw::test
