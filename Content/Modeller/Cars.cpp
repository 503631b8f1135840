/*
 * Turns a set of body shapes into car models and into the catalogue text that describes them. Each
 * shape function returns a fresh BodyShape, which is paired with a wheel layout, paint, rim and
 * price to make a CarDescription. One list of these, built on first use, feeds both the JSON and
 * the garage models, so the two agree on file names and sizes. Traffic cars reuse some of the same
 * shapes but come from their own list and never reach the JSON.
 */
#include "Content/Modeller/Catalogue.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rw::modeller {

namespace {

// The body kinds, each a few numbers away from the defaults of BodyShape (a medium saloon).
BodyShape CityCar() {
    BodyShape b;
    b.length = 3.55f, b.width = 1.64f, b.roof = 1.52f, b.noseTop = 0.68f, b.bonnet = 0.86f;
    // Z grows towards the front, and all the shapes here keep the same order along it: windscreenZ
    // > roofFrontZ > roofRearZ > rearBaseZ, here 1.0, 0.45, -1.2, -1.6. Heights keep roof >= deck
    // >= tail. Hold to both when tuning a shape.
    b.windscreenZ = 1.0f, b.roofFrontZ = 0.45f, b.roofRearZ = -1.2f, b.rearBaseZ = -1.6f, b.deck = 1.0f,
    b.tail = 0.98f;
    b.roundLamps = true, b.headLampHeight = 0.16f;
    return b;
}
BodyShape Hatchback() {
    BodyShape b;
    b.length = 4.05f, b.roof = 1.45f, b.windscreenZ = 0.85f, b.roofFrontZ = 0.15f, b.roofRearZ = -1.35f;
    b.rearBaseZ = -1.82f, b.deck = 1.02f, b.tail = 0.98f;
    return b;
}
BodyShape Saloon() {
    BodyShape b;
    b.length = 4.6f, b.roof = 1.44f, b.windscreenZ = 0.75f, b.roofFrontZ = 0.0f, b.roofRearZ = -0.95f;
    b.rearBaseZ = -1.65f, b.deck = 1.02f, b.tail = 0.98f;
    return b;
}
// Starts from the saloon, so length, windscreen and front roof edge follow any change made there.
// The roof is carried back from -0.95 to -1.95, which leaves only 0.2 between its rear edge and
// the rear base.
BodyShape Estate() {
    BodyShape b = Saloon();
    b.roof = 1.46f, b.roofRearZ = -1.95f, b.rearBaseZ = -2.15f, b.deck = 1.05f, b.tail = 1.0f;
    return b;
}
BodyShape Coupe() {
    BodyShape b;
    b.length = 4.5f, b.width = 1.82f, b.roof = 1.32f, b.bonnet = 0.88f, b.noseTop = 0.68f,
    b.windscreenZ = 0.7f;
    b.roofFrontZ = -0.05f, b.roofRearZ = -0.7f, b.rearBaseZ = -1.6f, b.deck = 0.98f, b.tail = 0.94f,
    b.tumblehome = 0.24f;
    return b;
}
// With openTop set, roof is no higher than the deck (both 0.92), so the height in the catalogue
// comes out at 0.96.
BodyShape Roadster() {
    BodyShape b;
    b.length = 4.0f, b.width = 1.75f, b.openTop = true, b.noseTop = 0.66f, b.bonnet = 0.88f, b.roof = 0.92f;
    b.windscreenZ = 0.5f, b.roofFrontZ = 0.45f, b.roofRearZ = -0.55f, b.rearBaseZ = -0.7f, b.deck = 0.92f,
    b.tail = 0.9f;
    return b;
}
BodyShape SportsCar() {
    BodyShape b;
    b.length = 4.4f, b.width = 1.86f, b.roof = 1.28f, b.bonnet = 0.84f, b.noseTop = 0.6f,
    b.windscreenZ = 0.65f;
    b.roofFrontZ = -0.15f, b.roofRearZ = -0.75f, b.rearBaseZ = -1.75f, b.deck = 0.98f, b.tail = 0.95f;
    b.tumblehome = 0.25f, b.flare = 0.03f, b.headLampHeight = 0.07f, b.clearance = 0.16f;
    return b;
}
// The windscreen base sits further back than on any other shape (0.35), and the bonnet drops only
// 0.12 to the nose, which gives the long, level front.
BodyShape MuscleCar() {
    BodyShape b;
    b.length = 4.7f, b.width = 1.88f, b.roof = 1.35f, b.bonnet = 0.98f, b.noseTop = 0.86f,
    b.windscreenZ = 0.35f;
    b.roofFrontZ = -0.3f, b.roofRearZ = -0.95f, b.rearBaseZ = -1.9f, b.deck = 1.0f, b.tail = 0.95f;
    b.chromeBumpers = true, b.roundLamps = true, b.headLampHeight = 0.16f, b.flare = 0.02f;
    return b;
}
BodyShape Suv() {
    BodyShape b;
    b.length = 4.6f, b.width = 1.9f, b.clearance = 0.32f, b.roof = 1.78f, b.bonnet = 1.15f, b.noseTop = 1.0f;
    b.deck = 1.25f, b.tail = 1.2f, b.windscreenZ = 0.95f, b.roofFrontZ = 0.3f, b.roofRearZ = -1.95f;
    b.rearBaseZ = -2.12f, b.cladding = true, b.flare = 0.04f, b.headLampHeight = 0.12f;
    return b;
}
// The cab ends almost upright: roofRearZ and rearBaseZ are 0.04 apart. Deck and tail share one
// height, 1.35, so the line behind the cab runs level.
BodyShape Pickup() {
    BodyShape b;
    b.length = 5.1f, b.width = 1.9f, b.clearance = 0.32f, b.roof = 1.85f, b.bonnet = 1.18f, b.noseTop = 1.05f;
    b.windscreenZ = 1.0f, b.roofFrontZ = 0.35f, b.roofRearZ = -0.7f, b.rearBaseZ = -0.74f, b.deck = 1.35f;
    b.tail = 1.35f, b.bed = true, b.cladding = true, b.headLampHeight = 0.14f;
    return b;
}
BodyShape Van() {
    BodyShape b;
    b.length = 4.9f, b.width = 1.9f, b.clearance = 0.22f, b.roof = 1.95f, b.bonnet = 1.05f, b.noseTop = 0.85f;
    // The rear is nearly vertical, 0.04 between roof edge and base, and the deck lies just 0.05
    // under the roof. This is the one shape that sets sideGlassRearZ.
    b.windscreenZ = 1.7f, b.roofFrontZ = 1.05f, b.roofRearZ = -2.38f, b.rearBaseZ = -2.42f, b.deck = 1.9f;
    b.tail = 1.85f, b.sideGlassRearZ = 0.3f, b.tumblehome = 0.08f, b.headLampHeight = 0.14f,
    b.cladding = true;
    return b;
}
// A hatchback with four values changed: roof height, glass positions and deck still come from
// Hatchback(), so editing that moves this car too.
BodyShape RallyCar() {
    BodyShape b = Hatchback();
    b.length = 4.1f, b.width = 1.84f, b.flare = 0.06f, b.clearance = 0.24f;
    return b;
}
BodyShape Supercar() {
    BodyShape b;
    b.length = 4.5f, b.width = 1.95f, b.clearance = 0.14f, b.roof = 1.14f, b.bonnet = 0.8f, b.noseTop = 0.55f;
    b.windscreenZ = 0.85f, b.roofFrontZ = 0.0f, b.roofRearZ = -0.5f, b.rearBaseZ = -1.65f, b.deck = 0.92f;
    b.tail = 0.9f, b.tumblehome = 0.28f, b.flare = 0.05f, b.headLampHeight = 0.06f;
    return b;
}
BodyShape PeopleCarrier() {
    BodyShape b;
    b.length = 4.5f, b.width = 1.82f, b.roof = 1.68f, b.bonnet = 0.98f, b.noseTop = 0.78f,
    b.windscreenZ = 1.2f;
    b.roofFrontZ = 0.55f, b.roofRearZ = -1.95f, b.rearBaseZ = -2.1f, b.deck = 1.1f, b.tail = 1.05f;
    return b;
}
BodyShape Crossover() {
    BodyShape b;
    b.length = 4.35f, b.width = 1.84f, b.clearance = 0.28f, b.roof = 1.6f, b.bonnet = 1.05f, b.noseTop = 0.9f;
    b.windscreenZ = 0.85f, b.roofFrontZ = 0.2f, b.roofRearZ = -1.55f, b.rearBaseZ = -1.9f, b.deck = 1.15f;
    b.tail = 1.1f, b.cladding = true, b.flare = 0.02f, b.headLampHeight = 0.08f;
    return b;
}
BodyShape FiveDoor() {
    BodyShape b;
    b.length = 4.3f, b.width = 1.78f, b.roof = 1.45f, b.windscreenZ = 0.85f, b.roofFrontZ = 0.1f;
    b.roofRearZ = -1.45f, b.rearBaseZ = -1.95f, b.deck = 1.04f, b.tail = 1.0f;
    return b;
}
BodyShape Fastback() {
    BodyShape b = Saloon();
    // The roof ends early and the rear base lies far back, so the back falls 0.4 (1.38 to 0.98)
    // over a run of 1.4. The saloon it starts from falls 0.42 over only 0.7.
    b.length = 4.5f, b.roof = 1.38f, b.roofRearZ = -0.55f, b.rearBaseZ = -1.95f, b.deck = 0.98f,
    b.tail = 0.95f;
    b.tumblehome = 0.23f;
    return b;
}
BodyShape OffRoader() {
    BodyShape b;
    b.length = 4.2f, b.width = 1.85f, b.clearance = 0.35f, b.roof = 1.9f, b.bonnet = 1.2f, b.noseTop = 1.12f;
    // Windscreen base and roof edge are just 0.18 apart, which stands the screen nearly upright.
    b.windscreenZ = 0.8f, b.roofFrontZ = 0.62f, b.roofRearZ = -1.95f, b.rearBaseZ = -2.05f, b.deck = 1.85f;
    b.tail = 1.8f, b.tumblehome = 0.08f, b.cladding = true, b.flare = 0.06f, b.roundLamps = true;
    b.headLampHeight = 0.18f;
    return b;
}
BodyShape Limousine() {
    BodyShape b;
    b.length = 5.2f, b.width = 1.9f, b.roof = 1.46f, b.bonnet = 0.95f, b.noseTop = 0.78f,
    b.windscreenZ = 1.05f;
    b.roofFrontZ = 0.25f, b.roofRearZ = -1.25f, b.rearBaseZ = -1.9f, b.deck = 1.05f, b.tail = 1.0f;
    b.chromeBumpers = true;
    return b;
}
// Has the longest windscreen run of all the shapes, 1.05 from base to roof edge.
BodyShape Wedge() {
    BodyShape b;
    b.length = 4.25f, b.width = 1.84f, b.roof = 1.48f, b.bonnet = 0.9f, b.noseTop = 0.66f,
    b.windscreenZ = 1.1f;
    b.roofFrontZ = 0.05f, b.roofRearZ = -1.1f, b.rearBaseZ = -1.9f, b.deck = 1.08f, b.tail = 1.05f;
    b.headLampHeight = 0.05f, b.tumblehome = 0.18f;
    return b;
}

// track is the distance from the centre line to one wheel, not between the pair: 0.78 puts the
// wheels 1.56 apart. front is a positive z and rear a negative one. The values fill WheelLayout by
// position.
WheelLayout Wheels(float track, float front, float rear, float radius = 0.34f) {
    return {track, front, rear, radius};
}

// Rows are filled by position and end with rim number and price. A row's place becomes its "index"
// in the JSON, while the "carN" text names its file, so the two must stay in step: inserting a row
// in the middle shifts the index of every later car.
std::vector<CarDescription> MakeCatalogue() {
    // Left at WheelLayout's own defaults, so changing those moves the wheels of car15, the one row
    // that uses it.
    const WheelLayout standard;
    // clang-format off
    return {
        {"car0", "Pipit", "city car", CityCar(), Wheels(0.7f, 1.2f, -1.18f, 0.3f), {0.95, 0.75, 0.15}, 3, 4000},
        {"car1", "Vela Hatch", "hatchback", Hatchback(), Wheels(0.78f, 1.3f, -1.28f), {0.15, 0.35, 0.75}, 0, 6500},
        {"car2", "Aurel Saloon", "saloon", Saloon(), Wheels(0.78f, 1.4f, -1.32f), {0.55, 0.57, 0.6}, 5, 9000},
        {"car3", "Kestra Tourer", "estate", Estate(), Wheels(0.78f, 1.4f, -1.32f), {0.1, 0.3, 0.2}, 1, 10500},
        {"car4", "Corvane GT", "coupe", Coupe(), Wheels(0.79f, 1.36f, -1.32f), {0.9, 0.9, 0.88}, 2, 15000},
        {"car5", "Brisa Spyder", "roadster", Roadster(), Wheels(0.77f, 1.25f, -1.2f), {0.75, 0.05, 0.08}, 4, 18000},
        {"car6", "Falco RS", "sports car", SportsCar(), Wheels(0.8f, 1.35f, -1.3f), {0.95, 0.45, 0.05}, 6, 26000},
        {"car7", "Bronca 69", "muscle car", MuscleCar(), Wheels(0.8f, 1.5f, -1.3f), {0.05, 0.05, 0.06}, 7, 22000},
        {"car8", "Tarrak 4x4", "SUV", Suv(), Wheels(0.82f, 1.45f, -1.35f, 0.38f), {0.3, 0.32, 0.3}, 8, 24000},
        {"car9", "Haulmark Ridge", "pickup", Pickup(), Wheels(0.82f, 1.7f, -1.55f, 0.38f), {0.6, 0.08, 0.06}, 8, 21000},
        {"car10", "Carrio Van", "van", Van(), Wheels(0.8f, 1.62f, -1.55f, 0.36f), {0.92, 0.92, 0.9}, 3, 12000},
        {"car11", "Sirocca R4", "rally car", RallyCar(), Wheels(0.8f, 1.3f, -1.28f), {0.1, 0.45, 0.85}, 2, 30000},
        {"car12", "Zephra Strale", "supercar", Supercar(), Wheels(0.82f, 1.38f, -1.35f), {0.95, 0.8, 0.05}, 9, 60000},
        {"car13", "Famila Space", "people carrier", PeopleCarrier(), Wheels(0.78f, 1.4f, -1.35f), {0.6, 0.7, 0.8}, 5, 11000},
        {"car14", "Nomada Cross", "crossover", Crossover(), Wheels(0.8f, 1.35f, -1.3f, 0.36f), {0.7, 0.35, 0.15}, 1, 16000},
        {"car15", "Lumo Five", "hatchback", FiveDoor(), standard, {0.85, 0.12, 0.1}, 0, 0},
        {"car16", "Strada Fastback", "fastback", Fastback(), Wheels(0.79f, 1.38f, -1.32f), {0.25, 0.1, 0.4}, 6, 19000},
        {"car17", "Rugga Trail", "off-roader", OffRoader(), Wheels(0.82f, 1.3f, -1.25f, 0.4f), {0.35, 0.42, 0.25}, 8, 27000},
        {"car18", "Regalis Limo", "limousine", Limousine(), Wheels(0.8f, 1.65f, -1.55f), {0.08, 0.08, 0.12}, 9, 45000},
        {"car19", "Ionis E", "electric hatch", Wedge(), Wheels(0.79f, 1.35f, -1.3f), {0.2, 0.75, 0.7}, 4, 32000},
    };
    // clang-format on
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep
// references to its cars. Later calls return the same list.
const std::vector<CarDescription>& CatalogueCars() {
    static const std::vector<CarDescription> cars = MakeCatalogue();
    return cars;
}

std::string CarsCatalogueJson() {
    using J = nlohmann::ordered_json;
    // Made an array explicitly: a default J is null, and an empty catalogue would then be written
    // as null rather than [].
    J cars = J::array();
    for (std::size_t i = 0; i < CatalogueCars().size(); ++i) {
        const CarDescription& car = CatalogueCars()[i];
        const WheelLayout& w = car.wheels;
        // A wheel's centre is placed one radius up, so the tyre just touches y = 0. For car0 the
        // front left wheel is given x -0.7, y 0.3, z 1.2.
        auto at = [&](float x, float z) { return J::array({Tidy(x), Tidy(w.radius), Tidy(z)}); };
        // A braced list of string-and-value pairs becomes a JSON object, which is how "wheels"
        // gets its four named entries; ordered_json keeps the keys in the order written. "file"
        // must match the path used in AddCars plus ".glb". The height adds 0.04 to the roof, so
        // car0 gives 1.56.
        cars.push_back({{"index", i},
                        {"file", "cars/" + car.file + ".glb"},
                        {"name", car.name},
                        {"kind", car.kind},
                        {"length", Tidy(car.body.length)},
                        {"width", Tidy(car.body.width)},
                        {"height", Tidy(car.body.roof + 0.04f)},
                        {"wheelRadius", Tidy(w.radius)},
                        {"wheels",
                         {{"Wheel_FL", at(-w.track, w.front)},
                          {"Wheel_FR", at(w.track, w.front)},
                          {"Wheel_RL", at(-w.track, w.rear)},
                          {"Wheel_RR", at(w.track, w.rear)}}},
                        {"rim", "wheels/rim" + std::to_string(car.rim) + ".glb"},
                        {"paint", J::array({car.paint[0], car.paint[1], car.paint[2]})},
                        {"price", car.price}});
    }
    return J{{"cars", cars}}.dump(2) + "\n";
}

// Appends in catalogue order and leaves what is already in the list. The path carries no
// extension.
void AddCars(ModelFiles& files) {
    for (const CarDescription& car : CatalogueCars()) files.push_back({"cars/" + car.file, BuildCar(car)});
}

// Name is empty, and rim and price keep their defaults. The bodies are shared with the garage, so
// a change to Saloon() also alters the white saloon, the taxi, the police car and, through
// Estate(), the grey estate.
void AddTraffic(ModelFiles& files) {
    // Same numbers as car2 but a separate copy, so moving the wheels in one place leaves the other
    // as it was.
    const WheelLayout saloon = Wheels(0.78f, 1.4f, -1.32f);
    // clang-format off
    const std::vector<CarDescription> traffic{
        {"saloon_white", "", "saloon", Saloon(), saloon, {0.92, 0.92, 0.9}},
        {"hatch_blue", "", "hatchback", Hatchback(), Wheels(0.78f, 1.3f, -1.28f), {0.2, 0.35, 0.7}},
        {"estate_grey", "", "estate", Estate(), saloon, {0.45, 0.47, 0.5}},
        {"van_white", "", "van", Van(), Wheels(0.8f, 1.62f, -1.55f, 0.36f), {0.95, 0.95, 0.93}},
        {"taxi_yellow", "", "saloon", Saloon(), saloon, {0.97, 0.78, 0.1}},
    };
    // clang-format on
    for (const CarDescription& car : traffic) files.push_back({"traffic/" + car.file, BuildCar(car)});
    CarDescription police{"police", "", "saloon", Saloon(), saloon, {0.95, 0.95, 0.95}};
    // Has to be set before BuildCar reads the description, which is why this car is built apart
    // from the list above.
    police.lightBar = true;
    files.push_back({"traffic/police", BuildCar(police)});
}

} // namespace rw::modeller
