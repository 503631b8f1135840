// The main menu scene, "Menu": the first screen with the modes, the level select with its lesson
// buttons and finished-level counters, the garage with its colour panels and camera, the settings' screen,
// the menu controller with its music, and a street behind the panels.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Generator/SceneJson.h"

namespace scenegen {

// The scene's objects; the garage's catalogue from the car catalogue (Content/Cars).
J MenuScene(const rw::catalogue::Catalogue& cars);

} // namespace scenegen
