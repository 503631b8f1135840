// The garage's car templates: current with the modeller that writes them from the car catalogue, one per
// catalogue car, each carrying what its appearance applier dresses and standing and driving on its wheels.

#include "Content/Modeller/Catalogue.h"
#include "Platform/ContentError.h"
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
#include <functional>
#include <set>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rw;
using namespace rw::test;

namespace {

const rw::catalogue::Catalogue& Cars() {
    static const rw::catalogue::Catalogue cars = rw::catalogue::ReadCarCatalogue(GameContent() / "Cars");
    return cars;
}

// The committed templates and the online play's list of them are what the modeller makes of the car
// catalogue today; nothing else lies among them.
TEST(CarTemplatesTest, CommittedTemplatesAreCurrent) {
    const rw::modeller::ModelFiles models = rw::modeller::AllModels(Cars());
    std::set<std::string> described{"OnlineVehicleList.json"};
    for (const rw::catalogue::CatalogueCar& car : Cars()) {
        const std::string name = "car" + std::to_string(car.index) + ".json";
        described.insert(name);
        EXPECT_EQ(rw::modeller::CarTemplateJson(car, models),
                  rw::ReadTextFile(GameContent() / "Resources" / name))
            << name << " is out of date: run `cmake --build build --target models`";
    }
    EXPECT_EQ(rw::modeller::OnlineVehicleListJson(Cars()),
              rw::ReadTextFile(GameContent() / "Resources" / "OnlineVehicleList.json"))
        << "OnlineVehicleList.json is out of date: run `cmake --build build --target models`";
    for (const auto& entry : fs::directory_iterator(GameContent() / "Resources"))
        EXPECT_TRUE(described.contains(entry.path().filename().string()))
            << entry.path() << " is described nowhere";
}

// A car file the tools cannot use ends the modeller, and the scene generator where it reads the same, with
// status 2 and one line naming the file and what is wrong; the modeller then writes nothing.
TEST(CarTemplatesTest, ACarFileItCannotUseIsOneClearError) {
    const std::string text = rw::ReadTextFile(GameContent() / "Cars" / "lumo-five.json");
    auto edited = [&](const std::function<void(nlohmann::ordered_json&)>& edit) {
        nlohmann::ordered_json car = nlohmann::ordered_json::parse(text);
        edit(car);
        return car.dump(2);
    };
    const struct {
        std::string text;
        const char* message;
        bool generatorToo; // false: a part only the modeller looks up
    } cases[] = {
        {text.substr(0, text.size() / 2), "parse error", true},
        {"", "parse error", true},
        {"5", R"(must hold one car, {"index": ..., ...})", true},
        {edited([](auto& car) { car.erase("mass"); }), R"("mass" is missing)", true},
        {edited([](auto& car) { car["mass"] = 0; }), R"("mass" must be a whole number of at least 1)", true},
        {edited([](auto& car) { car["drive"] = "4WD"; }), R"("drive" must be one of RWD, AWD, FWD)", true},
        {edited([](auto& car) { car["index"] = 0; }), "index 0 is lumo-five.json's already", true},
        {edited([](auto& car) { car["body"]["roof"] = "high"; }), R"("body": "roof" must be a number)", true},
        {edited([](auto& car) { car["colour"] = "red"; }), R"("colour" is not a field of a car)", true},
        {edited([](auto& car) { car["parts"]["wheels"][1]["rim"] = 12; }),
         R"("parts": there is no model wheels/rim12)", false},
        {edited([](auto& car) { car["parts"]["prints"].push_back(100); }),
         R"("parts": "prints" has no picture prints/8)", false},
    };
    // The tools read the content folder of the Models folder and Levels.json they are given.
    TempDir dir;
    fs::create_directories(dir / "Cars");
    fs::create_directories(dir / "Scenes");
    for (const auto& entry : fs::directory_iterator(GameContent() / "Cars"))
        fs::copy_file(entry.path(), dir / "Cars" / entry.path().filename());
    fs::create_symlink(GameContent() / "Levels.json", dir / "Levels.json");
    const fs::path broken = dir / "Cars" / "lumo-five.json";
    for (const auto& [carText, message, generatorToo] : cases) {
        std::ofstream(broken, std::ios::trunc) << carText;
        std::vector<std::pair<std::string, std::string>> runs{
            {"roadwise_model", std::string(ROADWISE_MODELLER) + " " + (dir / "Models").string()}};
        if (generatorToo)
            runs.emplace_back("roadwise_generate", std::string(ROADWISE_GENERATOR) + " " +
                                                       (dir / "Levels.json").string() + " " +
                                                       (dir / "Scenes").string());
        for (const auto& [tool, command] : runs) {
            const int status =
                std::system((command + " >/dev/null 2>" + (dir / "errors.txt").string()).c_str());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << tool << ": " << message;
            const std::string errors = rw::ReadTextFile(dir / "errors.txt");
            const fs::path named =
                std::string(message).starts_with("index") ? dir / "Cars" / "pipit.json" : broken;
            EXPECT_TRUE(errors.starts_with(tool + ": " + named.string() + ": ")) << errors;
            EXPECT_NE(errors.find(message), std::string::npos) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        }
        EXPECT_FALSE(fs::exists(dir / "Models")) << message;
        EXPECT_FALSE(fs::exists(dir / "Resources")) << message;
    }
}

class CarTemplate : public ::testing::TestWithParam<int> {
protected:
    // GoogleTest builds a new fixture for each parameter, so no car is tested in a world that
    // another has used.
    World world{GameContent()};
};

TEST_P(CarTemplate, CarriesWhatItsApplierDresses) {
    const int n = GetParam();
    // Created before the template is loaded, so that errors from loading and from the first step
    // are both caught by the check at the end.
    LogCapture log;
    GameObject* car = Resources::Instantiate("car" + std::to_string(n));
    ASSERT_NE(car, nullptr);
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(car->tag, "PlayerCar");
    auto* applier = car->GetComponent<CarCustomization>();
    ASSERT_NE(applier, nullptr);
    EXPECT_EQ(applier->CarId, n);
    // Answers "(none)" for a missing object, a missing renderer or a slot past the end, so a badly
    // wired template fails the comparison by name instead of crashing the test. With two
    // materials, slot 2 gives "(none)".
    auto material = [](GameObject* object, int slot) {
        auto* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
        return renderer && slot < static_cast<int>(renderer->sharedMaterials.size())
                   ? renderer->sharedMaterials[static_cast<std::size_t>(slot)]->name
                   : std::string("(none)");
    };
    EXPECT_EQ(material(applier->CarBodyColor, applier->CarBodyTextureNbr), "CarPaint");
    EXPECT_EQ(material(applier->CarWindowsColor, applier->CarWindowsTextureNbr), "CarGlass");

    const auto* controller = car->GetComponent<VehicleController>();
    // The order is front left, front right, rear left, rear right, and the applier's Wheels must
    // follow it, because the two lists are compared index by index.
    const std::vector<const WheelCollider*> colliders{
        controller->FrontLeftWheelCollider, controller->FrontRightWheelCollider,
        controller->RearLeftWheelCollider, controller->RearRightWheelCollider};
    ASSERT_EQ(applier->Wheels.size(), 4u);
    // Stops the test on an empty collection, since entry 0 is read in the loop and again after it.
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
    // Goes through every rim on offer, not just the fitted one: its mesh must be found in the
    // model it names, and both replacement materials must be set.
    for (const WheelsCollection& entry : applier->wheelsCollection) {
        const auto model = world.engine.resources().models().Get(entry.WheelMesh.model);
        EXPECT_GE(model->model->FindMesh(entry.WheelMesh.mesh), 0) << entry.WheelMesh.model;
        EXPECT_NE(entry.MaterialReplace1, nullptr);
        EXPECT_NE(entry.MaterialReplace2, nullptr);
    }
    ASSERT_EQ(applier->Stickers.size(), 2u);
    for (GameObject* sticker : applier->Stickers) EXPECT_NE(sticker->GetComponent<Image>(), nullptr);
    // Spoiler objects and spoiler entries must match in number.
    ASSERT_EQ(applier->Spoilers.size(), applier->spoilerCollection.size());
    for (GameObject* spoiler : applier->Spoilers) {
        // Each spoiler starts switched off, so a newly created car shows none until one is turned
        // on.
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

// Checks the car in two phases: it first settles with the engine running and no throttle, then
// drives at full throttle. The resting height has to be measured before the throttle is applied.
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
    // The height is that of the car's origin and may be off by 0.03 either way: 0.02 passes, while
    // 0.05 means it sinks in or rides too high.
    EXPECT_NEAR(car->transform().position().y, 0, 0.03) << "at rest it stands as modelled";
    vehicle->throttleInput = 1;
    StepFor(world.engine, 6, 0.02f);
    EXPECT_GT(vehicle->speed(), 40);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.95 allows
    // a lean of about 18 degrees; a car on its side gives about 0 and fails.
    EXPECT_GT(Vector3::Dot(car->transform().up(), Vector3::up()), 0.95f);
}

// Every car of the catalogue; none when it cannot be read (CommittedTemplatesAreCurrent says why).
int CatalogueSize() {
    try {
        return static_cast<int>(Cars().size());
    } catch (const rw::ContentError&) {
        return 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CarTemplate, ::testing::Range(0, CatalogueSize()));

} // namespace
