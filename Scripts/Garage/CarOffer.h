#pragma once

#include "Platform/Ref.h"

#include <vector>

namespace rw {

class GameObject;

// The steps the car offers share.

// Makes car `number` the player's and the selected one, hides its offer window and shows the popup that
// says so.
void GrantCar(int number, GameObject* window, GameObject* unlockedPopup);
// Activates one of the windows, chosen at random; nothing when there are none.
void ShowOneOf(const std::vector<Ref<GameObject>>& windows);
// Whether the player owns car `number` ("carUnlocked" + number exists).
bool OwnsCar(int number);

} // namespace rw
