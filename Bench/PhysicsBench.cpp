// The physics of a lesson, each benchmark beside the same work done with bare Bullet (the _Bare twin):
// the same bodies, shapes and filters, copied out of the engine's own Bullet world, the car on Bullet's
// own raycast vehicle, and the same trigger reports as calls on the receivers.

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/BulletAccess.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WaypointFollower.h"
#include "Platform/PrefsStore.h"
#include "Platform/Reflection.h"
#include "Platform/Resources.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/WheelCollider.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace rw;

namespace {

// Counts what the zones hear, so that reporting is part of the work.
class ZoneCounter : public Component {
public:
    static inline long heard = 0;
    void OnTriggerEnter(GameObject&) override { ++heard; }
    void OnTriggerStay(GameObject&) override { ++heard; }
    void OnTriggerExit(GameObject&) override { ++heard; }
};
const auto zoneCounterRegistration = Reflect<ZoneCounter>("BenchZoneCounter");

// Keeps the player's car on a steady circle, half lock at 40 km/h, or parks it.
class CircleDriver : public Component {
public:
    bool park = false;
    void Update() override {
        auto* car = gameObject().GetComponent<VehicleController>();
        car->steerInput = park ? 0.0f : 0.5f;
        car->throttleInput = !park && car->speed() < 40 ? 0.6f : 0.0f;
        // The handbrake: the brake pedal of a car at rest selects reverse.
        car->handbrakeInput = park ? 1.0f : 0.0f;
    }
};
const auto driverRegistration = Reflect<CircleDriver>("BenchCircleDriver");

constexpr float SquareSide = 200;
const std::array<Vector3, 4> Corners{Vector3{-100, 0, -100}, Vector3{-100, 0, 100}, Vector3{100, 0, 100},
                                     Vector3{100, 0, -100}};

// Round the square, `at` metres from the first corner, and the side it is on.
Vector3 OnSquare(float at, std::size_t& side) {
    at = std::fmod(at, 4 * SquareSide);
    side = static_cast<std::size_t>(at / SquareSide) % 4;
    const float along = at - SquareSide * static_cast<float>(side);
    const Vector3 from = Corners[side], to = Corners[(side + 1) % 4];
    return from + (to - from) * (along / SquareSide);
}

// A lesson's worth of physics: the player's car circling on a ground box, traffic cars (kinematic
// boxes) going round a 200 m square, trigger zones along the square that the traffic passes through,
// and idle zones high above that nothing meets.
struct Town {
    ScopedPrefs prefs;
    Engine engine{Engine::DefaultContentDir()};
    VehicleController* player = nullptr;

    // A parked car stands still for steps of the physics world alone, which leave its drive as it was.
    explicit Town(bool parked, int traffic = 20, int zones = 200, int idleZones = 0) {
        GameObject& ground = GameObject::Create("Ground");
        ground.transform().SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};

