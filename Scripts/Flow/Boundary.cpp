/*
 * Answers a player's car entering the zone by darkening the screen and moving the car back to the
 * start after a delay. The spawner's `repositioningCar` flag ties the steps together: BeginPutBack
 * raises it, PutBack lowers it, and entries in between are ignored.
 */
#include "Scripts/Flow/Boundary.h"

#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/MobileControls.h"

namespace rw {

static const auto boundaryRegistration =
    Reflect<Boundary>("Boundary").Operation("PutBack", &Boundary::PutBack);

void Boundary::OnTriggerEnter(GameObject& other) {
    // Another player's car at the edge is theirs to put back, not the local player's.
    if (other.CompareTag("PlayerCar") && !NetworkSync::OfAnotherPlayer(other)) BeginPutBack();
}

void Boundary::BeginPutBack() {
    SpawnLevel* spawner = SpawnLevel::instance;
    if (!spawner || spawner->repositioningCar) return;
    spawner->repositioningCar = true;
    if (MobileControls* controls = MobileControls::instance; controls && controls->BlackCanvasImage) {
        controls->BlackCanvasImage->SetActive(true);
        if (auto* fade = controls->BlackCanvasImage->GetComponent<Animator>()) fade->SetEnabled(true);
    }
    Invoke("PutBack", 1.1f);
}

void Boundary::PutBack() {
    SpawnLevel* spawner = SpawnLevel::instance;
    if (!spawner) return;
    spawner->RepositionToStart();
    // Lowered only after the move, so an entry reported while the car is being moved starts no
    // second put-back.
    spawner->repositioningCar = false;
}

} // namespace rw
