/*
 * Starts the inherited put-back when an object tagged "PlayerCar" or "Player" hits the barrier, on
 * solid collision instead of trigger entry.
 */
#include "Scripts/Flow/ParkingBoundary.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto parkingBoundaryRegistration =
    Reflect<ParkingBoundary>("ParkingBoundary").Extends<Boundary>();

void ParkingBoundary::OnCollisionEnter(GameObject& other) {
    if (other.CompareTag("PlayerCar") || other.CompareTag("Player")) BeginPutBack();
}

} // namespace rw
