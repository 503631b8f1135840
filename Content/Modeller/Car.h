// Car bodies from a side profile of a few heights and lengths: the body is lofted through
// cross-sections along the car, and glass, lamps, mirrors, bumpers and the places the game fills
// (wheels, plates, stickers, a spoiler) are added where the profile puts them.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Modeller/Model.h"

#include <array>
#include <string>

namespace rw::modeller {

using catalogue::BodyShape;
using catalogue::WheelLayout;

// What a car's model is made of: a catalogue car's, or a car of the traffic on one's body.
struct CarDescription {
    std::string file; // Content/Models/<dir>/<file>.glb, and the name of the model's root
    BodyShape body;
    WheelLayout wheels;
    std::array<double, 3> paint{0.85, 0.12, 0.1};
    bool lightBar = false; // a police car's roof lamps
};

Model BuildCar(const CarDescription& car);

} // namespace rw::modeller