        std::array<Transform*, 4> waypoints{};
        for (std::size_t i = 0; i < Corners.size(); ++i) {
            GameObject& w = GameObject::Create("Waypoint" + std::to_string(i));
            w.transform().SetLocalPosition(Corners[i]);
            waypoints[i] = &w.transform();
        }
        auto addZone = [](const std::string& name, Vector3 position) {
            GameObject& zone = GameObject::Create(name);
            zone.transform().SetLocalPosition(position);
            auto& box = zone.AddComponent<BoxCollider>();
            box.size = {3, 2, 3};
            box.isTrigger = true;
            zone.AddComponent<ZoneCounter>();
        };
        for (int i = 0; i < zones; ++i) {
            std::size_t side;
            addZone("Zone" + std::to_string(i),
                    OnSquare(4.0f * static_cast<float>(i), side) + Vector3{0, 1, 0});
        }
        for (int i = 0; i < idleZones; ++i)
            addZone("IdleZone" + std::to_string(i), {-195.0f + 4.0f * static_cast<float>(i % 100), 30,
                                                     -195.0f + 4.0f * static_cast<float>(i / 100 % 100)});
        const float spacing = 4 * SquareSide / static_cast<float>(std::max(traffic, 1));
        for (int i = 0; i < traffic; ++i) {
            std::size_t side;
            GameObject& car = GameObject::Create("Traffic" + std::to_string(i));
            car.transform().SetLocalPosition(OnSquare(spacing * static_cast<float>(i) + 2, side));
            auto& body = car.AddComponent<Rigidbody>();
            body.mass = 1200;
            body.isKinematic = true;
            auto& shell = car.AddComponent<BoxCollider>();
            shell.center = {0, 0.8f, 0};
            shell.size = {1.8f, 1.4f, 4.4f};
            auto& follower = car.AddComponent<WaypointFollower>();
            follower.movementSpeed = 12;
            for (std::size_t k = 1; k <= 4; ++k) follower.waypoints.push_back(waypoints[(side + k) % 4]);
        }
        GameObject* car = Resources::Instantiate("car15");
        player = car->GetComponent<VehicleController>();
        player->SetCanControl(true);
        player->StartEngine(true);
        car->AddComponent<CircleDriver>().park = parked;
        // Traffic under way, the car up to speed on its circle or come to rest.
        for (int i = 0; i < 150; ++i) engine.Step(0.02f);
    }

    PhysicsWorld& world() { return PhysicsWorld::Of(engine); }
};

// Who hears of a contact in the bare world: one call per report, as a component would get.
struct Receiver {
    virtual ~Receiver() = default;
    virtual void Enter(const Receiver&) { ++ZoneCounter::heard; }
    virtual void Stay(const Receiver&) { ++ZoneCounter::heard; }
    virtual void Exit(const Receiver&) { ++ZoneCounter::heard; }
};

// The town's Bullet world copied into a Bullet world of its own: every object with its shape, pose,
// flags, filters, mass and damping, in the same order; the player's car on Bullet's raycast vehicle with
// the car's wheels; triggers reported by comparing the overlapping pairs with the last step's.
class BareTown {
public:
    explicit BareTown(Town& town, bool parked) : parked_(parked) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        btDiscreteDynamicsWorld& source = bullet::WorldOf(town.world());
        btRigidBody* playerBody = bullet::BodyOf(*town.player->gameObject().GetComponent<Rigidbody>());
        const btCollisionObjectArray& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* from = objects[i];
            const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
            receivers_.push_back(std::make_unique<Receiver>());
            if (const btRigidBody* body = btRigidBody::upcast(from)) {
                const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
                const btVector3 inverse = body->getInvInertiaDiagLocal();
                const btVector3 inertia(inverse.x() > 0 ? 1 / inverse.x() : 0,
                                        inverse.y() > 0 ? 1 / inverse.y() : 0,
                                        inverse.z() > 0 ? 1 / inverse.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(
                    mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()), inertia);
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setFlags(body->getFlags());
                copy->setCollisionFlags(body->getCollisionFlags());
                copy->setWorldTransform(body->getWorldTransform());
                copy->setInterpolationWorldTransform(body->getWorldTransform());
                copy->setDamping(body->getLinearDamping(), body->getAngularDamping());
                copy->setLinearFactor(body->getLinearFactor());
                copy->setAngularFactor(body->getAngularFactor());
                copy->setLinearVelocity(body->getLinearVelocity());
                copy->setAngularVelocity(body->getAngularVelocity());
                copy->forceActivationState(body->getActivationState());
                copy->setUserPointer(receivers_.back().get());
                world_.addRigidBody(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
                copy->setGravity(body->getGravity());
                if (body == playerBody) car_ = copy.get();
                if (body->isKinematicObject()) traffic_.push_back(copy.get());
                objects_.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(from->getCollisionShape()));
                copy->setCollisionFlags(from->getCollisionFlags());
                copy->setWorldTransform(from->getWorldTransform());
                copy->setInterpolationWorldTransform(from->getWorldTransform());
                copy->forceActivationState(from->getActivationState());
                copy->setUserPointer(receivers_.back().get());
                world_.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup,
                                          proxy->m_collisionFilterMask);
                objects_.push_back(std::move(copy));
            }
        }
        for (std::size_t i = 0; i < traffic_.size(); ++i) {
            const btVector3 at = traffic_[i]->getWorldTransform().getOrigin();
            trafficAt_.push_back(Along({at.x(), 0, at.z()}));
        }
        if (car_) MountWheels(*town.player);
    }

    ~BareTown() {
        if (vehicle_) world_.removeAction(vehicle_.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }

    int manifolds() { return world_.getDispatcher()->getNumManifolds(); }

    // One physics step: the traffic moved, the car driven, the step, the reports.
    void Step(bool moveTraffic) {
        if (moveTraffic) MoveTraffic();
        if (vehicle_) {
            // The engine's car: half lock at 40 km/h, or held by its brakes.
            const bool pull = !parked_ && car_->getLinearVelocity().length() < 40 / 3.6f;
            for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
                const bool front = vehicle_->getWheelInfo(i).m_bIsFrontWheel;
                vehicle_->setSteeringValue(front && !parked_ ? 0.3f : 0.0f, i);
                vehicle_->applyEngineForce(!front && pull ? 1500.0f : 0.0f, i);
                vehicle_->setBrake(parked_ ? 2000.0f : 0.0f, i);
            }
        }
        world_.stepSimulation(StepSeconds, 0);
        Report();
    }

