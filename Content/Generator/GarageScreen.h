// The garage of the menu scene, in pieces for the menu's scene builder:
//
//   const auto cars = rw::catalogue::ReadCarCatalogue("Content/Cars");    // the car catalogue
//   objects.push_back(CarsInfoObject(cars));                              // a root object
//   for (J& o : GarageWorld()) objects.push_back(std::move(o));           // root objects
//   canvas["children"].push_back(GarageScreen({"firstMenuScreen", backCalls}));
//   canvas["children"].push_back(FirstCarOffer(cars));
//
// - CarsInfoObject: the object "CarsInfo" holding the catalogue (CarsInfo): for each car, by index, its
//   name, price, torque, power, drive and whether the reward button may unlock it.
// - GarageWorld: the 3D garage around the origin: "SpawnPoint" (id "garageSpawnPoint", at the origin,
//   unscaled), where the car on show stands, on a turntable disc over a glossy floor with a collider,
//   under four lamps and two light panels, in a showroom of four walls 12.5 m from it and a ceiling, the
//   car's nose towards -z; the sun and the camera are the menu's (the garage's orbit camera looks at the
//   spot).
// - GarageScreen: the panel "CarSelectionScreen" (id "carSelectionScreen"), filling its canvas and
//   inactive unless `shown`, with the CarSelection component and its controls: paging arrows, the data
//   sheet, buy button with its price, reward button, use button, engine start/stop button with its
//   icon, the number plate (CarPlate), the car-unlocked and not-enough-coins popups (each closed by
//   its OK button), the buttons "BodyColorButton", "WheelsColorButton", "WindowsColorButton" and
//   "StickersColorButton" (making `colourCalls`) and a back button, which stops
//   the engine, shows the selected car again, hides the panel and then makes `backCalls`.
// - FirstCarOffer: the object "CarUnlock" with ShowCarUnlock, outside the garage panel so that it
//   starts with the menu, and its popup "CarUnlockPopup" (inactive, closed by its button), its windows
//   showing the offered cars' names.
// Ids used, each once: "carsInfo", "garageSpawnPoint", "carSelectionScreen" and those beginning with
// "garage" or "carUnlock".
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Generator/SceneJson.h"

#include <array>
#include <string>

namespace scenegen {

// What the garage panel links to in the menu.
struct GarageLinks {
    // The id of the menu's first screen: the use button shows it (CarSelection's FirstMenuScreen).
    std::string firstMenuScreen;
    // Calls the back button makes after its own (to show the screen the player goes back to).
    J backCalls = J::array();
    // The id of the garage's gas pedal, if the menu has one.
    std::string gasPedal{};
    bool shown = false;
    // What the buttons "BodyColorButton", "WheelsColorButton", "WindowsColorButton" and
    // "StickersColorButton" call, in that order (the colour panels open).
    std::array<J, 4> colourCalls{J::array(), J::array(), J::array(), J::array()};
};

J CarsInfoObject(const rw::catalogue::Catalogue& cars);
J GarageWorld();
J GarageScreen(const GarageLinks& links);
J FirstCarOffer(const rw::catalogue::Catalogue& cars);

} // namespace scenegen
