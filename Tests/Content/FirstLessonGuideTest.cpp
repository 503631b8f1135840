// The lessons guide a new driver: the first one's title card with the lesson's goal and a skip, and a
// pointer at each control the first time it is needed, gone once it has been used; the traffic light
// ahead shown large beside the controls.

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/TrafficLightManager.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace rw {
namespace {

bool Shown(const std::string& root, const std::string& path) {
    const GameObject* top = GameObject::Find(root);
    const Transform* found = top ? top->transform().Find(path) : nullptr;
    return found && found->gameObject().activeInHierarchy();
}

TEST(FirstLessonGuideTest, ATitleCardThenAPointerAtEachControlUntilItIsUsed) {
    test::World world{test::GameContent()};
    PrefsStore::SetInt("GameplayType", 0);
    PrefsStore::SetInt("0_currentLevel", 1);
    world.engine.scenes().LoadScene("Level1");
    world.engine.scenes().FrameEnd();
    world.engine.Step(1.0f / 60);
    EXPECT_TRUE(Shown("GuideCanvas", "TitleCard"));
    GameObject::Find("GuideCanvas")
        ->transform()
        .Find("TitleCard/SkipButton")
        ->gameObject()
        .GetComponent<Button>()
        ->Press();
    EXPECT_FALSE(Shown("GuideCanvas", "TitleCard"));

    SpawnLevel::instance->StartLevel();
    world.engine.Step(1.0f / 60);
    EXPECT_TRUE(Shown("KartCanvas", "SeatBeltPointer/Pointer"));
    EXPECT_TRUE(Shown("KartCanvas", "GasPointer/Pointer"));
    EXPECT_FALSE(Shown("KartCanvas", "IndicatorPointer/Pointer")) << "no turn near yet";

    Warnings::instance->SeatBeltOn = true;
    world.engine.Step(1.0f / 60);
    EXPECT_FALSE(Shown("KartCanvas", "SeatBeltPointer/Pointer"));

    // Near the first turn to signal: the indicator's pointer, until an indicator blinks.
    std::vector<RoutePoint*> points;
    GameObject::FindObjectOfType<DrivingRoute>()->Points(DrivingStyle::Good, points);
    const RoutePoint* turn = nullptr;
    for (const RoutePoint* point : points)
        if (!turn && point->action == RouteAction::IndicatorRight) turn = point;
    ASSERT_NE(turn, nullptr);
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    car->transform().SetPosition(turn->transform().position() + Vector3{0, 0, -20});
    world.engine.Step(1.0f / 60);
    EXPECT_TRUE(Shown("KartCanvas", "IndicatorPointer/Pointer"));
    car->indicatorsOn = IndicatorsOn::Right;
    world.engine.Step(1.0f / 60);
    EXPECT_FALSE(Shown("KartCanvas", "IndicatorPointer/Pointer"));
    car->indicatorsOn = IndicatorsOn::Off;
    world.engine.Step(1.0f / 60);
    EXPECT_FALSE(Shown("KartCanvas", "IndicatorPointer/Pointer")) << "once used, it is gone for good";

    // The finish ends every pointer.
    EXPECT_TRUE(Shown("KartCanvas", "GasPointer/Pointer"));
    LevelFinish::instance->EndLevel();
    world.engine.Step(1.0f / 60);
    EXPECT_FALSE(Shown("KartCanvas", "GasPointer/Pointer"));
}

TEST(FirstLessonGuideTest, TheTrafficLightAheadShowsLargeAsItIs) {
    test::World world{test::GameContent()};
    PrefsStore::SetInt("GameplayType", 0);
    PrefsStore::SetInt("0_currentLevel", 5);
    world.engine.scenes().LoadScene("Level5");
    world.engine.scenes().FrameEnd();
    world.engine.Step(1.0f / 60);
    SpawnLevel::instance->StartLevel();
    world.engine.Step(1.0f / 60);
    EXPECT_FALSE(Shown("KartCanvas", "TrafficLightCue/Light")) << "no light near the start";

    TrafficLightManager* junction = GameObject::FindObjectOfType<TrafficLightManager>(true);
    ASSERT_NE(junction, nullptr);
    junction->gameObject().SetActive(true);
    const TrafficLight& ours = junction->TrafficLightz[0];
    VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    car->transform().SetPosition(ours.RedLight->transform().position() - car->transform().forward() * 30);
    world.engine.Step(1.0f / 60);
    ASSERT_TRUE(Shown("KartCanvas", "TrafficLightCue/Light"));
    auto lamp = [](const char* name) {
        return GameObject::Find("KartCanvas")
            ->transform()
            .Find(std::string("TrafficLightCue/Light/") + name)
            ->gameObject()
            .GetComponent<Image>()
            ->color;
    };
    EXPECT_GT(lamp("Red").r, 0.9f);
    EXPECT_LT(lamp("Green").g, 0.5f);
    ours.RedLight->SetActive(false);
    ours.GreenLight->SetActive(true);
    world.engine.Step(1.0f / 60);
    EXPECT_LT(lamp("Red").r, 0.5f);
    EXPECT_GT(lamp("Green").g, 0.9f);
}

} // namespace
} // namespace rw
