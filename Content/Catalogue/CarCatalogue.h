// The garage's car catalogue: one file per car, Content/Cars/<id>.json, the only place a car is
// described. The modeller makes each car's model and template from it, the scene generator the garage's
// data sheets and the offer windows, and the game's offers name cars by their ids (Scripts/Garage/
// OfferedCars.h). Content/Cars/README.md gives the file's fields.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw::catalogue {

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

// A wheel set the garage sells for the car: a rim model ("wheels/rim<rim>") in two materials.
struct WheelSet {
    int rim = 0;
    std::string finish; // the rim's own material
    std::string trim;   // its second material
    int price = 0;      // coins; 0 is free
};

// What the car's shop lists offer, each entry's price in coins (0 free) in list order. The first wheel
// set is the car's own, fitted while none is saved.
struct PartsOnOffer {
    std::vector<WheelSet> wheels;
    std::vector<int> prints, stickers, engine, suspension, spoilers;
};

struct CatalogueCar {
    std::string id;             // the file's name without ".json"
    std::filesystem::path file; // where it was read from
    // The number the game knows the car by: its template "car" + index, its saved keys, its page in
    // the garage. A car keeps its index for good (players' saves depend on it).
    int index = 0;
    std::string name; // the name players see
    std::string kind; // a word for the body ("hatchback")
    int price = 0;
    bool rewardUnlock = false; // whether the garage's reward button may unlock it
    // How it drives; torque and power are also the data sheet's figures.
    int mass = 0, torque = 0, horsePower = 0, topSpeed = 0;
    std::string drive; // "FWD", "RWD" or "AWD"
    double grip = 1;
    std::array<double, 3> paint{}; // the body's colour as modelled
    BodyShape body;
    WheelLayout wheelPlaces;
    PartsOnOffer parts;

    int rim() const { return parts.wheels.front().rim; }
};

// The cars by index: the car of index i is element i.
using Catalogue = std::vector<CatalogueCar>;

// Every "*.json" of the folder, checked: each file a car with every field of the right kind, the
// indices 0 up to the number of cars with none missing or twice, the names different. Throws
// rw::ContentError, "<file>: <what is wrong>".
Catalogue ReadCarCatalogue(const std::filesystem::path& folder);

// The car of that id; throws rw::ContentError naming the id and `wanted`, what needs it.
const CatalogueCar& CarWithId(const Catalogue& cars, std::string_view id, const std::string& wanted);

} // namespace rw::catalogue
