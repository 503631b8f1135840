// Car bodies from a side profile of a few heights and lengths: the body is lofted through
// cross-sections along the car, and glass, lamps, mirrors, bumpers and the places the game fills
// (wheels, plates, stickers, a spoiler) are added where the profile puts them.
#pragma once

#include "Content/Modeller/Model.h"

#include <array>
#include <string>

namespace rw::modeller {

// Where the wheels go: centres at (+-track, radius, front) and (+-track, radius, rear).
struct WheelLayout {
    float track = 0.78f;
    float front = 1.32f;
    float rear = -1.28f;
    float radius = 0.34f;
};

// The body's side profile and plan (metres; +z is the front, y up, the origin on the ground).
struct BodyShape {
    float length = 4.3f; // bumper to bumper
    float width = 1.8f;
    float clearance = 0.2f; // sill above the ground
    float noseTop = 0.72f;  // the front end's height
    float bonnet = 0.92f;   // the bonnet's height at the foot of the windscreen
    float roof = 1.42f;
    float deck = 1.0f;  // the boot's height at the foot of the rear window (a pickup's bed walls)
    float tail = 0.95f; // the rear end's height
    float windscreenZ = 0.8f, roofFrontZ = 0.05f, roofRearZ = -0.85f, rearBaseZ = -1.5f;
    float tumblehome = 0.2f;     // how much narrower the roof is than the body, each side
    float flare = 0;             // wheel arches standing out from the sides
    float sideGlassRearZ = -99;  // side windows stop here (a van's panelled back)
    float headLampHeight = 0.1f; // height of the head lamps (wide and slim or tall)
    bool roundLamps = false;
    bool cladding = false; // unpainted lower edges and bumpers
    bool chromeBumpers = false;
    bool openTop = false; // no roof: a windscreen and an open cockpit
    bool bed = false;     // an open load bed behind the cab
};

struct CarDescription {
    std::string file; // Content/Models/<dir>/<file>.glb
    std::string name; // the name players see
    std::string kind;
    BodyShape body;
    WheelLayout wheels;
    std::array<double, 3> paint{0.85, 0.12, 0.1};
    int rim = 0;
    int price = 0;
    bool lightBar = false; // a police car's roof lamps
};

Model BuildCar(const CarDescription& car);

} // namespace rw::modeller
