// The main menu scene, "Menu": the first screen with the modes, the level select with its lesson
// buttons and finished-level counters, the garage's and the settings' screens, the menu controller
// with its music, and a street behind the panels.
#pragma once

#include "Content/Generator/SceneJson.h"

namespace scenegen {

// The scene's objects.
J MenuScene();

} // namespace scenegen
