#pragma once

#include "Platform/GameObject.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarSelection.h"

namespace rw::test {

// A garage showing a car built in the test: the garage controller (kept from spawning a car of its
// own) names the car and its number, and the car's applier names its parts.
struct CarOnShow {
    explicit CarOnShow(int number) {
        CarSelection& garage = GameObject::Create("Garage").AddComponent<CarSelection>();
        garage.SetEnabled(false);
        garage.MenuCurrentCar = number;
        garage.MenuSpawnedCar = &car;
    }

    GameObject& car = GameObject::Create("Car");
    CarCustomization& applier = car.AddComponent<CarCustomization>();
};

} // namespace rw::test