private:
    static constexpr btScalar StepSeconds = 0.02f;

    // Metres round the square of a point on it.
    static float Along(Vector3 p) {
        for (std::size_t side = 0; side < 4; ++side) {
            const Vector3 from = Corners[side], to = Corners[(side + 1) % 4];
            const float t = Vector3::Dot(p - from, (to - from).normalized());
            if (t >= -0.01f && t <= SquareSide + 0.01f &&
                Vector3::Distance(from + (to - from).normalized() * t, p) < 0.5f)
                return SquareSide * static_cast<float>(side) + t;
        }
        return 0;
    }

    void MoveTraffic() {
        for (std::size_t i = 0; i < traffic_.size(); ++i) {
            trafficAt_[i] += 12 * StepSeconds;
            std::size_t side;
            const Vector3 at = OnSquare(trafficAt_[i], side);
            btTransform pose = traffic_[i]->getWorldTransform();
            pose.setOrigin(btVector3(at.x, pose.getOrigin().y(), at.z));
            traffic_[i]->setWorldTransform(pose);
            world_.updateSingleAabb(traffic_[i]);
        }
    }

    void MountWheels(VehicleController& controller) {
        raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, car_, raycaster_.get());
        vehicle_->setCoordinateSystem(0, 1, 2);
        const Transform& car = controller.transform();
        const Rigidbody& body = *controller.gameObject().GetComponent<Rigidbody>();
        const float mass = std::max(body.mass, 1.0f);
        for (const WheelCollider* w : controller.gameObject().GetComponentsInChildren<WheelCollider>(true)) {
            const Vector3 mount = car.InverseTransformPoint(w->transform().position()) - body.centerOfMass;
            const bool front = mount.z > 0;
            btWheelInfo& info =
                vehicle_->addWheel(btVector3(mount.x, mount.y, mount.z), btVector3(0, -1, 0),
                                   btVector3(-1, 0, 0), w->suspensionDistance, w->radius, tuning, front);
            info.m_suspensionStiffness = w->suspensionSpring / mass;
            info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = w->suspensionDamper / mass;
            info.m_maxSuspensionForce = mass * 9.81f * 3.0f;
            info.m_frictionSlip = w->friction;
            info.m_rollInfluence = 0.1f;
        }
        car_->forceActivationState(DISABLE_DEACTIVATION);
        world_.addAction(vehicle_.get());
    }

    void Report() {
        now_.clear();
        btDispatcher& dispatcher = *world_.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const bool trigger = !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
            if (!trigger) continue;
            bool overlapping = false;
            for (int p = 0; p < m->getNumContacts() && !overlapping; ++p)
                overlapping = m->getContactPoint(p).getDistance() <= 0;
            if (!overlapping) continue;
            auto* a = static_cast<Receiver*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<Receiver*>(m->getBody1()->getUserPointer());
            now_.push_back(std::minmax(a, b));
        }
        std::sort(now_.begin(), now_.end());
        now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
        for (const Pair& p : last_)
            if (!std::binary_search(now_.begin(), now_.end(), p)) {
                p.first->Exit(*p.second);
                p.second->Exit(*p.first);
            }
        for (const Pair& p : now_) {
            const bool stays = std::binary_search(last_.begin(), last_.end(), p);
            if (stays) {
                p.first->Stay(*p.second);
                p.second->Stay(*p.first);
            } else {
                p.first->Enter(*p.second);
                p.second->Enter(*p.first);
            }
        }
        last_.swap(now_);
    }

    bool parked_;
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<Receiver>> receivers_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    btRigidBody* car_ = nullptr;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<btRigidBody*> traffic_;
    std::vector<float> trafficAt_;
    using Pair = std::pair<Receiver*, Receiver*>;
    std::vector<Pair> last_, now_;
};

