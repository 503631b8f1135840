#include "Scripts/Rules/RockFallTrigger.h"

#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto rockFallTriggerRegistration =
    Reflect<RockFallTrigger>("RockFallTrigger").Field("Rocks", &RockFallTrigger::Rocks);

void RockFallTrigger::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    for (GameObject* rock : Rocks) {
        // Rocks that hit the car are destroyed, so a later entry may find some of them gone.
        if (!rock) continue;
        Rigidbody* body = rock->GetComponent<Rigidbody>();
        if (!body) continue;
        body->useGravity = true;
        body->SetKinematic(false);
        body->WakeUp();
    }
}

} // namespace rw
