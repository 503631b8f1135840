// A later start through the whole menu, in the game's own scenes: the garage's choice, painted, is the
// car every mode and the first lesson spawn; the level select opens the open lesson only.
#include "Platform/ColorPrefs.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarSelection.h"
#include "Scripts/Garage/ColorPicker.h"
#include "Scripts/Garage/OrbitCamera.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

const Color Orange{1, 128 / 255.0f, 0, 1};

struct MenuScenarioTest : ::testing::Test {
    MenuScenarioTest() {
        PrefsStore::SetInt("FirstStart", 1);
        PrefsStore::SetInt("firstCarUnlocked", 1);
        PrefsStore::SetInt("currentSelectedCar", 15);
        PrefsStore::SetInt("Coins", 50000);
    }

    void OpenMenu() {
        world.engine.scenes().LoadScene("Menu");
        world.engine.scenes().FrameEnd();
        StepFor(world.engine, 0.2);
    }
    // Presses the button at `path` below the menu's canvas, then lets a few frames pass.
    void Press(const std::string& path) {
        const GameObject* canvas = GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        Transform* button = canvas->transform().Find(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << path;
        button->gameObject().GetComponent<Button>()->Press();
        StepFor(world.engine, 0.1);
    }
    // Steps until `scene` is open (through the loading screen), at most a few seconds.
    bool ReachScene(const std::string& scene) {
        for (int frame = 0; frame < 5 * 60 && world.engine.scenes().activeScene() != scene; ++frame)
            world.engine.Step(1.0f / 60);
        return world.engine.scenes().activeScene() == scene;
    }
    static Color Paint(GameObject& car) {
        auto* applier = car.GetComponent<CarCustomization>();
        auto* body =
            applier && applier->CarBodyColor ? applier->CarBodyColor->GetComponent<MeshRenderer>() : nullptr;
        if (!body) return {};
        return body->materials().at(static_cast<std::size_t>(applier->CarBodyTextureNbr))->color();
    }
    static void ExpectCar(GameObject* car, int number) {
        ASSERT_NE(car, nullptr);
        ASSERT_NE(car->GetComponent<CarCustomization>(), nullptr);
        EXPECT_EQ(car->GetComponent<CarCustomization>()->CarId, number);
        const Color paint = Paint(*car);
        EXPECT_NEAR(paint.r, Orange.r, 1e-4f);
        EXPECT_NEAR(paint.g, Orange.g, 1e-4f);
        EXPECT_NEAR(paint.b, Orange.b, 1e-4f);
    }

    World world{GameContent()};
};

TEST_F(MenuScenarioTest, TheGaragesPaintedChoiceDrivesInEveryModeAndTheOpenLesson) {
    OpenMenu();
    Press("FirstMenuScreen/GarageButton");
    ASSERT_NE(CarSelection::instance, nullptr);
    EXPECT_EQ(CarSelection::instance->MenuCurrentCar, 15);
    for (int page = 0; page < 5; ++page) Press("CarSelectionScreen/NextButton");
    ASSERT_EQ(CarSelection::instance->MenuCurrentCar, 0);
    Press("CarSelectionScreen/BuyButton");
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 0);
    Press("CarSelectionScreen/BodyColorButton");
    ColorPicker* picker = GameObject::FindObjectOfType<ColorPicker>();
    ASSERT_NE(picker, nullptr);
    picker->OnHexValueChanged("ff8000");
    ExpectCar(CarSelection::instance->MenuSpawnedCar, 0);
    Press("CarSelectionScreen/BackButton");

    // The menu's car refresh dresses the car on show from its saved keys again and asks the garage's
    // camera for its initial view.
    ColorPrefs::SetColor("CarColor_0", Color::green());
    ASSERT_NE(OrbitCamera::instance, nullptr);
    OrbitCamera::instance->MirelSpinOn = false;
    Press("FirstMenuScreen/RefreshCarButton");
    EXPECT_EQ(Paint(*CarSelection::instance->MenuSpawnedCar), Color::green());
    EXPECT_TRUE(OrbitCamera::instance->MirelSpinOn);
    EXPECT_EQ(OrbitCamera::instance->MirelOrbitX, OrbitCamera::InitialYaw);
    ColorPrefs::SetColor("CarColor_0", Orange); // the paint chosen in the panel, again

    // Lesson 2 is locked: its button does nothing; lesson 1 opens with the car just bought.
    Press("FirstMenuScreen/Modes/LessonsButton");
    Press("LevelSelectScreen/Lessons/Lesson2");
    StepFor(world.engine, 0.5);
    EXPECT_EQ(world.engine.scenes().activeScene(), "Menu");
    Press("LevelSelectScreen/Lessons/Lesson1");
    ASSERT_TRUE(ReachScene("Level1"));
    StepFor(world.engine, 0.5);
    ASSERT_NE(SpawnLevel::instance, nullptr);
    ExpectCar(SpawnLevel::instance->carContainer(), 0);

    const struct {
        const char* button;
        const char* scene;
    } modes[] = {{"FreeRideButton", "GameScene"},
                 {"MegaRampButton", "MegaRampScene"},
                 {"BrakingButton", "BreakGameScene"},
                 {"ParkingButton", "ParkingScene"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.scene);
        OpenMenu();
        Press(std::string("FirstMenuScreen/Modes/") + mode.button);
        ASSERT_TRUE(ReachScene(mode.scene));
        StepFor(world.engine, 0.5);
        ASSERT_NE(SpawnLevel::instance, nullptr);
        ExpectCar(SpawnLevel::instance->carContainer(), 0);
    }
}

} // namespace
