#include "Scripts/Rules/RockFallTrigger.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto registration =
    Reflect<RockFallTrigger>("RockFallTrigger").Field("Rocks", &RockFallTrigger::Rocks);

namespace {
// Rocks that hit the car are destroyed, so a later entry may find some of them gone.
bool Exists(const GameObject* object) {
    if (!object) return false;
    for (const auto& o : Engine::Current().objects())
        if (o.get() == object) return !o->isDestroyed();
    return false;
}
} // namespace

void RockFallTrigger::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    for (GameObject* rock : Rocks) {
        if (!Exists(rock)) continue;
        Rigidbody* body = rock->GetComponent<Rigidbody>();
        if (!body) continue;
        body->useGravity = true;
        body->SetKinematic(false);
        body->WakeUp();
    }
}

} // namespace rw
