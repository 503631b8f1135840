#pragma once

#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Rules/RuleZone.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rw::test {

// A hidden object, as a popup or a zone waits in a level.
inline GameObject* MakeHidden(const char* name, Transform* parent = nullptr) {
    GameObject& object = GameObject::Create(name, parent);
    object.SetActive(false);
    return &object;
}

// A rule zone by the name scenes know it by ("CheckStop"), with fields set as a scene sets them.
inline RuleZone& AddZone(GameObject& object, const char* component, const Json& fields = Json::object()) {
    const TypeInfo* type = TypeRegistry::Instance().Find(component);
    if (!type) throw std::logic_error(std::string("the rule book has no component ") + component);
    auto& zone = static_cast<RuleZone&>(object.AddComponent(*type));
    NoReferences none;
    for (const auto& [field, value] : fields.items()) type->FindField(field)->read(zone, value, none);
    return zone;
}
// Calls the component's operation by name, as the level's wiring does ("rocksFailTrigger").
inline void CallByName(Component& component, const char* operation) {
    const OperationInfo* op = component.typeInfo()->FindOperation(operation);
    if (!op) throw std::logic_error(std::string(component.typeName()) + " has no operation " + operation);
    op->call(component, {});
}
inline RuleZone& MakeZone(const char* name, const char* component, const Json& fields = Json::object(),
                          Transform* parent = nullptr) {
    return AddZone(GameObject::Create(name, parent), component, fields);
}

// A lesson's rule hub with all its popups (hidden) and the player's car: a bare body without
// gravity with the car's controller, whose speed is the body's.
struct RuleZoneWorld : ::testing::Test {
    RuleZoneWorld() {
        hub = &GameObject::Create("Hub").AddComponent<Warnings>();
        for (const char* rule :
             {"signalLeft", "signalRight", "stop", "slowdown", "trafficLights", "construction", "crosswalk"})
            for (const Verdict verdict : {Verdict::Pass, Verdict::Failure})
                hub->Popup(rule, verdict) = MakeHidden("Popup");
        for (const char* rule : {"rocks", "deer"}) hub->Popup(rule, Verdict::Failure) = MakeHidden("Popup");

        car = &GameObject::Create("Car");
        car->tag = "PlayerCar";
        body = &car->AddComponent<Rigidbody>();
        body->mass = 1200;
        body->useGravity = false;
        car->AddComponent<BoxCollider>().size = {2, 1.5f, 4};
        controller = &car->AddComponent<VehicleController>();
        VehicleSceneManager::Instance().activePlayerVehicle = controller;
    }

    // Sets the car going at `kmh` (as near as a float velocity gets; no velocity gives exactly 30).
    void SetSpeed(float kmh) {
        body->SetVelocity({kmh / 3.6f, 0, 0});
        ASSERT_NEAR(controller->speed(), kmh, 1e-5f);
    }

    // As physics reports contacts: only to zones whose object is active.
    static void Enter(Component& zone, GameObject& other) {
        if (zone.gameObject().activeInHierarchy()) zone.OnTriggerEnter(other);
    }
    static void Stay(Component& zone, GameObject& other) {
        if (zone.gameObject().activeInHierarchy()) zone.OnTriggerStay(other);
    }
    static void Exit(Component& zone, GameObject& other) {
        if (zone.gameObject().activeInHierarchy()) zone.OnTriggerExit(other);
    }

    // One physics step (the default 0.02 s) with the car inside `zone`.
    // One frame of 0.02 s with the car inside: the frame's due delayed calls run, then its physics
    // step reports the stay.
    void StepInside(Component& zone) {
        world.engine.Step(0.02f);
        Stay(zone, *car);
    }

    World world;
    Warnings* hub = nullptr;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
};

} // namespace rw::test