void Count(benchmark::State& state, Town& town, int manifolds) {
    state.counters["manifolds"] = manifolds;
    state.counters["car_kmh"] = town.player->speed();
    state.counters["bodies"] = static_cast<double>(town.world().bodyCount());
    state.counters["colliders"] = static_cast<double>(town.world().colliderCount());
    state.counters["reports/step"] =
        benchmark::Counter(static_cast<double>(ZoneCounter::heard), benchmark::Counter::kAvgIterations);
    ZoneCounter::heard = 0;
}

// One frame holding one fixed step: the components' fixed updates (the car's drive, the traffic's
// moves), the physics step with its reports, then the frame's updates.
void BM_FrameWithOnePhysicsStep(benchmark::State& state) {
    Town town(false, static_cast<int>(state.range(0)));
    ZoneCounter::heard = 0;
    for (auto _ : state) town.engine.Step(0.02f);
    Count(state, town, bullet::WorldOf(town.world()).getDispatcher()->getNumManifolds());
}
BENCHMARK(BM_FrameWithOnePhysicsStep)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FrameWithOnePhysicsStep_Bare(benchmark::State& state) {
    Town town(false, static_cast<int>(state.range(0)));
    BareTown bare(town, false);
    ZoneCounter::heard = 0;
    for (auto _ : state) bare.Step(true);
    Count(state, town, bare.manifolds());
}
BENCHMARK(BM_FrameWithOnePhysicsStep_Bare)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The physics world's step alone, on the same town (the traffic stands still).
void BM_PhysicsWorldStep(benchmark::State& state) {
    Town town(true);
    PhysicsWorld& world = town.world();
    ZoneCounter::heard = 0;
    for (auto _ : state) world.FixedStep(0.02f);
    Count(state, town, bullet::WorldOf(town.world()).getDispatcher()->getNumManifolds());
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsWorldStep_Bare(benchmark::State& state) {
    Town town(true);
    BareTown bare(town, true);
    ZoneCounter::heard = 0;
    for (auto _ : state) bare.Step(false);
    Count(state, town, bare.manifolds());
}
BENCHMARK(BM_PhysicsWorldStep_Bare)->Unit(benchmark::kMicrosecond);

// The step with many trigger zones that nothing enters, beside the car and no traffic.
void BM_StepWithIdleZones(benchmark::State& state) {
    Town town(true, 0, 0, static_cast<int>(state.range(0)));
    PhysicsWorld& world = town.world();
    for (auto _ : state) world.FixedStep(0.02f);
    Count(state, town, bullet::WorldOf(town.world()).getDispatcher()->getNumManifolds());
}
BENCHMARK(BM_StepWithIdleZones)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StepWithIdleZones_Bare(benchmark::State& state) {
    Town town(true, 0, 0, static_cast<int>(state.range(0)));
    BareTown bare(town, true);
    for (auto _ : state) bare.Step(false);
    Count(state, town, bare.manifolds());
}
BENCHMARK(BM_StepWithIdleZones_Bare)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
