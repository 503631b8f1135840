// A lesson's steady frames, while the car drives: what they allocate, and that they step the same way
// on every run.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Driving/ScriptedDriver.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Tests/AllocationCounter.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// "Level1" open, the scripted driver at the wheel, `seconds` into the drive.
struct DrivenLesson {
    explicit DrivenLesson(double seconds) {
        world.engine.scenes().LoadScene("Level1");
        world.engine.scenes().FrameEnd();
        auto& driver = GameObject::Create("Autopilot").AddComponent<ScriptedDriver>();
        driver.route = GameObject::FindObjectOfType<DrivingRoute>();
        StepFor(world.engine, seconds, Frame);
    }
    VehicleController* car() const {
        GameObject* container = SpawnLevel::instance ? SpawnLevel::instance->carContainer() : nullptr;
        return container ? container->GetComponent<VehicleController>() : nullptr;
    }

    World world{GameContent()};
};

TEST(SteadyFrameTest, ADrivingLessonFrameAllocatesNothing) {
    DrivenLesson lesson(8);
    ASSERT_NE(lesson.car(), nullptr);
    ASSERT_GT(lesson.car()->speed(), 5) << "the car is under way";
    const std::size_t before = AllocationCount();
    StepFor(lesson.world.engine, 1, Frame);
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_GT(lesson.car()->speed(), 5);
}

TEST(SteadyFrameTest, TheSameDriveEndsInTheSameBitsOnEveryRun) {
    std::vector<Vector3> ends;
    for (int run = 0; run < 2; ++run) {
        DrivenLesson lesson(12);
        ASSERT_NE(lesson.car(), nullptr);
        ends.push_back(lesson.car()->transform().position());
    }
    // Exactly, not nearly: the same inputs step to the same floats.
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_NE(ends[0], Vector3::zero());
}

} // namespace
