#include "Platform/ContentFile.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/Camera.h"
#include "Platform/SceneManager.h"
#include "Platform/Services.h"
#include "Platform/Vehicle/FollowCamera.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

class Lamp : public Component {};

// Points at an object and at a lamp, as a scene file sets them.
class Pointer : public Component {
public:
    Ref<GameObject> object;
    Ref<Lamp> lamp;
};

// A central component of its scene, found through the scene's services.
class Hub : public Component {
public:
    static inline Service<Hub> instance;
    void Awake() override { instance = this; }
};

const auto lampRegistration = Reflect<Lamp>("TestRefLamp");
const auto pointerRegistration =
    Reflect<Pointer>("TestRefPointer").Field("object", &Pointer::object).Field("lamp", &Pointer::lamp);
const auto hubRegistration = Reflect<Hub>("TestRefHub");

std::vector<GameObject*> Build(World& world, const char* scene) {
    const auto file =
        ContentFile::Parse(scene, "refs.json", ContentFile::Kind::Scene, &world.engine.resources());
    return ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
}

constexpr const char* PointerScene =
    R"({"objects": [{"id": "light", "components": [{"type": "TestRefLamp"}]},
                    {"name": "Pointer", "components": [{"type": "TestRefPointer", "object": {"ref": "light"},
                                                        "lamp": {"ref": "light"}}]}]})";

TEST(ReferenceTest, AReferenceFromASceneResolvesToNothingOnceItsObjectIsDestroyed) {
    World world;
    const auto roots = Build(world, PointerScene);
    const Pointer& pointer = *roots[1]->GetComponent<Pointer>();
    ASSERT_EQ(pointer.object, roots[0]);
    ASSERT_EQ(pointer.lamp, roots[0]->GetComponent<Lamp>());

    GameObject::Destroy(roots[0]);
    EXPECT_EQ(pointer.object, nullptr); // at once, not only once it is freed
    EXPECT_EQ(pointer.lamp, nullptr);
    world.engine.Step(0.02f);
    // New objects take the freed places; the references still name nothing.
    for (int i = 0; i < 4; ++i) GameObject::Create("New").AddComponent<Lamp>();
    EXPECT_EQ(pointer.object, nullptr);
    EXPECT_EQ(pointer.lamp, nullptr);
    EXPECT_FALSE(pointer.object);
}

TEST(ReferenceTest, AliveIsFalseForADestroyedOrFreedObjectAndComponent) {
    World world;
    GameObject& kept = GameObject::Create("Kept");
    GameObject& gone = GameObject::Create("Gone");
    Lamp& lamp = gone.AddComponent<Lamp>();
    EXPECT_TRUE(world.engine.Alive(&gone));
    EXPECT_TRUE(world.engine.Alive(&lamp));
    GameObject::Destroy(&gone);
    EXPECT_FALSE(world.engine.Alive(&gone));
    EXPECT_FALSE(world.engine.Alive(&lamp));
    const GameObject* freed = &gone;
    const Component* freedLamp = &lamp;
    world.engine.Step(0.02f);
    EXPECT_FALSE(world.engine.Alive(freed));
    EXPECT_FALSE(world.engine.Alive(freedLamp));
    EXPECT_TRUE(world.engine.Alive(&kept));
    EXPECT_FALSE(world.engine.Alive(static_cast<const GameObject*>(nullptr)));
}

TEST(ReferenceTest, AServiceIsGoneOnceItsComponentIsDestroyed) {
    World world;
    EXPECT_EQ(Hub::instance, nullptr);
    Hub& hub = GameObject::Create("Hub").AddComponent<Hub>();
    EXPECT_EQ(Hub::instance, &hub);
    EXPECT_EQ(Services::Get<Hub>(), &hub);
    GameObject::Destroy(&hub);
    EXPECT_EQ(Hub::instance, nullptr); // before the end of the frame frees it
    world.engine.Step(0.02f);
    EXPECT_EQ(Hub::instance, nullptr);
}

TEST(ReferenceTest, AServiceIsGoneWhenTheSceneChangesAndTheNextScenesOwnIsFound) {
    World world;
    Build(world, R"({"objects": [{"name": "Hub", "components": [{"type": "TestRefHub"}]}]})");
    ASSERT_NE(Hub::instance, nullptr);
    world.engine.scenes().LoadScene("Other");
    world.engine.Step(0.02f);
    EXPECT_EQ(Hub::instance, nullptr);
    Hub& next = GameObject::Create("Hub").AddComponent<Hub>();
    EXPECT_EQ(Hub::instance, &next);
}

TEST(ReferenceTest, ACameraWhoseTargetCarIsDestroyedNamesNothingAndKeepsWorking) {
    World world;
    GameObject& car = GameObject::Create("Car");
    auto& controller = car.AddComponent<VehicleController>();
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.AddComponent<Camera>();
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    VehicleSceneManager& vehicles = VehicleSceneManager::Instance();
    vehicles.RegisterPlayerVehicle(&controller);
    world.engine.Step(0.02f);
    ASSERT_EQ(follow.target(), &controller);

    GameObject::Destroy(&car);
    EXPECT_EQ(follow.target(), nullptr); // at once, not only once the car is freed
    EXPECT_EQ(vehicles.activePlayerVehicle, nullptr);
    world.engine.Step(0.02f);
    const Vector3 at = cameraObject.transform().position();
    // A new car takes the freed places; the camera follows nothing and stays where it is.
    GameObject::Create("Other car").AddComponent<VehicleController>();
    world.engine.Step(0.02f);
    EXPECT_EQ(follow.target(), nullptr);
    EXPECT_EQ(vehicles.activePlayerVehicle, nullptr);
    EXPECT_EQ(vehicles.activePlayerCamera, &follow);
    EXPECT_EQ(cameraObject.transform().position(), at);
}

TEST(ReferenceTest, AWaypointDestroyedIsNamedNoMoreAndPassedOver) {
    World world;
    GameObject& first = GameObject::Create("First");
    first.transform().SetLocalPosition({0, 0, 10});
    GameObject& second = GameObject::Create("Second");
    second.transform().SetLocalPosition({10, 0, 0});
    GameObject& traffic = GameObject::Create("Traffic");
    auto& follower = traffic.AddComponent<WaypointFollower>();
    follower.waypoints = {&first.transform(), &second.transform()};
    follower.movementSpeed = 5;
    follower.loops = false;

    GameObject::Destroy(&first);
    EXPECT_EQ(follower.waypoints[0], nullptr);
    StepFor(world.engine, 4, 0.02f);
    EXPECT_TRUE(follower.finished());
    EXPECT_EQ(traffic.transform().position(), second.transform().position());
}

} // namespace
