// The garage's car templates: current with the tool that writes them, one per catalogue car, each
// carrying what its appearance applier dresses and standing and driving on its wheels.

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/Models/ModelStore.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Resources.h"
#include "Platform/UI/Image.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/WheelCollider.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Tests/Platform/PhysicsSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rw;
using namespace rw::test;

namespace {

int CatalogueSize() {
    return static_cast<int>(
        nlohmann::json::parse(rw::ReadTextFile(GameContent() / "Models" / "cars.json"))["cars"].size());
}

// The committed templates are what Content/Tools/make_cars.py writes today.
TEST(CarTemplatesTest, CommittedTemplatesAreCurrent) {
    TempDir out;
    const std::string command = "python3 " + (GameContent() / "Tools" / "make_cars.py").string() + " " +
                                out.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int n = 0; n < CatalogueSize(); ++n) {
        const std::string name = "car" + std::to_string(n) + ".json";
        EXPECT_EQ(rw::ReadTextFile(out / name), rw::ReadTextFile(GameContent() / "Resources" / name))
            << name << " is out of date: run `python3 Content/Tools/make_cars.py`";
    }
}

// A garage sheet the tool cannot use ends it with status 2 and one line naming the file and what is
// wrong, never a Python traceback.
TEST(CarTemplatesTest, AGarageSheetItCannotUseIsOneClearError) {
    const std::string sheet = rw::ReadTextFile(GameContent() / "Garage.json");
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {sheet.substr(0, sheet.size() / 2), "Expecting"},
        {"", "Expecting value"},
        {R"({"cars": 5})", R"(expected {"cars": [{...}, ...]})"},
        {R"({"cars": [{"index": 0, "torque": 150, "topSpeed": 150, "drive": "FWD", "grip": 1.15}]})",
         R"(car 0: "mass" must be a number)"},
        {R"({"cars": [{"index": 0, "mass": 0, "torque": 150, "topSpeed": 150, "drive": "FWD", "grip": 1.15}]})",
         R"(car 0: "mass" must be a number more than 0)"},
        {R"({"cars": [{"index": 0, "mass": 950, "torque": 150, "topSpeed": 150, "drive": "4WD", "grip": 1.15}]})",
         R"(car 0: "drive" must be one of RWD, AWD, FWD)"},
    };
    // The tool reads the content folder it stands in: a copy of it beside the models and the sheet.
    TempDir dir;
    fs::create_directories(dir / "Tools");
    fs::copy_file(GameContent() / "Tools" / "make_cars.py", dir / "Tools" / "make_cars.py");
    fs::create_directory_symlink(GameContent() / "Models", dir / "Models");
    for (const auto& [text, message] : cases) {
        std::ofstream(dir / "Garage.json") << text;
        const std::string command = "python3 " + (dir / "Tools" / "make_cars.py").string() + " " +
                                    (dir / "out").string() + " >/dev/null 2>" + (dir / "errors.txt").string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << message;
        const std::string errors = rw::ReadTextFile(dir / "errors.txt");
        EXPECT_TRUE(errors.starts_with("make_cars.py: " + (dir / "Garage.json").string() + ": ")) << errors;
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

class CarTemplate : public ::testing::TestWithParam<int> {
protected:
    World world{GameContent()};
};

TEST_P(CarTemplate, CarriesWhatItsApplierDresses) {
    const int n = GetParam();
    LogCapture log;
    GameObject* car = Resources::Instantiate("car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(car->tag, "PlayerCar");
    auto* applier = car->GetComponent<CarCustomization>();
    ASSERT_NE(applier, nullptr);
    EXPECT_EQ(applier->CarId, n);
    auto material = [](GameObject* object, int slot) {
        auto* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
        return renderer && slot < static_cast<int>(renderer->sharedMaterials.size())
                   ? renderer->sharedMaterials[static_cast<std::size_t>(slot)]->name
                   : std::string("(none)");
    };
    EXPECT_EQ(material(applier->CarBodyColor, applier->CarBodyTextureNbr), "CarPaint");
    EXPECT_EQ(material(applier->CarWindowsColor, applier->CarWindowsTextureNbr), "CarGlass");

    const auto* controller = car->GetComponent<VehicleController>();
    const std::vector<const WheelCollider*> colliders{
        controller->FrontLeftWheelCollider, controller->FrontRightWheelCollider,
        controller->RearLeftWheelCollider, controller->RearRightWheelCollider};
    ASSERT_EQ(applier->Wheels.size(), 4u);
    ASSERT_FALSE(applier->wheelsCollection.empty());
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject* wheel = applier->Wheels[i];
        EXPECT_EQ(wheel->GetComponent<WheelCollider>(), colliders[i]);
        Transform* visual = wheel->transform().Find("wheel");
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->gameObject().GetComponent<MeshFilter>()->reference(),
                  applier->wheelsCollection[0].WheelMesh)
            << "entry 0 is the car's own rim";
        EXPECT_GE(visual->gameObject().GetComponent<MeshRenderer>()->sharedMaterials.size(), 2u);
    }
    EXPECT_EQ(applier->wheelsCollection[0].Price, 0);
    for (const WheelsCollection& entry : applier->wheelsCollection) {
        const auto model = world.engine.resources().models().Get(entry.WheelMesh.model);
        EXPECT_GE(model->model->FindMesh(entry.WheelMesh.mesh), 0) << entry.WheelMesh.model;
        EXPECT_NE(entry.MaterialReplace1, nullptr);
        EXPECT_NE(entry.MaterialReplace2, nullptr);
    }
    ASSERT_EQ(applier->Stickers.size(), 2u);
    for (GameObject* sticker : applier->Stickers) EXPECT_NE(sticker->GetComponent<Image>(), nullptr);
    ASSERT_EQ(applier->Spoilers.size(), applier->spoilerCollection.size());
    for (GameObject* spoiler : applier->Spoilers) {
        EXPECT_FALSE(spoiler->activeSelf());
        EXPECT_GT(spoiler->transform().childCount(), 0u) << "drawn by its model";
    }
    EXPECT_EQ(applier->wheelsCollection.size(), 10u);
    EXPECT_EQ(applier->printsCollection.size(), 8u);
    EXPECT_EQ(applier->stickersCollection.size(), 10u);
    EXPECT_EQ(applier->engineCollection.size(), 3u);
    EXPECT_FALSE(applier->suspensionCollection.empty());
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

TEST_P(CarTemplate, StandsOnItsWheelsAndDrivesOff) {
    MakeGround(2000);
    GameObject* car = Resources::Instantiate("car" + std::to_string(GetParam()));
    ASSERT_NE(car, nullptr);
    auto* vehicle = car->GetComponent<VehicleController>();
    vehicle->SetCanControl(true);
    vehicle->StartEngine(true);
    StepFor(world.engine, 2, 0.02f);
    for (const WheelCollider* wheel : {vehicle->FrontLeftWheelCollider, vehicle->FrontRightWheelCollider,
                                       vehicle->RearLeftWheelCollider, vehicle->RearRightWheelCollider})
        EXPECT_TRUE(wheel->isGrounded());
    EXPECT_NEAR(car->transform().position().y, 0, 0.03) << "at rest it stands as modelled";
    vehicle->throttleInput = 1;
    StepFor(world.engine, 6, 0.02f);
    EXPECT_GT(vehicle->speed(), 40);
    EXPECT_GT(Vector3::Dot(car->transform().up(), Vector3::up()), 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CarTemplate, ::testing::Range(0, 20));

} // namespace
