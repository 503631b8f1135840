#pragma once

#include "Scripts/Flow/Boundary.h"

namespace rw {

// A solid barrier of the parking levels: a car that hits it is put back at the start like at a boundary.
class ParkingBoundary : public Boundary {
public:
    void OnTriggerEnter(GameObject&) override {}
    void OnCollisionEnter(GameObject& other) override;
};

} // namespace rw
